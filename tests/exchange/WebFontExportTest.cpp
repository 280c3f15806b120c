// The web-font export command: the files it writes under one base name,
// the names it derives, and its save dialog as a user meets it, offscreen:
// the refusals that keep it open and the overwrite question for the chosen
// outputs only.

#include "ExternalTools.h"
#include "common/FileSizeLimit.h"
#include "common/TestSupport.h"
#include "exchange/WebFontExport.h"
#include "exchange/WebFontFileDialog.h"
#include "exchange/WebFontImage.h"
#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"
#include "platform/Settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// The texts the dialog is expected to show, in full. A change of wording in the dialog needs the
// same change here.
const QString kNoFormat =
    QStringLiteral("作成するWebフォントが1種類も選択されていません。どれか1種類はチェックを入れてください。");
const QString kOverwrite = QStringLiteral("書き込みファイルは既に存在します。\n上書きしますか?");
const QString kBadUnicode = QStringLiteral("Unicodeの入力が不適当です。");
const QString kTooSmall = QStringLiteral("Unicodeの値は 21 以上を設定してください。");

// Sorted by name so that the result can be compared with a fixed list. Folders and hidden files
// are left out.
QStringList FilesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// The extension is matched without regard to case, and .htm counts as well as .html. An unknown
// one such as .b belongs to the name, a dot in a folder's name is no extension, and a bare .svg is
// kept, since dropping it would leave no name at all.
TEST(WebFontNames, BasePathDropsOnlyTheOutputsExtensions)
{
    struct Case {
        const char* chosen;
        const char* base;
    } const cases[] = {{"/w/a.woff", "/w/a"}, {"/w/a.SVG", "/w/a"}, {"/w/a.otf", "/w/a"}, {"/w/a.htm", "/w/a"},
                       {"/w/a.Html", "/w/a"}, {"/w/a.b", "/w/a.b"}, {"/w/a", "/w/a"}, {"/w.x/a", "/w.x/a"},
                       {"/w/.svg", "/w/.svg"}};
    for (const Case& c : cases)
        EXPECT_EQ(WebFontBasePath(QString::fromUtf8(c.chosen)), QString::fromUtf8(c.base)) << c.chosen;
}

// Spaces are dropped, while / and : become underscores. The code is written in lower-case
// hexadecimal, so 0x20B9F gives 20b9f, and code 0 gives xxxx. With the last argument true, EUDC
// takes the place of the font's name.
TEST(WebFontNames, DefaultNameIsThePostScriptNameAndTheCode)
{
    EXPECT_EQ(DefaultWebFontFileName(QStringLiteral("Sample Mincho-W3"), 0x3042, false),
              QStringLiteral("SampleMincho-W3_3042"));
    EXPECT_EQ(DefaultWebFontFileName(QStringLiteral("Sample Mincho-W3"), 0x3042, true), QStringLiteral("EUDC_3042"));
    EXPECT_EQ(DefaultWebFontFileName(QStringLiteral("A/B:C"), 0x20B9F, false), QStringLiteral("A_B_C_20b9f"));
    EXPECT_EQ(DefaultWebFontFileName(QStringLiteral("Gaiji"), 0, true), QStringLiteral("EUDC_xxxx"));
}

// Leading spaces, a plus sign and 0x are accepted, and reading stops at the first character that
// is no hexadecimal digit, so "  +0X3042zz" is 0x3042. Values from 1 to 0x20 are too small. Zero,
// text without digits, a negative number, a surrogate such as D800 and anything above 10FFFF are
// invalid, including a number too long for 32 bits.
TEST(WebFontNames, UnicodeEntryIsReadAsHexadecimal)
{
    struct Case {
        const char* text;
        UnicodeEntry result;
        uint32_t code;
    } const cases[] = {
        {"3042", UnicodeEntry::Valid, 0x3042}, {"0x3042", UnicodeEntry::Valid, 0x3042},
        {"  +0X3042zz", UnicodeEntry::Valid, 0x3042}, {"21", UnicodeEntry::Valid, 0x21},
        {"20", UnicodeEntry::TooSmall, 0}, {"1", UnicodeEntry::TooSmall, 0}, {"xyz", UnicodeEntry::Invalid, 0},
        {"", UnicodeEntry::Invalid, 0}, {"0", UnicodeEntry::Invalid, 0}, {"-3042", UnicodeEntry::Invalid, 0},
        {"D800", UnicodeEntry::Invalid, 0}, {"10FFFF", UnicodeEntry::Valid, 0x10FFFF},
        {"110000", UnicodeEntry::Invalid, 0}, {"FFFFFFFFFFFF", UnicodeEntry::Invalid, 0},
    };
    for (const Case& c : cases) {
        uint32_t code = 0;
        EXPECT_EQ(ParseUnicodeEntry(QString::fromUtf8(c.text), code), c.result) << c.text;
        // The code is compared for valid entries only; the zeros in the other rows are fillers.
        if (c.result == UnicodeEntry::Valid)
            EXPECT_EQ(code, c.code) << c.text;
    }
}

