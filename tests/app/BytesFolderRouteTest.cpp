// A font in a folder whose name is not UTF-8 (bytes FF FE; 書体 in code page
// 932, as folders copied from an old Windows disk are named) is opened as
// users open fonts: named on the command line, typed into the open dialog as
// the dialog shows the folder, chosen from the recent-file list of a later
// run, handed to a new copy when a font is open already. The title and the
// menu show the name readably; Ctrl+S writes back to the same bytes, and
// 名前を付けて保存 starts in the font's own folder and saves there.

#include "app/KvCommandLineInfo.h"
#include "platform/AppFolders.h"
#include "platform/CopyEntryNames.h"
#include "platform/Cp932.h"
#include "platform/FileNameBytes.h"

#include "common/MainWindowFixture.h"
#include "common/ScopedEnvironment.h"
#include "OpenDialogRoute.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QToolButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

struct BytesFolder {
    const char* name;
    QByteArray folder;
    // How the program shows the folder's name.
    QString shown;
    // The name the save dialog lists the folder under, where not `shown`:
    // cut short to the 255 bytes the temporary folder takes.
    QString listed = {};
    QString listedName() const { return listed.isEmpty() ? shown : listed; }
};

const BytesFolder kBytesFolders[] = {
    {"FF_FE", QByteArray("d\xFF\xFE"), QString::fromUtf8("d\uFFFD\uFFFD")},
    {"code_page_932", QByteArray("\x8F\x91\x91\xCC"), QString::fromUtf8("書体")},
    // 252 bytes, 378 as the UTF-8 of the name shown.
    {"code_page_932_long", QByteArray("\x8F\x91").repeated(126), QString::fromUtf8("書").repeated(126),
     QString::fromUtf8("書").repeated(85)},
};

// The names a folder holds, as bytes.
std::vector<QByteArray> EntriesOf(const QByteArray& folder)
{
    std::vector<QByteArray> names;
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(folder.constData()), ::closedir);
    while (const dirent* entry = listing ? ::readdir(listing.get()) : nullptr) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.push_back(name);
    }
    return names;
}

class BytesFolderRoute : public MainWindowTest, public ::testing::WithParamInterface<BytesFolder> {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        m_folder = QFile::encodeName(m_dir.path()) + '/' + GetParam().folder;
        m_font = m_folder + "/kana.otf";
        ASSERT_EQ(::mkdir(m_folder.constData(), 0700), 0);
        m_original = ReadWholeFile(FixturePath(QStringLiteral("aj1-small.otf")));
        ASSERT_TRUE(WriteBytesPath(m_font, m_original));
    }
    void TearDown() override
    {
        AppFolders::setUserRootOverride(TestUserRoot());
        MainWindowTest::TearDown();
        RemoveBytesTree(m_folder);
    }
    CKivrelDoc* fontDocument()
    {
        const QList<CDocument*> documents = m_app->m_pFontTemplate->GetDocuments();
        return documents.isEmpty() ? nullptr : qobject_cast<CKivrelDoc*>(documents.front());
    }
    // The font's path as the program shows it.
    QString shownPath() const { return m_dir.path() + u'/' + GetParam().shown + QStringLiteral("/kana.otf"); }
    // The font is open from its own bytes, and the title names it readably.
    ::testing::AssertionResult fontOpen()
    {
        const CKivrelDoc* doc = fontDocument();
        if (!doc)
            return ::testing::AssertionFailure() << "no font open";
        if (FileNameToBytes(doc->GetPathName()) != m_font)
            return ::testing::AssertionFailure() << "open from " << FileNameToBytes(doc->GetPathName()).toHex().toStdString();
        if (!main().windowTitle().endsWith(QStringLiteral(" [") + shownPath() + QStringLiteral("] - Kivrel")))
            return ::testing::AssertionFailure() << "the title reads " << main().windowTitle().toStdString();
        return ::testing::AssertionSuccess();
    }
    void closeThroughTheFileMenu()
    {
        ASSERT_TRUE(chooseMenuItem({QStringLiteral("ファイル(&F)"), QStringLiteral("閉じる(&C)")}));
        ASSERT_EQ(fontDocument(), nullptr);
    }
    // The font opened from the command line, and its glyph emptied.
    void openAndEmptyTheGlyph()
    {
        ASSERT_TRUE(openFromTheCommandLine());
        ASSERT_TRUE(fontOpen());
        pressOnView(Qt::Key_A, Qt::ControlModifier);
        pressOnView(Qt::Key_Delete, Qt::NoModifier);
        ASSERT_TRUE(fontDocument()->IsModified());
    }
    // The program started with the font's bytes as its one argument.
    bool openFromTheCommandLine()
    {
        const QByteArray program = QFile::encodeName(QCoreApplication::applicationFilePath());
        const char* const argv[] = {program.constData(), m_font.constData()};
        KeepProgramArguments(2, argv);
        CKvCommandLineInfo info;
        info.ParseArguments(ProgramArguments());
        // Later tests start the application with the test program's own arguments.
        std::vector<QByteArray> own;
        for (const QString& argument : QCoreApplication::arguments())
            own.push_back(argument.toUtf8());
        std::vector<const char*> ownArgv;
        for (const QByteArray& argument : own)
            ownArgv.push_back(argument.constData());
        KeepProgramArguments(int(ownArgv.size()), ownArgv.data());
        const bool processed = m_app->ProcessCommandLine(info);
        settle();
        return processed;
    }

    QByteArray m_folder;
    QByteArray m_font;
    QByteArray m_original;
};

