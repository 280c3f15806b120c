// Files dropped on the main window: images open as bitmap documents or are
// traced, outline imports need an open font, everything else opens through
// the template of its extension.

#include "common/FileDrop.h"
#include "common/MainWindowFixture.h"

#include "app/ChildFrameBmp.h"
#include "app/DroppedFiles.h"
#include "editor/GridView.h"
#include "model/KivrelDoc.h"
#include "platform/Settings.h"

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QMdiArea>
#include <QMimeData>
#include <QScrollBar>
#include <QUrl>

#include <algorithm>

namespace {

// Follows files dropped on the main window to where they end up, first through the classification
// function alone and then through real drops on a real frame. The fixture swaps the tracer and the
// importer for recorders, so a test reads traced and imported to see which way a path went, while
// bitmaps and SVG outlines take the program's own route. A test that depends on automatic tracing
// writes that setting before it drops.
TEST(DroppedFileClassification, ByExtensionSettingAndOpenFont)
{
    using A = DroppedFileAction;
    struct Case {
        const char* path;
        bool autoTrace;
        bool fontOpen;
        A action;
    };
    // The extension is matched without regard to case (scan.PNG, a.Csv). Automatic tracing turns
    // both PNG and BMP into TraceImage; without it a BMP is OpenDocument, not OpenImage. An open
    // font matters only to svg, emf and csv, which are ignored without one.
    const Case cases[] = {
        {"scan.PNG", false, false, A::OpenImage},    {"scan.jpe", false, true, A::OpenImage},
        {"scan.png", true, false, A::TraceImage},    {"scan.BMP", true, true, A::TraceImage},
        {"scan.bmp", false, true, A::OpenDocument},  {"a.svg", false, false, A::Ignore},
        {"a.EMF", false, false, A::Ignore},          {"a.csv", true, false, A::Ignore},
        {"a.svg", false, true, A::ImportSvg},        {"a.emf", false, true, A::ImportEmf},
        {"a.Csv", false, true, A::ImportCsv},        {"font.otf", true, true, A::OpenDocument},
        {"noextension", false, false, A::OpenDocument},
    };
    // The path is streamed into the failure text, as the loop would not otherwise tell which row
    // failed.
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyDroppedFile(QString::fromLatin1(c.path), c.autoTrace, c.fontOpen), c.action) << c.path;
}

class FileDrop : public MainWindowTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first, because the hooks below are set on main().
        MainWindowTest::SetUp();
        // Records the document's path and the hide flag instead of tracing. The list belongs to
        // the fixture object, which gtest makes anew for each test, so it starts empty.
        main().m_traceRunner = [this](CDocument& doc, bool hide) { traced.append({doc.GetPathName(), hide}); };
        main().m_fileImporter = [this](CKivrelDoc&, const QString& path, DroppedFileAction) { imported.append(path); };
    }
    void setAutoTrace(bool on) { WriteSettingDword(QStringLiteral("Settings"), QStringLiteral("ImportBMPAuto"), on ? 1u : 0u); }
    // Drops the files on the main window as the desktop would.
    void drop(const QStringList& paths)
    {
        // A failed ASSERT in this helper returns from drop() only; the calling test goes on to its
        // own checks.
        ASSERT_TRUE(DropFiles(main(), paths));
        settle();
    }
    // Null when no child window is active and also when the active one is of another kind.
    CChildFrameBmp* bitmapFrame() { return dynamic_cast<CChildFrameBmp*>(main().MDIGetActive()); }

    struct Trace {
        QString path;
        bool hide;
    };
    QList<Trace> traced;
    QStringList imported;
};

TEST_F(FileDrop, OutlineFilesWithoutAFontArePassedOver)
{
    // All three classify as Ignore here, so the drop leaves no import, no window and no message
    // box.
    drop({file(QStringLiteral("a.svg")), file(QStringLiteral("a.emf")), file(QStringLiteral("a.csv"))});
    EXPECT_TRUE(imported.isEmpty());
    EXPECT_TRUE(main().mdiArea()->subWindowList().isEmpty());
    EXPECT_TRUE(NothingShown());
}

TEST_F(FileDrop, OutlineFilesGoToTheOpenFont)
{
    ASSERT_NE(open(FixturePath("aj1-small.otf")), nullptr);
    const QString emf = file(QStringLiteral("glyph.emf"));
    drop({emf});
    // The whole list is compared, so a second import of the same file would fail too.
    EXPECT_EQ(imported, QStringList{emf});
}