// Gives each test a loaded font, the glyph it has for U+3042 and an empty folder to export into. A
// fatal failure in SetUp keeps the test body from running, so the tests can rely on all three.
class WebFontExport : public RecordedMessagesTest {
protected:
    void SetUp() override
    {
        RecordedMessagesTest::SetUp();
        ASSERT_TRUE(m_source.LoadFontFile(FixturePath(QStringLiteral("aj1-small.otf"))));
        m_glyph = m_source.GetGlyphIndex(0x3042, 0, CodeKind::Unicode, 0);
        ASSERT_TRUE(m_source.LoadGlyph(m_glyph));
    }
    QString Folder() const { return m_dir.path(); }

    QTemporaryDir m_dir;
    CKivrelDoc m_source;
    uint16_t m_glyph = 0;
};

TEST_F(WebFontExport, WritesEveryChosenFileUnderTheBaseName)
{
    // The last text holds &, < and >, so the XML checks below fail if it reaches a file unescaped.
    ASSERT_TRUE(ExportWebFont(m_source, m_glyph, 0x3042, m_dir.filePath("font"), WebFontChoices(), QStringLiteral("A&B <注>")));
    EXPECT_EQ(FilesIn(Folder()), (QStringList {"font.html", "font.otf", "font.svg", "font.woff"}));
    for (const char* name : {"font.svg", "font.html"})
        EXPECT_TRUE(WellFormedXml(ReadBytes(m_dir.filePath(name)))) << name;
    for (const char* name : {"font.otf", "font.woff"}) {
        // Only the verdict matters, so the sanitized font goes to /dev/null. The exit code is 0
        // when the sanitizer accepts the font.
        const ToolRun ots = RunTool(QStringLiteral("ots-sanitize"), {m_dir.filePath(name), QStringLiteral("/dev/null")});
        EXPECT_EQ(ots.exitCode, 0) << name << ots.output.toStdString();
    }
    const QByteArray page = ReadBytes(m_dir.filePath("font.html"));
    // The order of the sources is part of the expectation, as a browser takes the first format it
    // supports. Commas separate the entries and a semicolon ends the last.
    EXPECT_TRUE(page.contains("url(\"font.woff\") format('woff'),\n       url(\"font.otf\")  format('opentype'),\n"
                              "       url(\"font.svg\")  format('svg');\n"));
    // A successful export says nothing.
    EXPECT_TRUE(recorder().empty());
}

TEST_F(WebFontExport, WritesOnlyTheChosenFilesAndNamesOnlyThemInThePage)
{
    WebFontChoices choices;
    // The choices start with all four outputs on, so this leaves the OpenType font and the page.
    choices.woff = choices.svg = false;
    // The export appends its extensions to the base name as given: .beta stays and is not
    // replaced.
    ASSERT_TRUE(ExportWebFont(m_source, m_glyph, 0x3042, m_dir.filePath("font.beta"), choices, QStringLiteral("K")));
    EXPECT_EQ(FilesIn(Folder()), (QStringList {"font.beta.html", "font.beta.otf"}));
    // With one source left, the entry ends in the semicolon and no comma remains from the ones
    // left out.
    EXPECT_TRUE(ReadBytes(m_dir.filePath("font.beta.html")).contains("src: url(\"font.beta.otf\")  format('opentype');\n}"));
}

TEST_F(WebFontExport, AFolderThatCannotBeWrittenLeavesNoFile)
{
    const QString missing = m_dir.filePath("missing/font");
    EXPECT_FALSE(ExportWebFont(m_source, m_glyph, 0x3042, missing, WebFontChoices(), QStringLiteral("K")));
    // One message although four outputs were chosen: the export gives up at the first file, the
    // .woff.
    ASSERT_EQ(recorder().messages().size(), 1u);
    EXPECT_TRUE(recorder().last().text.contains(QStringLiteral("missing/font.woff")));
    EXPECT_TRUE(FilesIn(Folder()).isEmpty());
}

