// The File menu's glyph imports and exports on the real main frame, child
// frame and view, offscreen: the dialogs driven through their check boxes,
// the bitmap import's remembered choice, and the folder import by file name.

#include "exchange/CSVFileDialog.h"
#include "formats/EmfReader.h"
#include "formats/LittleEndian.h"
#include "exchange/ImportBMPFileDialog.h"
#include "exchange/ImportFolderPickerDialog.h"
#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"
#include "platform/Cp932.h"
#include "platform/ModalRunner.h"
#include "platform/Settings.h"

#include "common/MainWindowFixture.h"
#include "common/TestSupport.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Four corners, so a test can expect exactly four more points from one import.
const QByteArray kRectSvg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 1000 1000\">"
                            "<rect x=\"100\" y=\"100\" width=\"800\" height=\"800\"/></svg>";
// Three points and no advance line. The x of 300 serves to recognise this contour in a snapshot.
const QByteArray kTriangleCsv = "1,0,0\r\n2,300,0\r\n2,0,300\r\n";

// Installs a runner for one dialog class for the test's duration.
template <class Dialog>
class ScriptedDialog {
public:
    // Install hands back the runner it replaces. Keeping that one and putting it back in the
    // destructor lets a test end early on a failed assertion without leaving its answers in place
    // for the next test.
    explicit ScriptedDialog(std::function<int(Dialog&)> runner) { m_previous = ModalRunner<Dialog>::Install(runner); }
    ~ScriptedDialog() { ModalRunner<Dialog>::Install(m_previous); }

private:
    typename ModalRunner<Dialog>::Runner m_previous;
};

// Drives the commands as a user would: a test installs answers for the dialogs, runs a command by
// its number and then looks at the document, the undo snapshots and the recorded messages.
class GlyphFileCommands : public SmallFontOnFrameTest {
protected:
    QString write(const QString& relative, const QByteArray& bytes)
    {
        // The relative path may name sub-folders, which are created first because opening a file
        // for writing does not create them.
        const QString path = m_dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
        return path;
    }
    // The tests treat 0xFFFF as the answer for a character with no glyph.
    uint16_t glyphOf(uint32_t unicode) { return m_doc->GetGlyphIndex(unicode, 0, CodeKind::Unicode, 0); }
    // Refers to the live list, which grows with each import, so a test that needs the earlier
    // length has to copy the size beforehand.
    const std::vector<CCharData>& snapshots(uint16_t glyph) { return m_doc->m_CharDataUndoRedo[glyph].m_Snapshots; }
    // Runs the folder import through its command with the picker's answers.
    void importFolder(const QString& folder, bool subfolders)
    {
        ScriptedDialog<CImportFolderPickerDialog> picker([&](CImportFolderPickerDialog& dialog) {
            // A click toggles the box, so this relies on it being unchecked when the picker opens.
            if (subfolders)
                dialog.subfoldersBox()->click();
            dialog.setDirectory(folder);
            dialog.selectFile(folder);
            return int(QDialog::Accepted);
        });
        main().RunCommand(33154);
        settle();
    }
    // Answers every file dialog with the path `chosen` holds when it opens.
    std::unique_ptr<ScriptedDialog<QFileDialog>> answerFileDialogs(const QString& chosen)
    {
        // The path is captured by reference, so a test can change it between commands while the
        // same runner stays installed. The string must outlive the returned object, hence tests
        // declare it first.
        return std::make_unique<ScriptedDialog<QFileDialog>>([&chosen](QFileDialog& d) {
            d.selectFile(chosen);
            return int(QDialog::Accepted);
        });
    }
    QString lastMessage()
    {
        // With no message recorded the result is an empty string, so a comparison fails instead of
        // reading past the list.
        const auto& messages = recorder().messages();
        return messages.empty() ? QString() : messages.back().text;
    }
};