INSTANTIATE_TEST_SUITE_P(Folders, BytesFolderRoute, ::testing::ValuesIn(kBytesFolders),
                         [](const ::testing::TestParamInfo<BytesFolder>& info) { return std::string(info.param.name); });

TEST_P(BytesFolderRoute, OpensFromTheCommandLine)
{
    EXPECT_TRUE(openFromTheCommandLine());
    EXPECT_TRUE(NothingShown());
    EXPECT_TRUE(fontOpen());
}

// The open error names the file as the program shows it.
TEST_P(BytesFolderRoute, AMissingFontIsReportedByItsShownName)
{
    CKvCommandLineInfo info;
    info.ParseArguments({QStringLiteral("kivrel"), FileNameFromBytes(m_folder + "/missing.otf")});
    EXPECT_FALSE(m_app->ProcessCommandLine(info));
    settle();
    ASSERT_EQ(recorder().messages().size(), 1u);
    EXPECT_EQ(recorder().last().stringId, 61216u);
    const QString shown = m_dir.path() + u'/' + GetParam().shown + QStringLiteral("/missing.otf");
    EXPECT_TRUE(recorder().last().text.contains(shown)) << recorder().last().text.toStdString();
}

// Qt's dialog shows every byte that is not UTF-8 as U+FFFD; the user may
// also type the folder as the program's title shows it.
TEST_P(BytesFolderRoute, OpensFromThePathTypedIntoTheOpenDialog)
{
    for (const QString& typed : {QFile::decodeName(m_font), shownPath()}) {
        SCOPED_TRACE(typed.toStdString());
        ASSERT_TRUE(OpenWithCtrlO(main(), typed));
        settle();
        EXPECT_TRUE(NothingShown());
        EXPECT_TRUE(fontOpen());
        closeThroughTheFileMenu();
    }
}

// With a font open, the other opens in a new copy, which is given its bytes.
TEST_P(BytesFolderRoute, WithAFontOpenTheNewCopyIsGivenTheBytes)
{
    ASSERT_NE(open(FixturePath(QStringLiteral("aj1-small.otf"))), nullptr);
    ASSERT_TRUE(OpenWithCtrlO(main(), shownPath()));
    settle();
    EXPECT_TRUE(NothingShown());
    ASSERT_EQ(m_shell->started.size(), 1);
    EXPECT_EQ(FileNameToBytes(m_shell->started.front()), m_font);
}