TEST_F(WebFontExport, AFullDiskIsToldAndKeepsTheEarlierFiles)
{
    const QString base = m_dir.filePath("font");
    for (const char* extension : {".woff", ".otf", ".svg", ".html"})
        ASSERT_TRUE(WriteBytes(base + QLatin1String(extension), "old"));
    {
        // A limit of 64 bytes on file size plays the part of the full disk. The old files are
        // written before it starts, and the inner block ends it before the checks.
        FileSizeLimit limit(64);
        EXPECT_FALSE(ExportWebFont(m_source, m_glyph, 0x3042, base, WebFontChoices(), QStringLiteral("K")));
    }
    // The .woff fails first and ends the export, so the user is told once.
    ASSERT_EQ(recorder().messages().size(), 1u);
    EXPECT_TRUE(recorder().last().text.contains(QStringLiteral("font.woff")));
    for (const char* extension : {".woff", ".otf", ".svg", ".html"})
        EXPECT_EQ(ReadBytes(base + QLatin1String(extension)), QByteArray("old")) << extension;
    // Exactly the four earlier files, so no partly written file is left beside them.
    EXPECT_EQ(FilesIn(Folder()).size(), 4);
}

// The dialog, shown offscreen in a temporary folder, driven by its widgets.
class WebFontDialog : public RecordedMessagesTest {
protected:
    void SetUp() override
    {
        RecordedMessagesTest::SetUp();
        m_dialog = std::make_unique<CWebFontFileDialog>(QStringLiteral("font"), WebFontChoices(), 0x3042);
        // Set before the dialog is shown, so that names typed without a folder refer to the
        // temporary one.
        m_dialog->setDirectory(m_dir.path());
        m_dialog->show();
        // Lets the dialog finish showing before a test clicks in it.
        QApplication::processEvents();
    }
    // Sets the text directly, without key events; TypeAndEnter below goes through the keyboard
    // instead.
    void TypeName(const QString& name)
    {
        auto* edit = m_dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        edit->setText(name);
    }
    // A click toggles the box, so it is sent only when the state has to change.
    void Check(QCheckBox* box, bool checked)
    {
        if (box->isChecked() != checked)
            QTest::mouseClick(box, Qt::LeftButton);
    }
    // Clicks Save; true when the dialog closed with OK.
    bool Save()
    {
        auto* buttons = m_dialog->findChild<QDialogButtonBox*>();
        QPushButton* save = buttons ? buttons->button(QDialogButtonBox::Save) : nullptr;
        if (!save)
            return false;
        QTest::mouseClick(save, Qt::LeftButton);
        QApplication::processEvents();
        // The dialog has to be both accepted and gone from the screen. False therefore also stands
        // for a refusal that keeps it open, and for a missing Save button.
        return m_dialog->result() == QDialog::Accepted && !m_dialog->isVisible();
    }
    void Touch(const char* name) { WriteBytes(m_dir.filePath(name), "x"); }
    QLineEdit* NameEdit() const { return m_dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }
    // Types the text over the name field and presses Enter in it, as a user
    // does; true when the dialog closed with OK.
    bool TypeAndEnter(const QString& text)
    {
        // With the old text selected, the first key typed replaces it.
        NameEdit()->selectAll();
        QTest::keyClicks(NameEdit(), text);
        QTest::keyClick(NameEdit(), Qt::Key_Return);
        QApplication::processEvents();
        return m_dialog->result() == QDialog::Accepted && !m_dialog->isVisible();
    }

    QTemporaryDir m_dir;
    // Declared after the folder and so destroyed before it: the dialog is gone by the time its
    // folder is removed.
    std::unique_ptr<CWebFontFileDialog> m_dialog;
};

