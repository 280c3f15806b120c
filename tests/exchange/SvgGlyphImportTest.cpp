// SVG files into and out of the glyph of the editing view, on the real main
// frame, child frame and view, offscreen: where the contours land, the
// advance width, the selection, the tool, one undo step; and every refusal
// leaving glyph and history as they were.

#include "app/AppDocumentWindows.h"
#include "app/ChildFrame.h"
#include "app/ChildFramePlacement.h"
#include "app/MainFrame.h"
#include "app/MyApp.h"
#include "editor/KivrelView.h"
#include "exchange/Svg.h"
#include "exchange/SvgExport.h"
#include "exchange/SvgImport.h"
#include "geometry/ContourDirection.h"
#include "model/KivrelDoc.h"
#include "platform/AppFolders.h"
#include "platform/CodeConversion.h"

#include "FontToolsPathData.h"
#include "common/FreeTypeOutline.h"
#include "common/MainWindowFixture.h"
#include "common/RecordingShell.h"
#include "common/TestSupport.h"
#include "common/UnwrittenFifo.h"
#include "sheets/ModalDriver.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// Exercises the SVG commands of the document on a small font opened in the application's real
// windows. A test picks a glyph with show(), writes a drawing into the fixture's folder and
// imports it, then compares outline, advance width, tool, undo count and recorded messages with
// their state before. Export is checked by its text and by reading it back, through the document,
// through the menu commands and, for the whole font, directly through the converter. Imports act
// on the glyph the view currently shows, so show() has to come first.
const QString kReadFailed = QStringLiteral("ファイルの読み込みに失敗しました。");

// Helpers around the glyph in the view. They ask the view for its index on each call, so they
// follow a later show() without being told.
class SvgGlyphImport : public SmallFontOnFrameTest {
protected:
    int glyph() { return view()->m_nGlyph; }
    CCharData& shown() { return m_doc->m_CharData[size_t(glyph())]; }
    void show(uint32_t unicode)
    {
        // Goes from a Unicode value to a glyph index and lets the view switch to it. A failed
        // ASSERT leaves only this helper, not the calling test.
        const uint16_t g = m_doc->GetGlyphIndex(unicode, 0, CodeKind::Unicode, 0);
        ASSERT_TRUE(m_doc->ShowGlyph({0, 0, 0, 0, g}));
        // Lets events that the switch has queued run before the test looks at the view.
        QCoreApplication::processEvents();
    }
    // Snapshots of the shown glyph only; tests take the number before an action and compare it
    // afterwards.
    size_t undoSteps() { return m_doc->m_CharDataUndoRedo[size_t(glyph())].m_Snapshots.size(); }
    QString write(const QString& name, const QByteArray& bytes)
    {
        // The local QFile is closed on return, so the bytes are on disk before the importer opens
        // the path.
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }
};

// Strips what the import adds (selection, smooth marks) so that outlines compare by shape.
std::vector<CGlyphPoint> Shape(std::vector<CGlyphPoint> outline)
{
    // Works on a copy, so the caller's outline keeps its marks. Coordinates, point order and start
    // points still count in a comparison.
    for (CGlyphPoint& p : outline)
        p.flags &= PointFlag::OnCurve | PointFlag::ContourStart | PointFlag::ContourEnd;
    return outline;
}

const QByteArray kImportRectSvg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 1000 1000\">"
                            "<rect x=\"100\" y=\"100\" width=\"800\" height=\"800\"/></svg>";