// The list is read back by a later run: from a copy of the settings under
// another folder, which this process has not read before.
TEST_P(BytesFolderRoute, ReopensFromTheRecentFileListOfALaterRun)
{
    ASSERT_TRUE(openFromTheCommandLine());
    ASSERT_TRUE(fontOpen());
    closeThroughTheFileMenu();

    QTemporaryDir later;
    const QString store = QStringLiteral("/config/Kivrel.ini");
    QDir().mkpath(later.filePath(QStringLiteral("config")));
    ASSERT_TRUE(QFile::copy(AppFolders::settingsFolder() + QStringLiteral("/Kivrel.ini"), later.path() + store));
    AppFolders::setUserRootOverride(later.path());
    ASSERT_TRUE(chooseMenuItem({QStringLiteral("ファイル(&F)"), QStringLiteral("&1 ") + shownPath()}))
        << "no recent entry showing " << shownPath().toStdString();
    EXPECT_TRUE(NothingShown());
    EXPECT_TRUE(fontOpen());
}

// A folder named in code page 932 whose bytes happen to be UTF-8
// throughout is shown as the program reads a user's text of those bytes:
// a gaiji before 時, whose UTF-8 reading is an unassigned code point, as
// code page 932; an ideograph beyond the basic plane, which people write,
// as UTF-8. The title and the recent-file list show it so, and the name
// typed into the open dialog as shown finds the folder.
class Utf8ByChanceFolderRoute : public BytesFolderRoute {};

TEST_P(Utf8ByChanceFolderRoute, TheTitleAndTheRecentFileListShowItAsItReads)
{
    ASSERT_TRUE(openFromTheCommandLine());
    EXPECT_TRUE(NothingShown());
    EXPECT_TRUE(fontOpen());
    closeThroughTheFileMenu();
    ASSERT_TRUE(chooseMenuItem({QStringLiteral("ファイル(&F)"), QStringLiteral("&1 ") + shownPath()}))
        << "no recent entry showing " << shownPath().toStdString();
    EXPECT_TRUE(NothingShown());
    EXPECT_TRUE(fontOpen());
    if (GetParam().shown == QString::fromUtf8(GetParam().folder))
        return; // shown as Qt's dialog shows it
    closeThroughTheFileMenu();
    ASSERT_TRUE(OpenWithCtrlO(main(), shownPath()));
    settle();
    EXPECT_TRUE(NothingShown());
    EXPECT_TRUE(fontOpen());
}

INSTANTIATE_TEST_SUITE_P(
    Folders, Utf8ByChanceFolderRoute,
    ::testing::Values(BytesFolder{"gaiji_before_ji", QByteArray("\xF1\x80\x8E\x9E"), *Cp932::decode("\xF1\x80\x8E\x9E")},
                      BytesFolder{"ideograph_beyond_the_basic_plane", QByteArray("\xF0\xA0\x8E\x9E"),
                                  QString::fromUtf8("\xF0\xA0\x8E\x9E")}),
    [](const ::testing::TestParamInfo<BytesFolder>& info) { return std::string(info.param.name); });