// The box of the sample page is left as it is, still checked, but a page without a font to show
// does not count as a format. Checking one font format is enough for the same dialog to accept.
TEST_F(WebFontDialog, OnlyTheSamplePageIsRefused)
{
    Check(m_dialog->woffBox(), false);
    Check(m_dialog->svgBox(), false);
    Check(m_dialog->openTypeBox(), false);
    TypeName(QStringLiteral("font"));
    EXPECT_FALSE(Save());
    EXPECT_TRUE(ShownOnce(0, kNoFormat));
    Check(m_dialog->svgBox(), true);
    EXPECT_TRUE(Save());
    EXPECT_EQ(m_dialog->BasePath(), m_dir.filePath("font"));
}

TEST_F(WebFontDialog, UnicodeTextIsCheckedBeforeItIsAccepted)
{
    // Each row points to one of the message constants above, so the texts stay in one place.
    struct Case {
        const char* text;
        const QString* message;
    } const refused[] = {{"20", &kTooSmall}, {"xyz", &kBadUnicode}, {"D800", &kBadUnicode}, {"110000", &kBadUnicode}};
    TypeName(QStringLiteral("font"));
    // The name is typed once. Each refused Save leaves the dialog open with its entries, and only
    // the code changes from case to case.
    for (const Case& c : refused) {
        m_dialog->unicodeEdit()->setText(QString::fromUtf8(c.text));
        EXPECT_FALSE(Save()) << c.text;
        EXPECT_TRUE(ShownOnce(0, *c.message)) << c.text;
    }
    m_dialog->unicodeEdit()->setText(QStringLiteral("0x3042"));
    EXPECT_TRUE(Save());
    EXPECT_EQ(m_dialog->Code(), 0x3042u);
}

// The lowest code accepted: the entry is hexadecimal, so 21 means 0x21, and 20 is refused in the
// test above.
TEST_F(WebFontDialog, TwentyOneIsAccepted)
{
    TypeName(QStringLiteral("font"));
    m_dialog->unicodeEdit()->setText(QStringLiteral("21"));
    EXPECT_TRUE(Save());
    EXPECT_EQ(m_dialog->Code(), 0x21u);
}

// font.otf exists, but its box is unchecked, so no question comes. The typed font.svg also shows
// that the base path loses the extension.
TEST_F(WebFontDialog, OverwriteIsAskedOnlyForChosenOutputs)
{
    Touch("font.otf");
    Check(m_dialog->openTypeBox(), false);
    TypeName(QStringLiteral("font.svg"));
    EXPECT_TRUE(Save());
    EXPECT_TRUE(NothingShown());
    EXPECT_EQ(m_dialog->BasePath(), m_dir.filePath("font"));
}

TEST_F(WebFontDialog, DecliningTheOverwriteKeepsTheDialogOpen)
{
    Touch("font.html");
    TypeName(QStringLiteral("font"));
    // The answer has to be ready before Save is clicked, because the question comes up during the
    // click.
    recorder().scriptAnswers({IDNO});
    EXPECT_FALSE(Save());
    EXPECT_TRUE(ShownOnce(0, kOverwrite));
    recorder().scriptAnswers({IDYES});
    EXPECT_TRUE(Save());
    EXPECT_TRUE(ShownOnce(0, kOverwrite));
}

// A folder named as an output, extension and all, can't be written over:
// the dialog says so for the chosen outputs before any other question, and
// takes the name once that output is not chosen.
TEST_F(WebFontDialog, AFolderInAnOutputsPlaceIsRefusedForTheChosenOutputsOnly)
{
    // A folder stands where the .woff would go and a file where the .svg would go, so both the
    // refusal and the overwrite question could apply.
    QDir(m_dir.path()).mkdir(QStringLiteral("dirx.woff"));
    Touch("dirx.svg");
    const QString inTheWay = QStringLiteral("ファイル%1のオープンに失敗しました。").arg(m_dir.filePath("dirx.woff"));
    // All three forms lead to the base name dirx and so to the same refusal. The second is the
    // exact name of the folder, which a file dialog might otherwise enter.
    for (const char* typed : {"dirx", "dirx.woff", "dirx.svg"}) {
        TypeName(QString::fromLatin1(typed));
        recorder().clear();
        EXPECT_FALSE(Save()) << typed;
        // Exactly one message: the overwrite question for dirx.svg has not been asked.
        ASSERT_EQ(recorder().messages().size(), 1u) << typed;
        EXPECT_TRUE(recorder().last().text.startsWith(inTheWay)) << recorder().last().text.toStdString();
        EXPECT_EQ(m_dialog->directory().absolutePath(), QDir(m_dir.path()).absolutePath()) << "no folder entered";
    }
    // Without the .woff the folder is no longer in the way, and what remains is the question about
    // dirx.svg.
    Check(m_dialog->woffBox(), false);
    recorder().clear();
    recorder().scriptAnswers({IDYES});
    EXPECT_TRUE(Save());
    EXPECT_TRUE(ShownOnce(0, kOverwrite)) << "dirx.svg is there";
    EXPECT_EQ(m_dialog->BasePath(), m_dir.filePath("dirx"));
}