TEST_F(SvgGlyphImport, TheRectangleIsAppendedSelectedWithTheDrawingsAdvanceAndOneUndoStep)
{
    show(0x3042);
    // Ascent and descent add up to 1000, the height of the drawing, so the scale is 1 and the
    // expected coordinates below can be read straight from the SVG.
    ASSERT_EQ(m_doc->m_Ascent, 880);
    ASSERT_EQ(m_doc->m_Descent, 120);
    std::vector<CGlyphPoint> before = shown().m_Outline;
    ASSERT_FALSE(before.empty());
    const uint16_t advanceBefore = m_doc->GetAdvanceWidth(uint16_t(glyph()));
    // An old point is selected beforehand; the count of four below then shows that the import
    // dropped the earlier selection and marked only its own points.
    before.front().flags |= PointFlag::Selected;
    shown().m_Outline.front().flags |= PointFlag::Selected;
    // Set to another tool than the one expected afterwards, so that the change to Select can be
    // seen.
    shown().m_Edit.Write().m_Tool = GlyphTool::Pen;
    const size_t steps = undoSteps();

    EXPECT_TRUE(m_doc->ImportSvgFile(write("rect.svg", kImportRectSvg), true));
    EXPECT_TRUE(NothingShown());
    const std::vector<CGlyphPoint>& outline = shown().m_Outline;
    ASSERT_EQ(outline.size(), before.size() + 4);
    int selected = 0;
    for (size_t i = 0; i < outline.size(); ++i)
        selected += outline[i].HasFlag(PointFlag::Selected) ? 1 : 0;
    EXPECT_EQ(selected, 4);
    std::vector<std::pair<int, int>> corners;
    for (size_t i = before.size(); i < outline.size(); ++i)
        corners.emplace_back(outline[i].x, outline[i].y);
    // Sorted because the start corner and the direction of the new contour are not what this test
    // is about.
    std::sort(corners.begin(), corners.end());
    // The drawing's top lies at the ascent and y is turned over: 880 - 100 = 780 and 880 - 900 =
    // -20.
    EXPECT_EQ(corners, (std::vector<std::pair<int, int>> {{100, -20}, {100, 780}, {900, -20}, {900, 780}}));
    // The width is kept both by the document and in the glyph's own data, and the two must agree.
    EXPECT_EQ(m_doc->GetAdvanceWidth(uint16_t(glyph())), 1000);
    EXPECT_EQ(shown().m_AdvanceWidth, 1000);
    EXPECT_EQ(shown().m_Edit->m_Tool, GlyphTool::Select);
    EXPECT_EQ(shown().m_Edit->m_bStartNewContour, 1);
    EXPECT_EQ(shown().m_bModified, 1);
    EXPECT_NE(shown().m_Edit->m_bSelection, 0);
    EXPECT_TRUE(m_doc->IsModified());
    EXPECT_EQ(undoSteps(), steps + 1);

    // Undo gives back the glyph as it was.
    ASSERT_TRUE(m_doc->UndoGlyph(glyph()));
    EXPECT_EQ(shown().m_Outline.size(), before.size());
    EXPECT_EQ(m_doc->GetAdvanceWidth(uint16_t(glyph())), advanceBefore);
}

TEST_F(SvgGlyphImport, TheImportCommandAndTheSettingsShapeTheResult)
{
    show(0x3042);
    // A fixed-width glyph keeps its advance.
    shown().m_Outline.clear();
    shown().m_Flags |= CharFlag::FixedWidth;
    const uint16_t advance = m_doc->GetAdvanceWidth(uint16_t(glyph()));
    // At height 1000 the scale is 1, so this drawing asks for an advance of 500, which the
    // fixed-width flag must override at first.
    const QString wide = write("wide.svg", "<svg viewBox=\"0 0 500 1000\"><rect width=\"100\" height=\"100\"/></svg>");
    ASSERT_TRUE(m_doc->ImportSvgFile(wide, true));
    EXPECT_EQ(m_doc->GetAdvanceWidth(uint16_t(glyph())), advance);
    // The same file is imported again without the flag, and now its width of 500 is taken over.
    shown().m_Flags &= ~CharFlag::FixedWidth;

    // With "bAutoOnRetouchRotate" the import ends with the rotate box.
    m_doc->m_Settings.bAutoOnRetouchRotate = 1;
    ASSERT_TRUE(m_doc->ImportSvgFile(wide, true));
    EXPECT_EQ(shown().m_Edit->m_Tool, GlyphTool::RotateSkewBox);
    EXPECT_EQ(m_doc->GetAdvanceWidth(uint16_t(glyph())), 500);
    m_doc->m_Settings.bAutoOnRetouchRotate = 0;

    // A drawing with nothing to import changes nothing, its width included.
    recorder().clear();
    const size_t steps = undoSteps();
    // This drawing's width of 700 differs from the current 500, so a width applied before the
    // check for shapes would show.
    EXPECT_FALSE(m_doc->ImportSvgFile(write("empty.svg", "<svg viewBox=\"0 0 700 1000\"/>"), true));
    EXPECT_EQ(recorder().messages().size(), 1u);
    EXPECT_EQ(m_doc->GetAdvanceWidth(uint16_t(glyph())), 500);
    EXPECT_EQ(undoSteps(), steps);
}