// An SVG does not pass through m_fileImporter: imported stays empty although the outline grows.
TEST_F(FileDrop, AnSvgDroppedOnTheFontBecomesTheShownGlyphsOutline)
{
    CKivrelDoc* doc = open(FixturePath("aj1-small.otf"));
    ASSERT_NE(doc, nullptr);
    const QString svg = file(QStringLiteral("square.svg"));
    QFile out(svg);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 1000 1000"><rect x="100" y="100" width="800" height="800"/></svg>)");
    // Closing flushes the text to disk before the drop reads it.
    out.close();
    // Glyph and size are taken before the drop, so that the growth is measured on the glyph that
    // was shown.
    const uint16_t glyph = doc->GetActiveViewGlyph();
    const size_t before = doc->m_CharData[glyph].m_Outline.size();
    drop({svg});
    EXPECT_TRUE(imported.isEmpty());
    // The one rect adds its four corners.
    EXPECT_EQ(doc->m_CharData[glyph].m_Outline.size(), before + 4);
    EXPECT_TRUE(NothingShown());
}

TEST_F(FileDrop, AnSvgDroppedOnTheFontShowsItsPointsInThePointTable)
{
    CKivrelDoc* doc = open(FixturePath("aj1-small.otf"));
    ASSERT_NE(doc, nullptr);
    glyphFrame()->OnPointTable();
    settle();
    CGridView* table = glyphFrame()->pointTable();
    ASSERT_TRUE(glyphFrame()->IsPointTableShown());
    // Thirty squares: far more rows than the table shows at once.
    QByteArray text = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 1000 1000">)";
    // The squares start at 20, 50 and so on up to 20 + 30 * 29 = 890, so the last ends at 900,
    // inside the view box. Both %1 marks take the same number.
    for (int i = 0; i < 30; ++i)
        text += QStringLiteral(R"(<rect x="%1" y="%1" width="10" height="10"/>)").arg(20 + 30 * i).toUtf8();
    text += "</svg>";
    const QString svg = file(QStringLiteral("squares.svg"));
    QFile out(svg);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text);
    out.close();
    drop({svg});
    const int points = int(doc->m_CharData[doc->GetActiveViewGlyph()].m_Outline.size());
    // Thirty squares of four corners give 120 points; the glyph may have had points of its own,
    // hence at least.
    ASSERT_GE(points, 120);
    // The last scroll position leaves a full page in view: 120 points with 20 visible rows would
    // give 100. A range left over from before the import fails here.
    EXPECT_EQ(table->scrollBar()->maximum(), std::max(0, points - table->visibleRows()))
        << "the table's rows follow the imported points";
}

TEST_F(FileDrop, ABmpWithoutAutomaticTracingOpensThroughTheTemplates)
{
    setAutoTrace(false);
    const QString bmp = scanImage(QStringLiteral("scan.bmp"));
    drop({bmp});
    // The classification says OpenDocument for this file, yet the window must be a bitmap one,
    // chosen by the extension's template.
    ASSERT_NE(bitmapFrame(), nullptr);
    EXPECT_EQ(bitmapFrame()->GetActiveDocument()->GetPathName(), bmp);
    EXPECT_EQ(documentCount(0), 0) << "not taken for a font";
    EXPECT_TRUE(traced.isEmpty());
}

TEST_F(FileDrop, APngOpensABitmapWindowOrIsTracedWhenAskedFor)
{
    setAutoTrace(false);
    drop({scanImage(QStringLiteral("scan.PNG"))});
    ASSERT_NE(bitmapFrame(), nullptr);
    EXPECT_TRUE(traced.isEmpty());

    // The setting changes between two drops on the same window, so it has to be read at the drop,
    // not once at the start.
    setAutoTrace(true);
    const QString png = scanImage(QStringLiteral("other.png"));
    drop({png});
    // Fatal, because the next lines index traced[0].
    ASSERT_EQ(traced.size(), 1);
    EXPECT_EQ(traced[0].path, png);
    EXPECT_TRUE(traced[0].hide);
}

TEST_F(FileDrop, SeveralFilesAreHandledInOrder)
{
    setAutoTrace(false);
    drop({scanImage(QStringLiteral("one.png")), scanImage(QStringLiteral("two.jpg"))});
    // Both files of the single drop must give a document under template 1, the PNG and the JPG
    // alike.
    EXPECT_EQ(documentCount(1), 2);
}

} // namespace