TEST_P(BytesFolderRoute, CtrlSSavesBackToTheSameBytes)
{
    ASSERT_NO_FATAL_FAILURE(openAndEmptyTheGlyph());
    pressOnView(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(NothingShown());
    EXPECT_FALSE(fontDocument()->IsModified());
    EXPECT_TRUE(fontOpen());
    const QByteArray written = ReadBytesPath(m_font);
    EXPECT_NE(written, m_original) << "the edit is in the file";
    EXPECT_EQ(written.left(4), QByteArray("OTTO"));
    // Nothing written beside it, nor in a folder of Qt's reading of its name.
    EXPECT_EQ(EntriesOf(m_folder), std::vector<QByteArray>{QByteArray("kana.otf")});
    EXPECT_EQ(EntriesOf(QFile::encodeName(m_dir.path())), std::vector<QByteArray>{GetParam().folder});
}

// What the save dialog showed when it opened.
struct SaveDialogStart {
    QString folderName;  // the folder's name as the dialog shows it
    QByteArray folder;   // the folder it lists, links followed
    QString offeredName; // the name field
    QString listedPath;  // the path by which it lists the folder
};

// 名前を付けて保存 opens the save dialog in the font's own folder, with its
// name offered: Enter on that name (and はい when asked to replace the file
// it now sees) or on a new name typed saves there, byte for byte the
// same folder. Nothing is written where the program runs, and the dialog's
// way into the folder is gone once it has closed.
TEST_P(BytesFolderRoute, SaveAsStartsInTheFontsFolderAndSavesThere)
{
    ASSERT_TRUE(openFromTheCommandLine());
    ASSERT_TRUE(fontOpen());
    const QByteArray folder = FileNameToBytes(CanonicalFileName(FileNameFromBytes(m_folder)));
    // An edit before each save: the glyph's outline deleted, then brought back.
    const struct {
        std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> edit;
        const char* typed; // nothing: Enter on the name offered
        QByteArray saved;
    } steps[] = {
        {{{Qt::Key_A, Qt::ControlModifier}, {Qt::Key_Delete, Qt::NoModifier}}, nullptr, "kana.otf"},
        {{{Qt::Key_Z, Qt::ControlModifier}}, "copy.otf", "copy.otf"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.saved.toStdString());
        for (const auto& [key, modifiers] : step.edit)
            pressOnView(key, modifiers);
        ASSERT_TRUE(fontDocument()->IsModified());
        const QString inCurrentFolder = QDir::current().filePath(QString::fromLatin1(step.saved));
        const bool wasInCurrentFolder = QFileInfo::exists(inCurrentFolder);

        SaveDialogStart start;
        recorder().clear();
        WhenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QLineEdit* name = dialog ? OpenDialogNameField(dialog) : nullptr;
            if (!name) {
                ADD_FAILURE() << "not the save dialog";
                CloseUnfinishedDialog(modal);
                return;
            }
            start = {dialog->directory().dirName(),
                     FileNameToBytes(CanonicalFileName(dialog->directory().absolutePath())), name->text(),
                     dialog->directory().absolutePath()};
            if (step.typed) {
                name->clear();
                TypeIntoField(name, QString::fromLatin1(step.typed));
            }
            FailOnBoxesOver(dialog);
            QTest::keyClick(name, Qt::Key_Return);
            const QPointer<QFileDialog> open(dialog);
            if (!QTest::qWaitFor([open] { return !open || !open->isVisible(); })) {
                ADD_FAILURE() << "the save dialog did not take the name";
                CloseUnfinishedDialog(open);
            }
        });
        ASSERT_TRUE(chooseMenuItem({QStringLiteral("ファイル(&F)"), QStringLiteral("名前を付けて保存(&A)...")}));

        EXPECT_EQ(start.folderName, GetParam().listedName());
        EXPECT_EQ(start.folder.toHex(), folder.toHex());
        EXPECT_EQ(start.offeredName, QStringLiteral("kana.otf"));
        const bool askedToReplace = !recorder().messages().empty()
            && recorder().last().text.contains(QStringLiteral("kana.otf は既に存在します"));
        EXPECT_EQ(askedToReplace, step.typed == nullptr);
        EXPECT_EQ(recorder().messages().size(), askedToReplace ? 1u : 0u);
        recorder().clear();
        EXPECT_FALSE(fontDocument()->IsModified());
        EXPECT_EQ(FileNameToBytes(fontDocument()->GetPathName()), m_folder + '/' + step.saved);
        const QByteArray written = ReadBytesPath(m_folder + '/' + step.saved);
        EXPECT_EQ(written.left(4), QByteArray("OTTO"));
        EXPECT_NE(written, m_original);
        const std::vector<QByteArray> entries = EntriesOf(m_folder);
        EXPECT_NE(std::find(entries.begin(), entries.end(), step.saved), entries.end());
        EXPECT_EQ(QFileInfo::exists(inCurrentFolder), wasInCurrentFolder) << "saved where the program runs";
        EXPECT_FALSE(start.listedPath.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(start.listedPath).absolutePath())) << "the way in is left";
    }
}