TEST_F(SvgGlyphImport, BadFilesAreRefusedWithOneMessageAndChangeNothing)
{
    show(0x3042);
    // Holds valid path data on purpose: if the external entity below were resolved, the import
    // would find a triangle and succeed.
    const QString secret = write("secret.txt", "M0 0 L500 0 L500 500 z");
    // Each entity repeats the one before it many times, so expanding the last one multiplies the
    // text at every level. The document must be refused instead of being expanded into the path.
    const QByteArray laughs = "<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">"
                              "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                              "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
                              "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>"
                              "<svg viewBox=\"0 0 1000 1000\"><path d=\"M0 0 L5 0 L5 5z &d;\"/></svg>";
    const QByteArray external = "<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY x SYSTEM \"file://" +
                                secret.toUtf8() + "\">]><svg viewBox=\"0 0 1000 1000\"><path d=\"&x;\"/></svg>";
    // Past a limit of the import, the message names the limit.
    QByteArray deep = "<svg viewBox=\"0 0 1000 1000\">";
    // 300 nested groups exceed the 256 levels that the expected message names.
    for (int i = 0; i < 300; ++i)
        deep += "<g transform=\"translate(1 0)\">";
    deep += "<rect width=\"5\" height=\"5\"/>";
    for (int i = 0; i < 300; ++i)
        deep += "</g>";
    deep += "</svg>";
    QByteArray many = "<svg viewBox=\"0 0 1000 1000\"><polyline points=\"";
    // One coordinate pair per step makes 270000 points, just past the limit of 262144; the modulo
    // keeps the x values themselves within range, so the count alone is the reason.
    for (int i = 0; i < 270000; ++i)
        many += QByteArray::number(i % 1000) + " 5 ";
    many += "\"/></svg>";
    // The numbers behind two cases: in far.svg a height of 10 is stretched to 1000, so x = 5000
    // becomes 500000, beyond 32767. In wide.svg the scale is 1 and the width of 70000 is beyond
    // 65535. The file flat.svg has a width only, which leaves no height to derive a scale from.
    const struct {
        QString file;
        QString message;
    } cases[] = {
        {write("malformed.svg", "<svg viewBox=\"0 0 1000 1000\"><rect width=\"5\" height=\"5\"></svg>"), kReadFailed},
        {m_dir.filePath(QStringLiteral("missing.svg")),
         QStringLiteral("ファイル%1のオープンに失敗しました。\n原因：ファイルが見つからない").arg(m_dir.filePath(QStringLiteral("missing.svg")))},
        {write("flat.svg", "<svg width=\"1000\"><rect width=\"5\" height=\"5\"/></svg>"),
         QStringLiteral("SVGファイルに図形の高さ (svg 要素の viewBox 属性または height 属性) がないため、取り込めません。")},
        {write("laughs.svg", laughs), kReadFailed},
        {write("external.svg", external), kReadFailed},
        {write("far.svg", "<svg viewBox=\"0 0 10 10\"><rect width=\"5000\" height=\"5\"/></svg>"),
         QStringLiteral("図形が座標の範囲 (-32768～32767) を超えるため、取り込めません。")},
        {write("wide.svg", "<svg viewBox=\"0 0 70000 1000\"><rect width=\"5\" height=\"5\"/></svg>"),
         QStringLiteral("図形の幅が文字幅の範囲 (0～65535) を超えるため、取り込めません。")},
        {write("deep.svg", deep),
         QStringLiteral("SVGファイルの要素の入れ子が深すぎるため、取り込めません。入れ子は 256 段までです。")},
        {write("many.svg", many),
         QStringLiteral("図形の点が多すぎるため、取り込めません。取り込める点は 262144 個までです。")},
    };
    const std::vector<CGlyphPoint> before = shown().m_Outline;
    const uint16_t advance = m_doc->GetAdvanceWidth(uint16_t(glyph()));
    const size_t steps = undoSteps();
    for (const auto& [file, message] : cases) {
        EXPECT_FALSE(m_doc->ImportSvgFile(file, true)) << file.toStdString();
        EXPECT_TRUE(ShownOnce(0, message)) << file.toStdString();
        // The second argument decides whether a refusal is reported; the result stays false either
        // way.
        EXPECT_FALSE(m_doc->ImportSvgFile(file, false)) << file.toStdString();
        EXPECT_TRUE(NothingShown()) << file.toStdString();
    }
    // Compared once after the loop: a change made by any one of the files would still be visible
    // here.
    EXPECT_EQ(shown().m_Outline, before);
    EXPECT_EQ(m_doc->GetAdvanceWidth(uint16_t(glyph())), advance);
    EXPECT_EQ(undoSteps(), steps);
}