TEST_F(GlyphFileCommands, FolderFilesLandInTheGlyphTheirNamesNameInPatternOrder)
{
    // 82A0 is the code page 932 code of あ and 3042 its Unicode value, so names of different forms
    // lead to the same glyph. U30G2 and C12x are the two reported as misnamed. U.svg is a single
    // character and means the letter U itself, not a prefix with its code left out.
    const QString folder = m_dir.filePath(QStringLiteral("glyphs"));
    write(QStringLiteral("glyphs/U3042.svg"), kRectSvg);
    write(QStringLiteral("glyphs/あ.csv"), kTriangleCsv);
    QDir().mkpath(folder);
    QFile::copy(scanImage(QStringLiteral("S82A0.png")), folder + QStringLiteral("/S82A0.png"));
    write(QStringLiteral("glyphs/u3042.csv"), kTriangleCsv);
    write(QStringLiteral("glyphs/A1.svg"), kRectSvg);
    write(QStringLiteral("glyphs/U30G2.csv"), kTriangleCsv);
    write(QStringLiteral("glyphs/C12x.svg"), kRectSvg);
    write(QStringLiteral("glyphs/U.svg"), kRectSvg);

    const uint16_t a = glyphOf(0x3042), u = glyphOf(u'U');
    ASSERT_NE(a, 0xFFFF);
    ASSERT_NE(u, 0xFFFF);
    m_doc->ShowGlyph({0, 0, 0, 0, u}); // its outline read before counting
    m_doc->ShowGlyph({0, 0, 0, 0, a});
    // Starting from no points lets the first snapshot be checked against the bare size of the CSV
    // triangle.
    m_doc->m_CharData[a].m_Outline.clear();
    const size_t stepsBefore = snapshots(a).size();
    const size_t uPointsBefore = m_doc->m_CharData[u].m_Outline.size();
    recorder().clear();
    importFolder(folder, false);

    // The misnamed CSV file is listed before the misnamed SVG file, as the files are taken pattern
    // by pattern. Names alone appear, without extension.
    EXPECT_EQ(lastMessage(), QStringLiteral("U30G2 のファイル名が間違えています。\r\nC12x のファイル名が間違えています。\r\n"));
    // One undo step per file, in the order CSV, PNG, SVG.
    const std::vector<CCharData>& steps = snapshots(a);
    ASSERT_EQ(steps.size(), stepsBefore + 3);
    // Each snapshot holds the glyph after one change, so the entry at the old count is the glyph
    // as the first file left it.
    const CCharData& afterCsv = steps[stepsBefore];
    ASSERT_EQ(afterCsv.m_Outline.size(), 3u);
    EXPECT_EQ(afterCsv.m_Outline[1].x, 300);
    // The number of points a trace yields is not fixed here; it is read from its snapshot and used
    // as the base for the four points of the rectangle.
    const size_t afterTrace = steps[stepsBefore + 1].m_Outline.size();
    EXPECT_GT(afterTrace, 3u);
    EXPECT_EQ(steps[stepsBefore + 2].m_Outline.size(), afterTrace + 4) << "the rectangle last";
    EXPECT_EQ(m_doc->m_CharData[u].m_Outline.size(), uPointsBefore + 4) << "U.svg goes to U";
}

TEST_F(GlyphFileCommands, FolderImportReportsAndListsAtMost99Errors)
{
    const QString empty = m_dir.filePath(QStringLiteral("empty"));
    QDir().mkpath(empty);
    importFolder(empty, false);
    EXPECT_EQ(lastMessage(), QStringLiteral("該当するファイルがありませんでした。"));

    // The folder itself holds no matching file, just its sub-folder does, so the same folder gives
    // opposite results with the box off and on.
    write(QStringLiteral("nested/sub/U3042.svg"), kRectSvg);
    importFolder(m_dir.filePath(QStringLiteral("nested")), false);
    EXPECT_EQ(lastMessage(), QStringLiteral("該当するファイルがありませんでした。")) << "sub-folders only when asked";
    importFolder(m_dir.filePath(QStringLiteral("nested")), true);
    EXPECT_EQ(lastMessage(), QStringLiteral("終了しました。"));

    // The names are right this time and the contents are not: the third row starts a contour after
    // two points, and the second file is plain text. Each line then gives the file name with its
    // extension, a full-width colon and the reason.
    write(QStringLiteral("broken/U3044.csv"), "1,0,0\r\n2,1,0\r\n1,0,1\r\n");
    write(QStringLiteral("broken/U3046.emf"), "not a metafile");
    importFolder(m_dir.filePath(QStringLiteral("broken")), false);
    EXPECT_EQ(lastMessage(), QStringLiteral("U3044.csv：3番目のflagデータが間違っています。\r\n"
                                            "U3046.emf：拡張メタファイル (EMF) でも Windows メタファイル (WMF) でもないため、"
                                            "取り込めません。\r\n"));

    // G is not a hexadecimal digit, so U0G to U149G are 150 misnamed files. Each listed error ends
    // in one line break, which makes the count of breaks the count of errors: 99 of the 150.
    for (int i = 0; i < 150; ++i)
        write(QStringLiteral("misnamed/U%1G.csv").arg(i), kTriangleCsv);
    importFolder(m_dir.filePath(QStringLiteral("misnamed")), false);
    EXPECT_EQ(lastMessage().count(QStringLiteral("\r\n")), 99);
}