// The paths this copy lists as unfinished saves, as they are on the disk
// (what follows a path on its line after a NUL, its identity, left out).
std::vector<QByteArray> ListedUnfinished()
{
    QFile list(QDir(AppFolders::userDataFolder())
                   .filePath(QStringLiteral("UnfinishedSaves/") + QFile::decodeName(OwnCopyEntryName())));
    std::vector<QByteArray> paths;
    if (list.open(QIODevice::ReadOnly))
        for (const QByteArray& line : list.readAll().split('\n'))
            if (!line.isEmpty())
                paths.push_back(line.split('\0').front());
    return paths;
}

// What the save dialog showed and held on its way up.
struct SaveDialogWay {
    QString addressAtStart;   // the "look in" box
    QStringList shownAtStart; // every text and tool tip of it and its places
    QByteArray privateFolder; // the folder holding the dialog's link
    std::vector<QByteArray> listedWhileOpen;
    bool wentUp = false;   // ↑ listed the parent in time
    QString listedAfterUp; // the folder listed after ↑
    QString addressAfterUp;
    QStringList shownAfterUp;
    bool cameBack = false; // Back listed the folder again in time
    QString addressAfterBack;
    QStringList shownAfterBack;
};

// What the "look in" box shows, its places dropped down as a click drops
// them, and what the places beside the list show: each text and tool tip.
QStringList AddressTexts(QFileDialog& dialog, QComboBox& address)
{
    address.showPopup();
    QCoreApplication::processEvents();
    QStringList shown {address.currentText(), address.toolTip()};
    for (QAbstractItemModel* places : {address.model(), dialog.findChild<QAbstractItemView*>(QStringLiteral("sidebar"))->model()})
        for (int row = 0; row < places->rowCount(); ++row)
            for (const int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole)})
                shown << places->index(row, 0).data(role).toString();
    address.hidePopup();
    return shown;
}

// 名前を付けて保存 names the font's real folder in its "look in" box, as
// the program shows it, and no text or tool tip of the box, its places or
// the places beside the list names the private link it lists the folder
// through, neither at the start nor after ↑ and Back; ↑ lists the folder's
// real parent, not the private folder that holds the link. While the dialog is open that private folder is listed among this
// copy's unfinished saves (so that the next start removes it after a kill);
// once the dialog is closed, it and the listing are gone.
TEST_P(BytesFolderRoute, SaveAsShowsTheRealFolderAndGoesUpToItsRealParent)
{
    ASSERT_TRUE(openFromTheCommandLine());
    ASSERT_TRUE(fontOpen());
    SaveDialogWay way;
    WhenModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        auto* address = dialog ? dialog->findChild<QComboBox*>(QStringLiteral("lookInCombo")) : nullptr;
        auto* up = dialog ? dialog->findChild<QToolButton*>(QStringLiteral("toParentButton")) : nullptr;
        auto* back = dialog ? dialog->findChild<QToolButton*>(QStringLiteral("backButton")) : nullptr;
        if (!address || !up || !back) {
            ADD_FAILURE() << "not the save dialog Qt draws";
            CloseUnfinishedDialog(modal);
            return;
        }
        settle();
        way.addressAtStart = address->currentText();
        // Some Qt versions name the listed folder in the box's tool tip
        // (this one leaves it empty): such a tip shows the real folder too.
        address->setToolTip(dialog->directory().absolutePath());
        way.shownAtStart = AddressTexts(*dialog, *address);
        way.privateFolder = QFile::encodeName(QFileInfo(dialog->directory().absolutePath()).absolutePath());
        way.listedWhileOpen = ListedUnfinished();
        const QString parent = m_dir.path();
        up->click();
        way.wentUp = QTest::qWaitFor([&] { return dialog->directory().absolutePath() == parent; });
        settle();
        way.listedAfterUp = dialog->directory().absolutePath();
        way.addressAfterUp = address->currentText();
        way.shownAfterUp = AddressTexts(*dialog, *address);
        back->click();
        // Back passes the private folder on its way into the linked one.
        way.cameBack = QTest::qWaitFor([&] {
            const QString listed = dialog->directory().absolutePath();
            return listed != parent && QFile::encodeName(QFileInfo(listed).absolutePath()) == way.privateFolder;
        });
        settle();
        way.addressAfterBack = address->currentText();
        way.shownAfterBack = AddressTexts(*dialog, *address);
        dialog->reject();
    });
    ASSERT_TRUE(chooseMenuItem({QStringLiteral("ファイル(&F)"), QStringLiteral("名前を付けて保存(&A)...")}));

    const QString shownFolder = m_dir.path() + u'/' + GetParam().shown;
    EXPECT_EQ(way.addressAtStart, shownFolder);
    EXPECT_TRUE(way.cameBack);
    EXPECT_EQ(way.addressAfterBack, shownFolder);
    for (const QStringList& shown : {way.shownAtStart, way.shownAfterUp, way.shownAfterBack})
        for (const QString& text : shown)
            EXPECT_FALSE(text.contains(QFile::decodeName(way.privateFolder))) << text.toStdString();
    EXPECT_TRUE(way.wentUp);
    EXPECT_EQ(way.listedAfterUp, m_dir.path()) << "↑ lists the real parent";
    EXPECT_EQ(way.addressAfterUp, m_dir.path());
    EXPECT_EQ(way.listedWhileOpen, std::vector<QByteArray>{way.privateFolder});
    EXPECT_FALSE(way.privateFolder.startsWith(QFile::encodeName(m_dir.path())));
    EXPECT_FALSE(QFileInfo::exists(QFile::decodeName(way.privateFolder))) << "the private folder is left";
    EXPECT_EQ(ListedUnfinished(), std::vector<QByteArray>{});
    EXPECT_TRUE(NothingShown());
    EXPECT_EQ(ReadBytesPath(m_font), m_original);
}