// A value no drawing can use is named in the message: the element, the
// attribute and, where it is one value, the value as written.
TEST_F(SvgGlyphImport, UnusableValuesAreRefusedNamingTheElementAndAttribute)
{
    show(0x3042);
    // These documents carry no xmlns, so the reader also has to accept elements outside the SVG
    // namespace.
    const auto svg = [](const char* attributes, const char* body) {
        return QByteArray("<svg ") + attributes + ">" + body + "</svg>";
    };
    const char* const rect = "<rect width=\"5\" height=\"5\"/>";
    const char* const box = "viewBox=\"0 0 1000 1000\"";
    // The value is filled in as it was written, so the message shows the user the very text to
    // look for in the file.
    const QString badViewBox = QStringLiteral("SVGファイルの <svg> 要素の viewBox 属性 \"%1\" が正しくないため、取り込めません。"
                                              "viewBox には 4 つの数値を指定し、幅と高さは 0 より大きくしてください。");
    const QString flattening = QStringLiteral("SVGファイルの <%1> 要素の transform 属性 \"%2\" は図形をつぶすか"
                                              "有限の数値にならない変換のため、取り込めません。");
    const QString tooLarge = QStringLiteral("SVGファイルの <%1> 要素の %2 属性の数値が大きすぎて座標にならないため、取り込めません。");
    // Three ways to leave the range of a double, which ends near 1.8e308: 1e400 cannot be held at
    // all, 1e308 plus a relative 1e308 overflows while adding up, and 1e308 scaled by 10 overflows
    // in the transform, which is then the attribute named. The matrix (1 2 2 4) has determinant 1
    // * 4 - 2 * 2 = 0, and the message names the group that carries it, not the rectangle inside.
    const struct {
        const char* name;
        QByteArray bytes;
        QString message;
    } cases[] = {
        {"zero-box", svg("viewBox=\"0 0 0 0\"", rect), badViewBox.arg(QStringLiteral("0 0 0 0"))},
        {"flat-box", svg("viewBox=\"0 0 1000 0\"", rect), badViewBox.arg(QStringLiteral("0 0 1000 0"))},
        {"short-box", svg("viewBox=\"0 0 1000\"", rect), badViewBox.arg(QStringLiteral("0 0 1000"))},
        {"huge-box", svg("viewBox=\"0 0 1e308 1e308\"", rect), badViewBox.arg(QStringLiteral("0 0 1e308 1e308"))},
        {"zero-height", svg("width=\"10\" height=\"0\"", rect),
         QStringLiteral("SVGファイルの <svg> 要素の height 属性 \"0\" が正しい長さではないため、取り込めません。")},
        {"negative-width", svg("width=\"-10\" height=\"10\"", rect),
         QStringLiteral("SVGファイルの <svg> 要素の width 属性 \"-10\" が正しい長さではないため、取り込めません。")},
        {"scale-0", svg(box, "<rect width=\"5\" height=\"5\" transform=\"scale(0)\"/>"),
         flattening.arg(QStringLiteral("rect"), QStringLiteral("scale(0)"))},
        {"rank-1", svg(box, "<g transform=\"matrix(1 2 2 4 0 0)\"><rect width=\"5\" height=\"5\"/></g>"),
         flattening.arg(QStringLiteral("g"), QStringLiteral("matrix(1 2 2 4 0 0)"))},
        {"huge-path", svg(box, "<path d=\"M0 0 L1e400 0 L5 5z\"/>"), tooLarge.arg(QStringLiteral("path"), QStringLiteral("d"))},
        {"summed-path", svg(box, "<path d=\"M1e308 0 l1e308 0 l0 5z\"/>"),
         tooLarge.arg(QStringLiteral("path"), QStringLiteral("d"))},
        {"huge-rect", svg(box, "<rect x=\"1e400\" width=\"5\" height=\"5\"/>"),
         tooLarge.arg(QStringLiteral("rect"), QStringLiteral("x"))},
        {"huge-points", svg(box, "<polygon points=\"0 0 1e999 0 5 5\"/>"),
         tooLarge.arg(QStringLiteral("polygon"), QStringLiteral("points"))},
        {"scaled-past", svg(box, "<path d=\"M1e308 0 L0 5 L5 5z\" transform=\"scale(10)\"/>"),
         tooLarge.arg(QStringLiteral("path"), QStringLiteral("transform"))},
    };
    const std::vector<CGlyphPoint> before = shown().m_Outline;
    const size_t steps = undoSteps();
    for (const auto& c : cases) {
        // Adds the case's name to a failure, since the expected messages alone look much alike.
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(m_doc->ImportSvgFile(write(QString::fromLatin1(c.name) + QStringLiteral(".svg"), c.bytes), true));
        EXPECT_TRUE(ShownOnce(0, c.message));
    }
    EXPECT_EQ(shown().m_Outline, before);
    EXPECT_EQ(undoSteps(), steps);
}