// A file the folder import brings nothing from is listed with the reason
// the menu import of the same file into the same glyph gives.
TEST_F(GlyphFileCommands, FolderImportListsTheReasonTheMenuImportGives)
{
    const uint16_t a = glyphOf(0x3042);
    ASSERT_TRUE(m_doc->ShowGlyph({0, 0, 0, 0, a}));
    // Both checks are needed for the first case below: it brings nothing in because the glyph's
    // width is fixed, and 640 must differ from the present width for that to mean anything.
    ASSERT_NE(m_doc->m_CharData[a].m_Flags & CharFlag::FixedWidth, 0) << "a full-width kana keeps its width";
    ASSERT_NE(m_doc->GetAdvanceWidth(a), 640);
    // In each case the import finds nothing to bring in, but for another reason. The second file
    // is well formed, yet its one contour has two points and is dropped, which leaves no outline.
    const struct {
        const char* kind;
        const char* name;
        QByteArray bytes;
        unsigned menuImport; // 0: the file dropped on the main window
    } cases[] = {
        {"a width alone on a fixed-width glyph", "U3042.csv", Cp932::encode(QStringLiteral("文字幅=640\r\n")).value(), 32879},
        {"contours too short", "U3042.csv", "1,0,0\r\n2,300,0\r\n", 32879},
        {"a row out of range", "U3042.csv", "1,0,0\r\n2,70000,0\r\n2,0,1\r\n", 32879},
        {"a header alone", "U3042.csv", Cp932::encode(QStringLiteral("\"種別\",\"X\",\"Y\"\r\n")).value(), 32879},
        {"no metafile", "U3042.emf", "not a metafile", 32871},
        {"a drawing without figures", "U3042.svg", "<svg viewBox=\"0 0 700 1000\"/>", 0}, // dropped
    };
    // Declared ahead of the dialog object, whose runner reads it through a reference each time a
    // dialog opens.
    QString chosen;
    const auto dialog = answerFileDialogs(chosen);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // Each case gets a folder of its own, named after its description, since most share the
        // file name U3042.csv and the folder import must find one file alone.
        const QString folder = m_dir.filePath(QString::fromLatin1(c.kind).replace(u' ', u'_'));
        chosen = write(QFileInfo(folder).fileName() + u'/' + QString::fromLatin1(c.name), c.bytes);
        // The menu import works on the glyph shown, the folder import on the one the file name
        // gives. Showing あ makes the two the same, so their reasons can be compared.
        ASSERT_TRUE(m_doc->ShowGlyph({0, 0, 0, 0, a}));
        recorder().clear();
        if (c.menuImport)
            main().RunCommand(c.menuImport);
        else
            main().OpenDroppedFiles({chosen});
        settle();
        // Fatal, because the reason taken from this message is what the folder import's line is
        // compared with.
        ASSERT_EQ(recorder().messages().size(), 1u) << "the menu import says why";
        const QString reason = lastMessage();
        importFolder(folder, false);
        EXPECT_EQ(lastMessage(), QString::fromLatin1(c.name) + QStringLiteral("：") + reason + QStringLiteral("\r\n"));
    }
}

// A metafile past the import's size limit of 256 MB is refused before it is
// read, from the menu and in the folder import's list alike.
TEST_F(GlyphFileCommands, AMetafileOverTheSizeLimitIsRefusedUnread)
{
    const uint16_t a = glyphOf(0x3042);
    ASSERT_TRUE(m_doc->ShowGlyph({0, 0, 0, 0, a}));
    const std::vector<CGlyphPoint> outline = m_doc->m_CharData[a].m_Outline;
    QString chosen = write(QStringLiteral("huge/U3042.emf"), QByteArray());
    {
        // ReadWrite keeps the file just created and resize extends it to 268435457 bytes, one more
        // than 256 MB. The inner scope closes it before the import looks at it.
        QFile huge(chosen);
        ASSERT_TRUE(huge.open(QIODevice::ReadWrite));
        ASSERT_TRUE(huge.resize((qint64(256) << 20) + 1)) << "a hole, which takes no room";
    }
    const QString tooLarge =
        QStringLiteral("ファイルが大きすぎるため、取り込めません。取り込めるメタファイルは 256 MB までです。");
    const auto dialog = answerFileDialogs(chosen);
    recorder().clear();
    main().RunCommand(32871);
    EXPECT_TRUE(ShownOnce(0, tooLarge));
    EXPECT_EQ(m_doc->m_CharData[a].m_Outline, outline);
    importFolder(m_dir.filePath(QStringLiteral("huge")), false);
    EXPECT_EQ(lastMessage(), QStringLiteral("U3042.emf：") + tooLarge + QStringLiteral("\r\n"));
}