// Every output the dialog writes is checked for a folder in its place, not
// only the first: a folder named as any one of them beside a typed base
// name is refused, naming it, and the dialog stays where it was.
TEST_F(WebFontDialog, AFolderInThePlaceOfAnyOutputIsRefused)
{
    const char* const extensions[] = {".woff", ".svg", ".otf", ".html"};
    for (const char* extension : extensions) {
        SCOPED_TRACE(extension);
        // Each extension gets a base name of its own, such as xwoff with the folder xwoff.woff, so
        // that a folder from an earlier round cannot cause the refusal.
        const QString name = QStringLiteral("x%1").arg(QLatin1String(extension).mid(1));
        ASSERT_TRUE(QDir(m_dir.path()).mkdir(name + QLatin1String(extension)));
        recorder().clear();
        EXPECT_FALSE(TypeAndEnter(name));
        ASSERT_EQ(recorder().messages().size(), 1u);
        EXPECT_TRUE(recorder().last().text.startsWith(
            QStringLiteral("ファイル%1のオープンに失敗しました。").arg(m_dir.filePath(name + QLatin1String(extension)))))
            << recorder().last().text.toStdString();
        EXPECT_EQ(m_dialog->directory().absolutePath(), QDir(m_dir.path()).absolutePath());
    }
    EXPECT_TRUE(FilesIn(m_dir.path()).isEmpty());
}

// The outputs that a base path would give, found in the folder.
QStringList OutputsIn(const QString& folder)
{
    // Hidden files are included because an empty base name would give files called .woff or .svg.
    // The pattern *.htm* finds both spellings of the page.
    return QDir(folder).entryList({QStringLiteral("*.woff"), QStringLiteral("*.svg"), QStringLiteral("*.otf"),
                                   QStringLiteral("*.htm*")},
                                  QDir::Files | QDir::Hidden, QDir::Name);
}