// From File > Import: a refused drawing is told in an error box, as every
// other failed file is.
TEST_F(SvgGlyphImport, ARefusalChosenFromTheMenuCarriesTheErrorIcon)
{
    show(0x3042);
    const QString flat = write("flat.svg", "<svg width=\"1000\"><rect width=\"5\" height=\"5\"/></svg>");
    const QString malformed = write("malformed.svg", "<svg><rect></svg>");
    for (const QString& path : {flat, malformed}) {
        // Arranged before the menu item is chosen, because the dialog opens in the course of that
        // command. The path is captured by value so that the callback does not depend on the loop
        // variable.
        WhenModal([path](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            AcceptFileDialogWith(dialog, path);
        });
        // Cleared in each round, so the count of one message covers just the file at hand.
        recorder().clear();
        ASSERT_TRUE(chooseMenuItem({QStringLiteral("ファイル(&F)"), QStringLiteral("インポート(&I)"),
                                    QStringLiteral("SVGファイル(&V)...")}));
        ASSERT_EQ(recorder().messages().size(), 1u) << path.toStdString();
        // The type is compared as a whole: an OK button and the error icon, and nothing else.
        EXPECT_EQ(recorder().last().type, unsigned(MB_OK | MB_ICONERROR)) << path.toStdString();
    }
}

// A named pipe under an SVG name is refused at once: nothing writes to it.
TEST_F(SvgGlyphImport, APipeIsRefusedWithoutWaitingForAWriter)
{
    show(0x3042);
    // Opening a named pipe for reading normally blocks until some process opens it for writing, so
    // the import has to turn the file down by its kind.
    UnwrittenFifo fifo(m_dir.filePath(QStringLiteral("pipe.svg")));
    ASSERT_TRUE(fifo.Made());
    EXPECT_FALSE(m_doc->ImportSvgFile(fifo.Path(), true));
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("ファイル%1のオープンに失敗しました。\n原因：通常のファイルではない (名前付きパイプやデバイスなど)")
                                 .arg(fifo.Path())));
    EXPECT_FALSE(fifo.Released()) << "the import waited for a writer";
}

TEST_F(SvgGlyphImport, WithoutAnEditingViewTheImportAnswersFalseSilently)
{
    // A document created on its own has no view and therefore no glyph to act on. Messages are
    // asked for in both calls and still none may appear.
    CKivrelDoc detached;
    EXPECT_FALSE(detached.ImportSvgFile(write("rect.svg", kImportRectSvg), true));
    EXPECT_FALSE(detached.ExportSvgFile(m_dir.filePath(QStringLiteral("out.svg")), true));
    EXPECT_TRUE(NothingShown());
    // The refused export must not leave an empty file behind either.
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("out.svg"))));
}