// A folder in which no folder can be made: one of the test's own made
// read-only, or /sys where read-only does not hold the test's user back (root).
QByteArray FolderNoFolderCanBeMadeIn(const QByteArray& own)
{
    if (::mkdir(own.constData(), 0500) != 0)
        return {};
    return ::access(own.constData(), W_OK) == 0 ? QByteArray("/sys") : own;
}

// 名前を付けて保存 lists a folder named in bytes through a link in the
// temporary folder. Where that folder cannot take it (TMPDIR names a folder
// that is not there, so that Qt names none at all; one no folder can be
// made in; a file), no dialog opens elsewhere to save there unseen: the
// program says why the font's folder cannot be shown, and nothing is saved.
TEST_P(BytesFolderRoute, SaveAsWithAnUnusableTemporaryFolderSaysWhyAndSavesNothing)
{
    ASSERT_NO_FATAL_FAILURE(openAndEmptyTheGlyph());
    const QByteArray base = QFile::encodeName(m_dir.path());
    ASSERT_TRUE(WriteBytesPath(base + "/a-file", "x"));
    const QByteArray readOnly = FolderNoFolderCanBeMadeIn(base + "/read-only");
    ASSERT_FALSE(readOnly.isEmpty());
    // 作業, in code page 932 bytes.
    const QByteArray bytesFile = base + "/\x8D\xEC\x8B\xC6";
    ASSERT_TRUE(WriteBytesPath(bytesFile, "x"));
    const struct {
        const char* what;
        QByteArray temporaryFolder;
        QString shown = {}; // how the message names the temporary folder
    } cases[] = {
        {"a folder that is not there", base + "/missing"},
        {"a folder no folder can be made in", readOnly},
        {"a file", base + "/a-file", QStringLiteral("「%1/a-file」").arg(m_dir.path())},
        {"a file named in bytes", bytesFile, QStringLiteral("「%1/作業」").arg(m_dir.path())},
    };
    const QStringList inCurrentFolder = QDir::current().entryList(QDir::AllEntries | QDir::Hidden);
    const QStringList inRoot = QDir(QStringLiteral("/")).entryList(QDir::AllEntries | QDir::Hidden);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ScopedEnvironment temporaryFolder("TMPDIR", c.temporaryFolder);
        recorder().clear();
        // Any dialog that opens is counted and closed.
        int dialogs = 0;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&dialogs] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ++dialogs;
                CloseUnfinishedDialog(modal);
            }
        });
        watch.start(20);
        ASSERT_TRUE(chooseMenuItem({QStringLiteral("ファイル(&F)"), QStringLiteral("名前を付けて保存(&A)...")}));
        watch.stop();

        EXPECT_EQ(dialogs, 0) << "a dialog opened where the font's folder cannot be shown";
        ASSERT_EQ(recorder().messages().size(), 1u);
        const QString said = recorder().last().text;
        EXPECT_TRUE(said.contains(m_dir.path() + u'/' + GetParam().shown)) << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("一時フォルダー"))) << said.toStdString();
        EXPECT_TRUE(said.contains(c.shown)) << said.toStdString();
        EXPECT_TRUE(fontDocument()->IsModified());
        EXPECT_TRUE(fontOpen());
        EXPECT_EQ(ReadBytesPath(m_font), m_original);
        EXPECT_EQ(EntriesOf(m_folder), std::vector<QByteArray>{QByteArray("kana.otf")});
        EXPECT_EQ(QDir::current().entryList(QDir::AllEntries | QDir::Hidden), inCurrentFolder);
        EXPECT_EQ(QDir(QStringLiteral("/")).entryList(QDir::AllEntries | QDir::Hidden), inRoot);
    }
    recorder().clear();
    ::chmod((base + "/read-only").constData(), 0700);
    ::unlink(bytesFile.constData());
}

