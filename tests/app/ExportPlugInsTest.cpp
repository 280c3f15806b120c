// Export plug-ins: at most ten listed, sorted by their menu text, numbered
// from 32918; libraries that do not load, are not whole or have no "GetName"
// function are skipped.

#include "app/ExportPlugIns.h"
#include "exchange/ExportPlugInRunner.h"

#include "common/TestSupport.h"
#include "common/UnwrittenFifo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

namespace {

// The path is put together without looking at the disk, so a caller may append to it to name a
// library that does not exist. The folder is fixed when the test is built.
QString builtPlugIn(const QString& name)
{
    return QDir(QStringLiteral(KIVREL_TEST_PLUGIN_DIR)).filePath(name + QStringLiteral(".so"));
}

// A fresh temporary program folder for each test. Its Export subfolder is not there until
// install() or installBroken() makes it, and the test without an export folder relies on that.
class ExportPlugIns : public ::testing::Test {
protected:
    // Copies built plug-ins into <program folder>/Export.
    void install(const QStringList& names)
    {
        // mkpath also succeeds when the folder is there already, so both install helpers can be
        // called in one test and in either order.
        QDir().mkpath(exportFolder());
        // QFile::copy does not overwrite: the same name given twice, or a plug-in that was not
        // built, fails here with its name instead of showing up later as a wrong list.
        for (const QString& name : names)
            ASSERT_TRUE(QFile::copy(builtPlugIn(name), QDir(exportFolder()).filePath(name + QStringLiteral(".so"))))
                << name.toStdString();
    }
    void installBroken()
    {
        QDir().mkpath(exportFolder());
        QFile broken(QDir(exportFolder()).filePath(QStringLiteral("broken.so")));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("this is no shared library");
    }
    QString exportFolder() const { return QDir(m_program.path()).filePath(QStringLiteral("Export")); }
    QTemporaryDir m_program;
};

TEST_F(ExportPlugIns, AtMostTenAreListedSortedWithConsecutiveIds)
{
    // Of these, no_getname must not be listed; the other three can be, as the next test shows.
    QStringList names = {QStringLiteral("ascii_name"), QStringLiteral("japanese_name"), QStringLiteral("null_name"),
                         QStringLiteral("no_getname")};
    // With these twelve there are fifteen plug-ins to choose from, so the limit of ten takes
    // effect.
    for (int i = 1; i <= 12; ++i)
        names << QStringLiteral("valid_%1").arg(i);
    install(names);
    installBroken();

    const auto plugIns = LoadExportPlugIns(m_program.path());
    ASSERT_EQ(plugIns.size(), 10u);
    // Neighbours with equal texts pass, since is_sorted objects to a pair only when the later one
    // is smaller.
    EXPECT_TRUE(std::is_sorted(plugIns.begin(), plugIns.end(),
                               [](const ExportMenuDef& a, const ExportMenuDef& b) { return a.menuText < b.menuText; }));
    for (size_t i = 0; i < plugIns.size(); ++i) {
        // The id follows the place in the sorted list, not the order of loading: the first entry
        // has 32918 and the tenth 32927.
        EXPECT_EQ(plugIns[i].commandId, 32918 + static_cast<int>(i));
        EXPECT_TRUE(plugIns[i].libraryPath.startsWith(exportFolder() + u'/'));
        EXPECT_FALSE(plugIns[i].libraryPath.endsWith(QStringLiteral("no_getname.so")));
        EXPECT_FALSE(plugIns[i].libraryPath.endsWith(QStringLiteral("broken.so")));
    }
}

TEST_F(ExportPlugIns, NamesAreReadFromCodePage932AndANullNameIsEmpty)
{
    // Installed in another order than the one expected, so the list cannot match just by following
    // the names given here.
    install({QStringLiteral("japanese_name"), QStringLiteral("ascii_name"), QStringLiteral("null_name")});
    const auto plugIns = LoadExportPlugIns(m_program.path());
    ASSERT_EQ(plugIns.size(), 3u);
    // The empty text sorts before any other; "Web Export" comes before the Japanese name because W
    // (U+0057) is below テ (U+30C6).
    EXPECT_EQ(plugIns[0].menuText, QString());
    EXPECT_EQ(plugIns[1].menuText, QStringLiteral("Web Export"));
    EXPECT_EQ(plugIns[2].menuText, QStringLiteral("テスト出力"));
    EXPECT_TRUE(plugIns[2].libraryPath.endsWith(QStringLiteral("/Export/japanese_name.so")));
}

TEST_F(ExportPlugIns, SortedByTextWithEqualTextsInTheOrderFound)
{
    // The list is filled by hand, so the order found is the order of these calls and not that of a
    // folder listing.
    std::vector<ExportMenuDef> plugIns;
    AddExportPlugIn(plugIns, builtPlugIn(QStringLiteral("valid_2")));
    AddExportPlugIn(plugIns, builtPlugIn(QStringLiteral("valid_1")));
    // No such file exists, so the call must leave the list as it is: four calls, three entries.
    AddExportPlugIn(plugIns, builtPlugIn(QStringLiteral("valid_1")) + QStringLiteral("-missing"));
    QTemporaryDir copies;
    // The same library under a second file name gives an equal menu text, and the two can then be
    // told apart by libraryPath.
    const QString again = copies.filePath(QStringLiteral("again.so"));
    ASSERT_TRUE(QFile::copy(builtPlugIn(QStringLiteral("valid_2")), again));
    AddExportPlugIn(plugIns, again);

    ASSERT_EQ(plugIns.size(), 3u);
    EXPECT_EQ(plugIns[0].menuText, QStringLiteral("Valid 1"));
    // "Valid 1" was added second but moves to the front; of the two equal texts, the one added
    // first stays ahead of the copy.
    EXPECT_EQ(plugIns[1].libraryPath, builtPlugIn(QStringLiteral("valid_2")));
    EXPECT_EQ(plugIns[2].libraryPath, again);
}

// Plug-ins as they turn up broken in the field: each is passed over at
// start-up (or refused when run) and the program goes on.
TEST_F(ExportPlugIns, BrokenLibrariesAreSkippedAndTheScanGoesOn)
{
    // Four libraries that must be passed over and one good one; the good one still being listed
    // shows that none of the others ended the scan.
    install({QStringLiteral("getname_variable"), QStringLiteral("getname_takes_int"),
             QStringLiteral("getname_throws"), QStringLiteral("export_missing_symbol"), QStringLiteral("valid_1")});
    // A library cut short, as a copy that was interrupted leaves it.
    QFile whole(builtPlugIn(QStringLiteral("valid_2")));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    QFile cut(QDir(exportFolder()).filePath(QStringLiteral("truncated.so")));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    // The first half keeps the real start of a library, so unlike broken.so this file cannot be
    // told from a whole one by its first bytes.
    cut.write(whole.readAll().left(int(whole.size() / 2)));
    // Closing writes out what is still buffered; the scan then sees exactly half of the library.
    cut.close();

    const auto plugIns = LoadExportPlugIns(m_program.path());
    ASSERT_EQ(plugIns.size(), 1u);
    EXPECT_EQ(plugIns[0].menuText, QStringLiteral("Valid 1"));
}

TEST_F(ExportPlugIns, ABrokenExportIsRefusedOrCaughtWhenRun)
{
    // Running does not ask for what listing asks for: no_getname and getname_variable are left out
    // of the list, yet run to Done here because their export function is usable.
    struct Case {
        const char* plugIn;
        ExportPlugInRun expected;
    };
    const Case cases[] = {
        {"valid_1", ExportPlugInRun::Done},
        {"export_variable", ExportPlugInRun::Refused},
        {"export_missing_symbol", ExportPlugInRun::Unloadable},
        {"no_getname", ExportPlugInRun::Done},
        {"getname_variable", ExportPlugInRun::Done},
        {"export_throws", ExportPlugInRun::Failed},
    };
    const ExportPlugInGlyph glyph;
    for (const Case& c : cases) {
        const QString path = builtPlugIn(QString::fromLatin1(c.plugIn));
        const ExportPlugInRun result = RunExportPlugInLibrary(path, glyph);
        EXPECT_EQ(result, c.expected) << c.plugIn;
        // A message is due exactly when the user has to be told something; Done and NoExport stay
        // silent.
        EXPECT_EQ(ExportPlugInRunMessage(result, path).isEmpty(),
                  c.expected == ExportPlugInRun::Done || c.expected == ExportPlugInRun::NoExport)
            << c.plugIn;
    }
}

// A plug-in whose file went after start-up is not called a wrong plug-in:
// the message says the file is missing, or that it cannot be loaded.
TEST_F(ExportPlugIns, AFileGoneSinceTheListWasMadeIsToldAsSuch)
{
    QDir().mkpath(exportFolder());
    // This path is not created at all, which to the run is the same as a file deleted after the
    // list was made.
    const QString deleted = QDir(exportFolder()).filePath(QStringLiteral("deleted.so"));
    const QString folder = QDir(exportFolder()).filePath(QStringLiteral("folder.so"));
    // A folder with a library's name exists, so it has to be reported as unreadable and not as
    // missing.
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString pipe = QDir(exportFolder()).filePath(QStringLiteral("pipe.so"));
    // Opening a pipe for reading normally blocks until a writer comes, so a run that opened it
    // like a plain file would hang the program.
    UnwrittenFifo fifo(pipe, std::chrono::seconds(10));
    ASSERT_TRUE(fifo.Made());
    const struct {
        QString path;
        ExportPlugInRun expected;
        QString message;
    } cases[] = {
        {deleted, ExportPlugInRun::Missing,
         QStringLiteral("プラグイン「deleted.so」のファイルが見つからないため、実行できません。\n削除または移動された可能性があります。")},
        {folder, ExportPlugInRun::Unloadable, QStringLiteral("プラグイン「folder.so」のファイルを読み込めないため、実行できません。")},
        {pipe, ExportPlugInRun::Unloadable, QStringLiteral("プラグイン「pipe.so」のファイルを読み込めないため、実行できません。")},
    };
    // The messages are compared whole: they carry the file name without its folder.
    for (const auto& c : cases) {
        const ExportPlugInRun result = RunExportPlugInLibrary(c.path, ExportPlugInGlyph());
        EXPECT_EQ(result, c.expected) << c.path.toStdString();
        EXPECT_EQ(ExportPlugInRunMessage(result, c.path), c.message);
    }
    EXPECT_FALSE(fifo.Released()) << "the run waited on the pipe";
}

TEST_F(ExportPlugIns, NoExportFolderGivesAnEmptyList)
{
    // The program folder itself exists here; what it lacks is the Export folder.
    EXPECT_TRUE(LoadExportPlugIns(m_program.path()).empty());
}

} // namespace