TEST_F(SvgGlyphImport, ExportWritesTheShownGlyphAndReportsAFileThatCannotBeCreated)
{
    show(0x3042);
    // A closed square with plain coordinates, so that the path text expected below can be worked
    // out by hand.
    shown().m_Outline = {{0, 0, 0x101}, {500, 0, 1}, {500, 500, 1}, {0, 500, 0x201}};
    m_doc->SetAdvanceWidth(uint16_t(glyph()), 1000);
    const QString path = m_dir.filePath(QStringLiteral("square.svg"));
    ASSERT_TRUE(m_doc->ExportSvgFile(path, true));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(bytes, MakeSvgFileText(shown().m_Outline, 1000, 880, 120));
    // The y axis is turned over at the ascent: 880 - 0 = 880 and 880 - 500 = 380.
    EXPECT_TRUE(bytes.contains("d=\"M0,880 L500,880 L500,380 L0,380 z \""));
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));

    // The parent folder does not exist, so creating the file fails whatever the user's rights are.
    const QString nowhere = m_dir.filePath(QStringLiteral("no/such/folder/x.svg"));
    EXPECT_FALSE(m_doc->ExportSvgFile(nowhere, true));
    ASSERT_EQ(recorder().messages().size(), 1u);
    recorder().clear();
    EXPECT_FALSE(m_doc->ExportSvgFile(nowhere, false));
    EXPECT_TRUE(NothingShown());
}

TEST_F(SvgGlyphImport, FontToolsDrawingsOfNotoGlyphsSaveAsTheGlyphsFreeTypeReadsFromNoto)
{
    const QString noto = QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");
    const QList<uint32_t> codes = {0x3042, 0x6C38, 0x9B31, 'B'};
    const QList<QByteArray> paths = FontToolsPathData(noto, codes);
    // The paths are matched to the codes by position, so the counts have to agree before the loop
    // indexes both lists.
    ASSERT_EQ(paths.size(), codes.size());
    const FreeTypeOutlineFace source = FreeTypeOutlineFace::FromFile(noto, 0);
    // Noto and the fixture share ascent 880 and descent 120: the scale is 1.
    const QList<uint32_t> targets = {0x3042, 0x3044, 0x3046, 0x3048};
    std::vector<int> glyphs;
    for (qsizetype i = 0; i < codes.size(); ++i) {
        show(targets[i]);
        // An import appends, so the slot is emptied first to hold nothing but the drawing.
        shown().m_Outline.clear();
        ASSERT_TRUE(m_doc->ImportSvgFile(write(QStringLiteral("ft%1.svg").arg(i), FontToolsDrawing(paths[i])), true));
        // The saved font is read by glyph index, not by character, so the index of the filled slot
        // is remembered.
        glyphs.push_back(glyph());
    }
    const QString saved = m_dir.filePath(QStringLiteral("saved.otf"));
    ASSERT_TRUE(m_doc->WriteFontFile(saved));
    const FreeTypeOutlineFace reread = FreeTypeOutlineFace::FromFile(saved, 0);
    for (qsizetype i = 0; i < codes.size(); ++i) {
        auto expected = source.ClosedOutline(source.GlyphOf(codes[i]));
        auto got = reread.ClosedOutline(glyphs[size_t(i)]);
        ASSERT_TRUE(expected && got);
        // Both outlines get the same treatment of contour directions, so a contour turned round by
        // the import does not count as a difference.
        FixContourDirections(*expected);
        FixContourDirections(*got);
        EXPECT_EQ(Shape(*got), Shape(*expected)) << "U+" << std::hex << codes[i];
    }
}

// The file dialogs answer with scripted paths.
class ScriptedSvgPaths : public CAppDocumentWindows {
public:
    // Answers with whatever the test last put into the field, so one installed object serves for
    // export, import and cancel.
    QString AskSvgImportPath(QWidget*) override { return importPath; }
    QString AskSvgExportPath(QWidget*) override { return exportPath; }
    QString importPath;
    QString exportPath;
};