TEST_F(GlyphFileCommands, BitmapImportTracesOrOpensAsTheBoxSaysAndRemembersIt)
{
    const uint16_t glyph = uint16_t(view()->m_nGlyph);
    const size_t before = m_doc->m_CharData[glyph].m_Outline.size();
    const QString image = scanImage(QStringLiteral("scan.png"));
    // Starts as true so that the first check, which expects false, also fails if the dialog was
    // not opened at all.
    bool boxShownChecked = true;
    auto answer = [&](bool click) {
        // click is copied because the parameter is gone once answer returns; the other captures
        // are locals of the test and outlive the runner.
        return [&, click](CImportBMPFileDialog& dialog) {
            // Read before the click, so it shows the state the dialog opened with and not the one
            // the runner leaves.
            boxShownChecked = dialog.autoBox()->isChecked();
            if (click)
                dialog.autoBox()->click();
            dialog.selectFile(image);
            return int(QDialog::Accepted);
        };
    };
    {
        // First round: the box opens off and the click turns it on, so the image is traced into
        // the glyph, no bitmap window opens and 1 is stored.
        ScriptedDialog<CImportBMPFileDialog> dialog(answer(true));
        main().RunCommand(32863);
        settle();
    }
    EXPECT_FALSE(boxShownChecked) << "off at first";
    EXPECT_GT(m_doc->m_CharData[glyph].m_Outline.size(), before) << "traced into the glyph";
    EXPECT_EQ(documentCount(1), 0);
    uint32_t remembered = 0;
    ASSERT_TRUE(ReadSettingDword(QStringLiteral("Settings"), QStringLiteral("ImportBMPAuto"), remembered));
    EXPECT_EQ(remembered, 1u);
    {
        // Second round: the box opens on from the stored 1, and the click turns it off, so the
        // image opens in a window of its own and 0 is stored.
        ScriptedDialog<CImportBMPFileDialog> dialog(answer(true));
        main().RunCommand(32863);
        settle();
    }
    EXPECT_TRUE(boxShownChecked) << "the remembered choice";
    EXPECT_EQ(documentCount(1), 1) << "opened in a bitmap window";
    ReadSettingDword(QStringLiteral("Settings"), QStringLiteral("ImportBMPAuto"), remembered);
    EXPECT_EQ(remembered, 0u);
}

TEST_F(GlyphFileCommands, CsvAndMetafileCommandsRunThroughTheirDialogs)
{
    const uint16_t glyph = uint16_t(view()->m_nGlyph);
    const QString exported = m_dir.filePath(QStringLiteral("out.csv"));
    {
        ScriptedDialog<CCSVFileDialog> dialog([&](CCSVFileDialog& d) {
            // The box opens unchecked; this one click is what puts the advance line into the file.
            d.saveWidthsBox()->click();
            d.selectFile(exported);
            return int(QDialog::Accepted);
        });
        main().RunCommand(32878);
    }
    QFile written(exported);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Built from the document's own advance, so the test does not depend on a particular width in
    // the fixture font.
    const QByteArray widthLine =
        Cp932::encode(QStringLiteral("文字幅=%1\r\n").arg(m_doc->GetAdvanceWidth(glyph))).value();
    EXPECT_TRUE(written.readAll().startsWith(widthLine));

    const QString csv = write(QStringLiteral("in.csv"), kTriangleCsv);
    const QString emf = write(QStringLiteral("in.emf"), "not a metafile");
    // Taken after the export and before both imports, so the counts below cover the two imports
    // together.
    const size_t before = m_doc->m_CharData[glyph].m_Outline.size();
    const size_t steps = snapshots(glyph).size();
    QString chosen = csv;
    const auto dialog = answerFileDialogs(chosen);
    main().RunCommand(32879);
    EXPECT_EQ(m_doc->m_CharData[glyph].m_Outline.size(), before + 3);
    // Changing the string is enough to redirect the installed runner to the second file.
    chosen = emf;
    main().RunCommand(32871);
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("拡張メタファイル (EMF) でも Windows メタファイル (WMF) でもないため、取り込めません。")));
    // One step more comes from the CSV import; the refused metafile must add none.
    EXPECT_EQ(snapshots(glyph).size(), steps + 1);
}