// A name the font's folder cannot take, typed into 名前を付けて保存 as it
// lists the folder through its link: 保存 stays usable, and the save says in
// plain words that the name is too long; nothing is written.
TEST_P(BytesFolderRoute, SaveAsToANameTooLongForTheFolderSaysSo)
{
    ASSERT_NO_FATAL_FAILURE(openAndEmptyTheGlyph());
    SaveDialogOutcome outcome;
    WhenModal([&](QWidget* modal) { outcome = SaveUnderTypedName(modal, QString(252, u'a') + QStringLiteral(".otf")); });
    ASSERT_TRUE(chooseMenuItem({QStringLiteral("ファイル(&F)"), QStringLiteral("名前を付けて保存(&A)...")}));

    EXPECT_TRUE(outcome.saveButtonEnabled) << "保存 greyed";
    EXPECT_TRUE(outcome.dialogClosed) << "Enter did nothing";
    ASSERT_EQ(recorder().messages().size(), 1u);
    EXPECT_TRUE(recorder().last().text.contains(QStringLiteral("ファイル名かパスが長すぎる")))
        << recorder().last().text.toStdString();
    recorder().clear();
    EXPECT_TRUE(fontDocument()->IsModified());
    EXPECT_TRUE(fontOpen());
    EXPECT_EQ(EntriesOf(m_folder), std::vector<QByteArray>{QByteArray("kana.otf")});
}