TEST_F(SvgGlyphImport, TheFileCommandsExportAndImportThroughTheirDialogs)
{
    show(0x3042);
    const std::vector<CGlyphPoint> original = shown().m_Outline;
    ScriptedSvgPaths windows;
    // Hands back the object that was in place, which is needed to restore it at the end.
    CDocumentWindows* previous = InstallDocumentWindows(&windows);
    windows.exportPath = m_dir.filePath(QStringLiteral("command.svg"));
    // Takes the path from AskSvgExportPath, which is why the file is expected there right
    // afterwards.
    m_app->GetMainFrame()->RunCommand(33068);
    EXPECT_TRUE(QFileInfo::exists(windows.exportPath));
    // Emptied so that the size after the import is that of the exported glyph; otherwise the
    // imported points would be added to the old ones.
    shown().m_Outline.clear();
    windows.importPath = windows.exportPath;
    m_app->GetMainFrame()->RunCommand(33067);
    EXPECT_EQ(shown().m_Outline.size(), original.size());
    // A cancelled dialog does nothing.
    windows.importPath.clear();
    m_app->GetMainFrame()->RunCommand(33067);
    EXPECT_EQ(shown().m_Outline.size(), original.size());
    EXPECT_TRUE(NothingShown());
    // Restored while `windows` still exists, because the installed pointer refers to this local
    // object.
    InstallDocumentWindows(previous);
}

TEST_F(SvgGlyphImport, EveryGlyphOfTheFontComesBackFromItsExportedFile)
{
    int compared = 0;
    FontFileView file; // one mapping for the whole font, not one per glyph
    for (size_t g = 0; g < m_doc->m_CharData.size(); ++g) {
        // Glyphs without points are passed over: their drawings would contain no shape to compare.
        if (!m_doc->LoadGlyph(uint16_t(g), &file) || m_doc->m_CharData[g].m_Outline.empty())
            continue;
        const std::vector<CGlyphPoint>& outline = m_doc->m_CharData[g].m_Outline;
        const uint16_t advance = m_doc->GetAdvanceWidth(uint16_t(g));
        CSVG svg;
        // The export text goes straight into the reader, without a file or a view, which makes a
        // run over the whole font practical.
        ASSERT_TRUE(svg.ReadDocument(MakeSvgFileText(outline, advance, m_doc->m_Ascent, m_doc->m_Descent)));
        auto imported = ConvertSvgDrawing(svg.Figures(), svg.Width(), svg.Height(), m_doc->m_Ascent,
                                          m_doc->m_Descent);
        ASSERT_TRUE(imported) << g;
        // Only the imported side is corrected. Equality therefore also says that the font's own
        // outlines already have the directions which FixContourDirections gives.
        FixContourDirections(imported->points);
        EXPECT_EQ(Shape(imported->points), Shape(outline)) << "glyph " << g;
        // The width travels through the drawing's size and has to come back as the same whole
        // number.
        EXPECT_EQ(imported->advanceWidth, advance) << "glyph " << g;
        ++compared;
    }
    // Guards against a pass in which the loop skipped every glyph.
    EXPECT_GT(compared, 0);
}

TEST_F(SvgGlyphImport, AnExportedGlyphImportedIntoAnEmptyGlyphThroughTheViewIsTheSame)
{
    show(0x3042);
    const std::vector<CGlyphPoint> original = shown().m_Outline;
    ASSERT_FALSE(original.empty());
    const uint16_t advance = m_doc->GetAdvanceWidth(uint16_t(glyph()));
    const QString path = m_dir.filePath(QStringLiteral("a.svg"));
    ASSERT_TRUE(m_doc->ExportSvgFile(path, true));
    // Another glyph is the target, so neither the outline nor the advance can be left over from
    // the source.
    show(0x6C38);
    shown().m_Outline.clear();
    ASSERT_TRUE(m_doc->ImportSvgFile(path, true));
    // Selection and smooth marks added by the import are masked out; points, their order and the
    // contour limits have to match exactly.
    EXPECT_EQ(Shape(shown().m_Outline), Shape(original));
    EXPECT_EQ(m_doc->GetAdvanceWidth(uint16_t(glyph())), advance);
}

} // namespace