// A path typed and entered moves the dialog, whatever its form: into the
// folder it names, or into the folder of the file it names with that name
// left to confirm. Nothing is written, in the folder shown or in the one
// the path leads to, and nothing is said.
TEST_F(WebFontDialog, ATypedPathMovesTheDialogAndWritesNothing)
{
    const QDir shown(m_dir.path());
    ASSERT_TRUE(shown.mkdir(QStringLiteral("sub")));
    // The parent is worked out from the absolute path, to be compared with where ".." leads.
    const QString parent = QFileInfo(shown.absolutePath()).absolutePath();
    const QString home = QDir::homePath();
    ASSERT_TRUE(QDir(home).mkpath(QStringLiteral("webx")));
    // The webx folder is made in the user's real home, so it is removed again even when an
    // assertion leaves the test early. rmdir removes it only if it is empty.
    const auto removeWebx = qScopeGuard([&] { QDir(home).rmdir(QStringLiteral("webx")); });
    const QString sub = shown.filePath(QStringLiteral("sub"));
    // A path to a folder leaves the name field empty. A path to a file leaves its last part as
    // typed, extension included: ../font.woff leaves font.woff.
    const struct {
        QString typed;
        QString folder;
        QString nameLeft;
    } cases[] = {
        {QStringLiteral(".."), parent, QString()},
        {QStringLiteral("~"), home, QString()},
        {QStringLiteral("~/"), home, QString()},
        {sub, sub, QString()},
        {QStringLiteral("./sub"), sub, QString()},
        {QStringLiteral("sub/"), sub, QString()},
        {QStringLiteral("~/webx"), QDir(home).filePath(QStringLiteral("webx")), QString()},
        {QStringLiteral("~/font"), home, QStringLiteral("font")},
        {QStringLiteral("../font.woff"), parent, QStringLiteral("font.woff")},
        {QStringLiteral("sub/a"), sub, QStringLiteral("a")},
        {parent + QStringLiteral("/b"), parent, QStringLiteral("b")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // The case before has moved the dialog, so each one starts from the same folder again; the
        // relative paths depend on it.
        m_dialog->setDirectory(shown.absolutePath());
        recorder().clear();
        EXPECT_FALSE(TypeAndEnter(c.typed));
        EXPECT_TRUE(NothingShown());
        EXPECT_TRUE(m_dialog->isVisible());
        // Canonical paths are compared, so a folder reached through a symbolic link still counts
        // as the same one.
        EXPECT_EQ(QFileInfo(m_dialog->directory().absolutePath()).canonicalFilePath(),
                  QFileInfo(c.folder).canonicalFilePath());
        EXPECT_EQ(NameEdit()->text(), c.nameLeft);
    }
    for (const QString& folder : {shown.absolutePath(), sub, home})
        EXPECT_TRUE(OutputsIn(folder).isEmpty()) << folder.toStdString();
    // Outputs named after a folder would land beside it.
    for (const QString& folder : {shown.absolutePath(), home}) {
        // If a folder's path were taken as a base path, /tmp/x would give /tmp/x.woff, next to the
        // folder and not in it. OutputsIn would miss that, so the files named after the folder are
        // looked for in its parent.
        const QFileInfo info(folder);
        EXPECT_TRUE(info.dir().entryList({info.fileName() + QStringLiteral(".*")}, QDir::Files).isEmpty())
            << folder.toStdString();
    }

    // Moved, the dialog writes where it shows: the name left is confirmed.
    m_dialog->setDirectory(shown.absolutePath());
    // The first Enter only moves the dialog into sub and leaves "a" in the field. The second one
    // confirms that name, and the base path then lies in sub.
    EXPECT_FALSE(TypeAndEnter(QStringLiteral("sub/a")));
    QTest::keyClick(NameEdit(), Qt::Key_Return);
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
    EXPECT_EQ(m_dialog->BasePath(), QDir(sub).filePath(QStringLiteral("a")));
}

// A typed path to a folder that cannot be entered is refused, naming it,
// with the reason that holds: a folder that is not there (a link that leads
// nowhere is none) is not found; a file where the folder would be, or on
// the way to it, makes the path wrong. The dialog stays where it was.
TEST_F(WebFontDialog, ATypedPathIntoAMissingFolderIsRefusedWithItsReason)
{
    Touch("afile");
    // The target is never created, so the link leads nowhere.
    ASSERT_TRUE(QFile::link(m_dir.filePath(QStringLiteral("gone")), m_dir.filePath(QStringLiteral("dangling"))));
    const QString notFound = QStringLiteral("ファイルが見つからない");
    const QString badPath = QStringLiteral("不正パス");
    // The folder named in the message is the whole folder part of the path, not the first piece
    // that is missing: nosuch/deeper/a names nosuch/deeper. A leading ./ does not appear in it.
    const struct {
        const char* typed;
        const char* named;
        const QString& reason;
    } cases[] = {
        {"nosuch/", "nosuch", notFound},     {"nosuch/a", "nosuch", notFound},
        {"./nosuch/a", "nosuch", notFound},  {"nosuch/deeper/a", "nosuch/deeper", notFound},
        {"dangling/a", "dangling", notFound}, {"afile/", "afile", badPath},
        {"afile/a", "afile", badPath},       {"afile/deeper/a", "afile/deeper", badPath},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        recorder().clear();
        EXPECT_FALSE(TypeAndEnter(QString::fromLatin1(c.typed)));
        ASSERT_EQ(recorder().messages().size(), 1u);
        const QString said = recorder().last().text;
        EXPECT_TRUE(said.contains(m_dir.filePath(QString::fromLatin1(c.named)))) << said.toStdString();
        EXPECT_TRUE(said.contains(c.reason)) << said.toStdString();
        // The other reason must not appear. Which one that is follows from the address of the
        // reference, so each row has to refer to one of the two strings above and not to a copy.
        EXPECT_FALSE(said.contains(&c.reason == &notFound ? badPath : notFound)) << said.toStdString();
        EXPECT_EQ(m_dialog->directory().absolutePath(), QDir(m_dir.path()).absolutePath());
    }
    EXPECT_TRUE(OutputsIn(m_dir.path()).isEmpty());
}

// A link in an output's place, one that leads nowhere as well as one that
// leads to a file elsewhere, is asked about as an existing file is, for
// each output: いいえ keeps the dialog open and the link as it was.
TEST_F(WebFontDialog, ALinkInAnOutputsPlaceIsAskedAbout)
{
    // The targets lie in a folder of their own, so anything written through a link would show up
    // there and not among the outputs.
    QTemporaryDir elsewhere;
    const QString linkedFile = elsewhere.filePath(QStringLiteral("kept.txt"));
    WriteBytes(linkedFile, "kept");
    const struct {
        const char* what;
        QString leadsTo;
    } links[] = {{"leading nowhere", elsewhere.filePath(QStringLiteral("gone"))}, {"leading to a file", linkedFile}};
    for (const char* extension : {".woff", ".svg", ".otf", ".html"}) {
        for (const auto& link : links) {
            SCOPED_TRACE(std::string(extension) + ", " + link.what);
            const QString output = m_dir.filePath(QStringLiteral("font") + QLatin1String(extension));
            ASSERT_TRUE(QFile::link(link.leadsTo, output));
            recorder().clear();
            // The scripted answer is No, given afresh for each link since each attempt asks its
            // own question.
            recorder().scriptAnswers({IDNO});
            EXPECT_FALSE(TypeAndEnter(QStringLiteral("font")));
            EXPECT_TRUE(ShownOnce(0, kOverwrite));
            EXPECT_TRUE(m_dialog->isVisible());
            EXPECT_EQ(QFileInfo(output).symLinkTarget(), link.leadsTo) << "the link is as it was";
            // Removes the link and not the file it leads to, which makes room for the next link of
            // the same name.
            ASSERT_TRUE(QFile::remove(output));
        }
    }
    // Neither target was touched: the file keeps its text, and nothing was created where the other
    // link points.
    EXPECT_EQ(ReadBytes(linkedFile), QByteArray("kept"));
    EXPECT_FALSE(QFileInfo::exists(elsewhere.filePath(QStringLiteral("gone"))));
}

// The trailing slash marks the text as a folder, so Save opens that folder in the dialog instead
// of accepting it as a name.
TEST_F(WebFontDialog, ANameEndingInASeparatorEntersTheFolder)
{
    QDir(m_dir.path()).mkdir(QStringLiteral("dirx"));
    TypeName(QStringLiteral("dirx/"));
    EXPECT_FALSE(Save());
    EXPECT_TRUE(NothingShown());
    EXPECT_EQ(m_dialog->directory().absolutePath(), QDir(m_dir.filePath("dirx")).absolutePath());
}

TEST_F(WebFontExport, CommandWritesWhatTheDialogChoseAndKeepsTheChoices)
{
    // Stores the defaults first, so that choices kept from an earlier run cannot change which
    // boxes start out checked.
    WriteWebFontChoices(WebFontChoices());
    // The command blocks in its modal dialog, so the user's part is queued beforehand and runs
    // once the dialog's event loop is going.
    QTimer::singleShot(0, [this] {
        auto* dialog = qobject_cast<CWebFontFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->unicodeEdit()->text(), QStringLiteral("3042"));
        dialog->setDirectory(Folder());
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("font.beta"));
        // All boxes start checked here, so one click turns the .woff off.
        QTest::mouseClick(dialog->woffBox(), Qt::LeftButton);
        dialog->unicodeEdit()->setText(QStringLiteral("20B9F"));
        QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save), Qt::LeftButton);
    });
    RunWebFontExportCommand(m_source, m_glyph, 0x3042, false, nullptr);
    // No font.beta.woff, and the .beta of the typed name is kept.
    EXPECT_EQ(FilesIn(Folder()), (QStringList {"font.beta.html", "font.beta.otf", "font.beta.svg"}));
    // The files carry the code typed in the dialog, not the 0x3042 the command was called with.
    // The page writes it in upper case, the SVG font in lower case.
    EXPECT_TRUE(ReadBytes(m_dir.filePath("font.beta.html")).contains("&#x20B9F;"));
    EXPECT_TRUE(ReadBytes(m_dir.filePath("font.beta.svg")).contains("unicode=\"&#x20b9f;\""));
    // The unchecked box was stored as well, so the next dialog can start from the same choices.
    const WebFontChoices kept = ReadWebFontChoices();
    EXPECT_FALSE(kept.woff);
    EXPECT_TRUE(kept.svg && kept.openType && kept.sampleHtml);
}

} // namespace