// The temporary folder itself named in code page 932 bytes (TMPDIR 作業,
// as a folder copied from an old Windows disk): 名前を付けて保存 from the
// font's folder makes its link there all the same, starts in that folder
// and saves there; the way in goes with the dialog, and nothing is said.
// The dialog names the temporary folder as the program shows it.
TEST_P(BytesFolderRoute, SaveAsThroughATemporaryFolderNamedInBytesSavesThere)
{
    ASSERT_NO_FATAL_FAILURE(openAndEmptyTheGlyph());
    const QByteArray temporary = QFile::encodeName(m_dir.path()) + "/\x8D\xEC\x8B\xC6";
    ASSERT_EQ(::mkdir(temporary.constData(), 0700), 0);
    const auto removeTemporary = qScopeGuard([&] { RemoveBytesTree(temporary); });
    const ScopedEnvironment temporaryFolder("TMPDIR", temporary);
    QByteArray startFolder;
    QStringList shown; // the texts of the "look in" box and its places
    std::vector<QByteArray> madeInTemporary;
    SaveDialogOutcome outcome;
    WhenModal([&](QWidget* modal) {
        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            startFolder = FileNameToBytes(CanonicalFileName(dialog->directory().absolutePath()));
            settle();
            if (auto* address = dialog->findChild<QComboBox*>(QStringLiteral("lookInCombo")))
                shown = AddressTexts(*dialog, *address);
        }
        madeInTemporary = EntriesOf(temporary);
        outcome = SaveUnderTypedName(modal, QStringLiteral("copy.otf"));
    });
    ASSERT_TRUE(chooseMenuItem({QStringLiteral("ファイル(&F)"), QStringLiteral("名前を付けて保存(&A)...")}));

    EXPECT_TRUE(NothingShown());
    EXPECT_TRUE(outcome.dialogClosed);
    EXPECT_EQ(startFolder.toHex(), FileNameToBytes(CanonicalFileName(FileNameFromBytes(m_folder))).toHex());
    // The temporary folder is named as the program shows it, never by the
    // way the dialog reaches it.
    EXPECT_TRUE(shown.contains(m_dir.path() + QStringLiteral("/作業"))) << shown.join(u'|').toStdString();
    for (const QString& text : shown)
        EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("^/proc/self/fd/[0-9]")))) << text.toStdString();
    ASSERT_EQ(madeInTemporary.size(), 1u) << "no private folder in the temporary folder";
    EXPECT_TRUE(madeInTemporary.front().startsWith("kivrel-"));
    EXPECT_EQ(FileNameToBytes(fontDocument()->GetPathName()), m_folder + "/copy.otf");
    EXPECT_EQ(ReadBytesPath(m_folder + "/copy.otf").left(4), QByteArray("OTTO"));
    EXPECT_FALSE(fontDocument()->IsModified());
    EXPECT_EQ(EntriesOf(temporary), std::vector<QByteArray>{}) << "the way in is left";
    EXPECT_EQ(ListedUnfinished(), std::vector<QByteArray>{});
}

// A desktop session usually names no TMPDIR at all: 名前を付けて保存 from
// the font's folder then makes its way in under /tmp, starts in that folder
// and saves there, nothing said, and the way in goes with the dialog.
TEST_P(BytesFolderRoute, SaveAsWithNoTemporaryFolderNamedMakesItsWayInUnderTmp)
{
    ASSERT_NO_FATAL_FAILURE(openAndEmptyTheGlyph());
    const ScopedEnvironment noTemporaryFolder("TMPDIR", std::nullopt);
    QByteArray startFolder;
    QByteArray privateFolder;
    SaveDialogOutcome outcome;
    WhenModal([&](QWidget* modal) {
        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            startFolder = FileNameToBytes(CanonicalFileName(dialog->directory().absolutePath()));
            privateFolder = QFile::encodeName(dialog->directory().absolutePath());
        }
        outcome = SaveUnderTypedName(modal, QStringLiteral("copy.otf"));
    });
    ASSERT_TRUE(chooseMenuItem({QStringLiteral("ファイル(&F)"), QStringLiteral("名前を付けて保存(&A)...")}));

    EXPECT_TRUE(NothingShown());
    EXPECT_TRUE(outcome.dialogClosed);
    EXPECT_EQ(startFolder.toHex(), FileNameToBytes(CanonicalFileName(FileNameFromBytes(m_folder))).toHex());
    EXPECT_TRUE(privateFolder.startsWith("/tmp/kivrel-")) << privateFolder.toStdString();
    EXPECT_EQ(FileNameToBytes(fontDocument()->GetPathName()), m_folder + "/copy.otf");
    EXPECT_EQ(ReadBytesPath(m_folder + "/copy.otf").left(4), QByteArray("OTTO"));
    EXPECT_FALSE(fontDocument()->IsModified());
    struct stat status {};
    EXPECT_NE(::lstat(privateFolder.left(privateFolder.indexOf('/', 5)).constData(), &status), 0)
        << "the way in is left";
    EXPECT_EQ(ListedUnfinished(), std::vector<QByteArray>{});
}

} // namespace