// A glyph CSV file that holds no row says so and leaves the glyph, its
// advance and its history as they were.
TEST_F(GlyphFileCommands, ACsvFileWithNoRowsSaysSoAndChangesNothing)
{
    const uint16_t glyph = uint16_t(view()->m_nGlyph);
    const std::vector<CGlyphPoint> outline = m_doc->m_CharData[glyph].m_Outline;
    const uint16_t advance = m_doc->GetAdvanceWidth(glyph);
    const size_t steps = snapshots(glyph).size();
    // The third case shows that an advance line followed by the header is not enough: the 640 must
    // not reach the glyph. The mark of two bytes decodes to a text without rows.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"an empty file", QByteArray()},
        {"the header alone", Cp932::encode(QStringLiteral("\"種別\",\"X\",\"Y\"\r\n")).value()},
        {"an advance and the header", Cp932::encode(QStringLiteral("文字幅=640\r\n\"種別\",\"X\",\"Y\"\r\n")).value()},
        {"a utf-16 mark alone", QByteArray("\xFF\xFE")},
        {"blank lines", QByteArray("\r\n\r\n")},
    };
    QString chosen;
    const auto dialog = answerFileDialogs(chosen);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        chosen = write(QStringLiteral("none.csv"), c.bytes);
        main().RunCommand(32879);
        EXPECT_TRUE(ShownOnce(0, QStringLiteral("ファイルに読み込める行がありません。")));
        EXPECT_EQ(m_doc->m_CharData[glyph].m_Outline, outline);
        EXPECT_EQ(m_doc->GetAdvanceWidth(glyph), advance);
        EXPECT_EQ(snapshots(glyph).size(), steps);
    }
}

TEST_F(GlyphFileCommands, DroppedCsvAndMetafileFilesAreImported)
{
    const uint16_t glyph = uint16_t(view()->m_nGlyph);
    const size_t before = m_doc->m_CharData[glyph].m_Outline.size();
    QFile rectangle(QStringLiteral(KIVREL_FIXTURE_DIR "/../formats/metafiles/rectangle.emf"));
    ASSERT_TRUE(rectangle.open(QIODevice::ReadOnly));
    const QString emf = write(QStringLiteral("drop.emf"), rectangle.readAll());
    main().OpenDroppedFiles({write(QStringLiteral("drop.csv"), kTriangleCsv), emf});
    settle();
    // Both files go to the glyph shown, whatever their names: three points from the triangle and
    // four from the rectangle.
    EXPECT_EQ(m_doc->m_CharData[glyph].m_Outline.size(), before + 3 + 4);
}

TEST_F(GlyphFileCommands, AGlyphCopiedInTheViewConvertsBackToItsContoursScaledToTheEm)
{
    const uint16_t glyph = uint16_t(view()->m_nGlyph);
    // A reference, because the selection set below must reach the document's own glyph before the
    // copy.
    std::vector<CGlyphPoint>& outline = m_doc->m_CharData[glyph].m_Outline;
    ASSERT_GE(outline.size(), 3u);
    // Every point is selected so that the copy takes the whole glyph.
    for (CGlyphPoint& p : outline)
        p.flags |= PointFlag::Selected;
    main().RunCommand(57634);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    const QByteArray emf = data->data(QStringLiteral("image/emf"));
    ASSERT_FALSE(emf.isEmpty());

    std::vector<CGlyphPoint> pasted;
    ASSERT_TRUE(ConvertEmfToOutline(BytesOf(emf), m_doc->m_Ascent, m_doc->m_Descent, 0, pasted));
    int minX = outline[0].x, minY = outline[0].y, maxY = outline[0].y;
    for (const CGlyphPoint& p : outline) {
        minX = std::min<int>(minX, p.x);
        minY = std::min<int>(minY, p.y);
        maxY = std::max<int>(maxY, p.y);
    }
    // The copy is stretched until the glyph's height fills the em. With ascent 880, descent 120
    // and a glyph from y -50 to 450, the scale is 1000 / 500 = 2.
    const double scale = double(m_doc->m_Ascent + m_doc->m_Descent) / (maxY - minY);
    ASSERT_EQ(pasted.size(), outline.size());
    for (size_t i = 0; i < outline.size(); ++i) {
        EXPECT_NEAR(pasted[i].x, (outline[i].x - minX) * scale, 1.0) << i;
        // The lowest point lands on minus the descent and the highest on the ascent: with the
        // numbers above, 450 becomes (450 + 50) * 2 - 120 = 880. The tolerance of one unit leaves
        // room for rounding to whole coordinates.
        EXPECT_NEAR(pasted[i].y, (outline[i].y - minY) * scale - m_doc->m_Descent, 1.0) << i;
        // Compares the on-curve, first and last bits, leaving out the selection set for the copy.
        EXPECT_EQ(pasted[i].flags & 0x0301, outline[i].flags & 0x0301) << i;
    }
}

} // namespace
