// The bitmap window's paint view as a user meets it: a PNG opened as a
// bitmap document, the mouse on the real view at every magnification, the
// tools giving the rasteriser's pixels, the right button drawing white, one
// undo step per stroke, and the view's geometry, cursors and menus.

#include "common/MainWindowFixture.h"
#include "BitmapRows.h"

#include "app/ChildFrameBmp.h"
#include "app/MeterStatusBar.h"
#include "app/MainFrameBars.h"
#include "bitmap/FontBitmapDoc.h"
#include "bitmap/FontBitmapView.h"
#include "bitmap/MonoRaster.h"

#include <QAbstractScrollArea>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Magnifications in percent, in the order of the zoom combo: 400 is entry 0 and 25 is entry 6. A
// third is the whole number 33, so a 100 pixel image is drawn 33 wide, not 33.3.
constexpr int kZooms[] = {400, 300, 200, 100, 50, 33, 25};

// A white image of the opened picture's kind (1 bit, entry 0 dark).
CDib WhiteLike(const CDib& image, int width = 0, int height = 0)
{
    // Starting from a copy keeps the depth and colour table of the opened picture, so its rows can
    // be compared with the document's.
    CDib white(image);
    // The height counts only when a width is given as well; with a width of 0 the image keeps its
    // size.
    if (width > 0)
        white.ResizeCanvas(width, height);
    MonoRaster raster(white);
    raster.SetWhite(true);
    // The far corner lies one past the last pixel. For a 60 by 40 image it is (60, 40), which
    // covers columns 0 to 59 and rows 0 to 39.
    raster.Rectangle({0, 0}, {white.Width(), white.Height()}, 1, ShapeFill::White);
    return white;
}

// The helpers send their input through the view's own mapping, in logical points. These are screen
// pixels at the current zoom, counted from the image's lower left corner with y going up. At 400
// percent the point (40, 40) is image pixel (10, 10). The three pointers are null until
// openBlank() succeeds, so each test that uses them asserts on it first.
class BitmapPaintView : public MainWindowTest {
protected:
    // A white PNG of that size, opened as a bitmap document.
    bool openBlank(int width = 60, int height = 40)
    {
        QImage white(width, height, QImage::Format_RGB32);
        white.fill(Qt::white);
        const QString path = m_dir.filePath(QStringLiteral("blank.png"));
        if (!white.save(path, "PNG") || !main().OpenBitmapDocument(path))
            return false;
        settle();
        // A missing frame leaves the view null, and a missing view leaves the document null, so
        // the one test at the end covers the whole chain.
        frame = dynamic_cast<CChildFrameBmp*>(main().MDIGetActive());
        view = frame ? frame->bitmapView() : nullptr;
        doc = view ? view->GetDocument() : nullptr;
        return doc != nullptr;
    }
    // Setting the index in code does not emit activated(), which Qt keeps for a user's choice, so
    // it is emitted by hand. The assertion leaves only this helper when it fails; the calling test
    // carries on.
    void setZoom(int zoom)
    {
        frame->zoomCombo()->setCurrentIndex(EntryOfZoom(zoom));
        emit frame->zoomCombo()->activated(EntryOfZoom(zoom));
        ASSERT_EQ(view->m_nZoom, zoom);
    }
    void tool(unsigned command) { frame->OnCmdMsg(command, CmdCode::Command, nullptr); }
    QPoint at(QPoint logical) const { return view->DevicePointOf(logical); }
    QPoint pixelOf(QPoint logical) const { return view->Mapping().PixelOf(logical); }
    void press(QPoint logical, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = {})
    {
        QTest::mousePress(view->canvas(), button, mods, at(logical));
    }
    // The event is built by hand because QTest::mouseMove takes no modifiers. It reports no held
    // button even in the middle of a drag, so the view has to remember from the press that a
    // stroke is under way.
    void move(QPoint logical, Qt::KeyboardModifiers mods = {})
    {
        QMouseEvent event(QEvent::MouseMove, QPointF(at(logical)), view->canvas()->mapToGlobal(QPointF(at(logical))),
                          Qt::NoButton, Qt::NoButton, mods);
        QApplication::sendEvent(view->canvas(), &event);
    }
    void release(QPoint logical, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = {})
    {
        QTest::mouseRelease(view->canvas(), button, mods, at(logical));
    }
    // Goes by way of the midpoint, so a freehand tool draws two segments. Expected images must use
    // the same (from + to) / 2, because QPoint rounds it: (6, 5) to (41, 26) passes through (24,
    // 16).
    void drag(QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = {})
    {
        press(from, button, mods);
        move((from + to) / 2, mods);
        move(to, mods);
        release(to, button, mods);
    }
    // Resetting the history leaves a count of 1, the blank image itself. One finished stroke
    // therefore makes the count 2.
    void blankImage()
    {
        doc->m_dib = WhiteLike(doc->m_dib);
        doc->m_undo.Reset(doc->m_dib);
    }
    // The document's image after drawing `expected` on a blank one.
    ::testing::AssertionResult showsRaster(const std::function<void(MonoRaster&)>& expected) const
    {
        // The reference is made from the document's image, so both have the same number of rows
        // and the failure text below can index them together.
        CDib reference = WhiteLike(doc->m_dib);
        MonoRaster raster(reference);
        expected(raster);
        if (Rows(reference) == Rows(doc->m_dib))
            return ::testing::AssertionSuccess();
        std::string text = "\nexpected / drawn:\n";
        const auto want = Rows(reference), got = Rows(doc->m_dib);
        // Lists the last row first. The test comes before the decrement because size_t is unsigned
        // and would wrap below zero.
        for (size_t i = want.size(); i-- > 0;)
            text += want[i] + "  " + got[i] + "\n";
        return ::testing::AssertionFailure() << text;
    }

    CChildFrameBmp* frame = nullptr;
    CFontBitmapView* view = nullptr;
    CFontBitmapDoc* doc = nullptr;
};

// Logical points that hit chosen pixels at every zoom: the pixel's start.
QPoint L(int zoom, int x, int y)
{
    // Adding 99 rounds up to the first whole point at or after the pixel's start. At 50 percent
    // pixel 5 starts at 2.5, which gives 3; rounding down would give 2, a point before that pixel.
    return {(x * zoom + 99) / 100, (y * zoom + 99) / 100};
}

TEST_F(BitmapPaintView, EveryToolGivesTheRasterisersPixelsAtEveryZoom)
{
    ASSERT_TRUE(openBlank());
    for (int zoom : kZooms) {
        setZoom(zoom);
        SCOPED_TRACE(zoom);
        const QPoint a = L(zoom, 6, 5), b = L(zoom, 41, 26);
        // The expected pixels come from the view's mapping and not from the numbers above, because
        // below 100 percent several image pixels share one logical point.
        const QPoint pa = pixelOf(a), pb = pixelOf(b);

        // The expected drawing is a function, so it runs on a fresh reference image after the
        // stroke has been made on the real view.
        struct StrokeCase {
            unsigned command;
            Qt::KeyboardModifiers mods;
            std::function<void(MonoRaster&)> expected;
        };
        // The 8 in these calls is the line width in force, since this test leaves the tool options
        // alone. The lambdas refer to points of the current zoom and are used up within the same
        // pass.
        const StrokeCase cases[] = {
            {32945, {}, [&](MonoRaster& r) { r.LineTo(pa, pb, 8); }},
            {32945, Qt::ShiftModifier,
             [&](MonoRaster& r) { r.LineTo(pa, pixelOf(SnapTo45Degrees(a, b)), 8); }},
            {32947, {}, [&](MonoRaster& r) { r.Rectangle(pa, pb, 8, ShapeFill::Black); }},
            {32949, {}, [&](MonoRaster& r) { r.Ellipse(pa, pb, 8, ShapeFill::Black); }},
            {32949, Qt::ShiftModifier, [&](MonoRaster& r) {
                 // With Shift the ellipse becomes a circle on the shorter side. At 100 percent the
                 // box is 35 by 21, so f is 21 and the far corner is (27, 26). The plain minimum
                 // works because b lies to the right of and above a.
                 const int f = std::min(b.x() - a.x(), b.y() - a.y());
                 r.Ellipse(pa, pixelOf(a + QPoint(f, f)), 8, ShapeFill::Black);
             }},
            {32943, {}, [&](MonoRaster& r) {
                 // The press marks one dot and each of the two moves adds a line from the point
                 // before it. The release is at the last point and adds nothing.
                 r.DrawPixel(pa, 8);
                 r.LineTo(pa, pixelOf((a + b) / 2), 8);
                 r.LineTo(pixelOf((a + b) / 2), pb, 8);
             }},
            {32944, {}, [&](MonoRaster& r) {
                 // The press stamps the mask once through the 8 walker, while the moves stamp
                 // along the 4 walker, so the two cannot be merged into one call.
                 const BrushMask& mask = *FindBrushMask(0, 4);
                 r.StampAlongLine8(mask, pa, pa);
                 r.StampAlongLine4(mask, pa, pixelOf((a + b) / 2));
                 r.StampAlongLine4(mask, pixelOf((a + b) / 2), pb);
             }},
        };
        for (const StrokeCase& c : cases) {
            blankImage();
            tool(c.command);
            drag(a, b, Qt::LeftButton, c.mods);
            EXPECT_TRUE(showsRaster(c.expected)) << "command " << c.command;
            EXPECT_EQ(doc->m_undo.Count(), 2) << "one undo step, command " << c.command;
        }

        // The eraser on a black image whitens what the walker stamps.
        blankImage();
        // Painting straight into the document's image records no undo step. Black is needed here
        // because erasing on white would show nothing.
        MonoRaster(doc->m_dib).Rectangle({0, 0}, {60, 40}, 1, ShapeFill::Black);
        tool(32941);
        drag(a, b);
        CDib erased = WhiteLike(doc->m_dib);
        {
            MonoRaster r(erased);
            r.Rectangle({0, 0}, {60, 40}, 1, ShapeFill::Black);
            // White is switched on only after the black ground is laid; the other way round the
            // ground would not be black.
            r.SetWhite(true);
            // Unlike the brush, the eraser uses the 8 walker for its moves as well as for the
            // press.
            r.StampAlongLine8(*FindEraserMask(8), pa, pa);
            r.StampAlongLine8(*FindEraserMask(8), pa, pixelOf((a + b) / 2));
            r.StampAlongLine8(*FindEraserMask(8), pixelOf((a + b) / 2), pb);
        }
        EXPECT_EQ(Rows(doc->m_dib), Rows(erased)) << "eraser";

        // The curve's three stages: a line, then bent, then adjusted.
        blankImage();
        tool(32946);
        const QPoint c1 = L(zoom, 10, 30), c2 = L(zoom, 50, 2);
        // The drag fixes only the two ends. Nothing is recorded until two more clicks have given
        // the bends.
        drag(a, b);
        EXPECT_EQ(doc->m_undo.Count(), 1) << "the curve waits";
        press(c1);
        release(c1);
        press(c2);
        release(c2);
        // The clicks become the inner control points in the order they were made, between the ends
        // that the drag had already set.
        EXPECT_TRUE(showsRaster([&](MonoRaster& r) { r.PolyBezier({pa, pixelOf(c1), pixelOf(c2), pb}, 8); }));
        EXPECT_EQ(doc->m_undo.Count(), 2);

        // Fill seeds at the pressed pixel.
        blankImage();
        // A hollow frame one pixel thick holds the fill in, so the result must equal the same
        // rectangle filled.
        MonoRaster(doc->m_dib).Rectangle({20, 10}, {30, 20}, 1, ShapeFill::Hollow);
        tool(32942);
        // The seed stays inside the frame at every zoom. At 25 percent the point is (7, 4), which
        // is pixel (28, 16), still within 20 to 30 and 10 to 20.
        press(L(zoom, 25, 15));
        release(L(zoom, 25, 15));
        EXPECT_TRUE(showsRaster([](MonoRaster& r) { r.Rectangle({20, 10}, {30, 20}, 1, ShapeFill::Black); }));
    }
}

TEST_F(BitmapPaintView, APolygonClosesFourScreenPixelsFromItsStartOrOnADoubleClick)
{
    ASSERT_TRUE(openBlank());
    for (int zoom : kZooms) {
        setZoom(zoom);
        SCOPED_TRACE(zoom);
        const QPoint v0 = L(zoom, 5, 5), v1 = L(zoom, 40, 8), v2 = L(zoom, 30, 30);
        const std::vector<QPoint> pixels = {pixelOf(v0), pixelOf(v1), pixelOf(v2)};
        // Tries both sides of the limit. At 400 percent the first vertex's pixel starts at 20, so
        // a press at 24 closes the polygon and one at 25 sets another vertex.
        for (int distance : {4, 5}) {
            blankImage();
            tool(32948);
            for (QPoint v : {v0, v1, v2}) {
                press(v);
                release(v);
            }
            // Measured from where the first vertex's pixel starts on the screen.
            const QPoint near(view->Mapping().Scaled(pixels[0].x()) + distance, view->Mapping().Scaled(pixels[0].y()));
            press(near);
            release(near);
            if (distance == 4) {
                EXPECT_TRUE(showsRaster([&](MonoRaster& r) { r.Polygon(pixels, 8, ShapeFill::Black); }));
                EXPECT_EQ(doc->m_undo.Count(), 2);
            } else {
                EXPECT_EQ(doc->m_undo.Count(), 1) << "a fourth vertex, still open";
                // Picking another tool must not lose the open polygon, so it is finished and
                // recorded as one step.
                tool(32943);
                EXPECT_EQ(doc->m_undo.Count(), 2) << "a tool change commits it";
            }
        }
        blankImage();
        tool(32948);
        for (QPoint v : {v0, v1})
            QTest::mouseClick(view->canvas(), Qt::LeftButton, {}, at(v));
        // The double-click falls on the third vertex and closes the shape there, so the expected
        // polygon has three corners and no extra one.
        QTest::mouseDClick(view->canvas(), Qt::LeftButton, {}, at(v2));
        EXPECT_TRUE(showsRaster([&](MonoRaster& r) { r.Polygon(pixels, 8, ShapeFill::Black); })) << "double-click";
        EXPECT_TRUE(view->m_tools.noPolygon);
    }
}

TEST_F(BitmapPaintView, TheRightButtonDrawsWhiteAndCtrlZUndoesEachStroke)
{
    ASSERT_TRUE(openBlank());
    MonoRaster(doc->m_dib).Rectangle({0, 0}, {60, 40}, 1, ShapeFill::Black);
    // Makes the black image the base of the history, so that undoing everything ends at black and
    // not at the white picture first opened.
    doc->m_undo.Reset(doc->m_dib);
    const auto allBlack = Rows(doc->m_dib);
    tool(32943);
    drag({10, 10}, {30, 10}, Qt::RightButton);
    EXPECT_FALSE(view->m_tools.white) << "only while the button is down";
    const auto stroked = Rows(doc->m_dib);
    EXPECT_NE(stroked, allBlack);
    CDib expected = WhiteLike(doc->m_dib);
    {
        MonoRaster r(expected);
        r.Rectangle({0, 0}, {60, 40}, 1, ShapeFill::Black);
        r.SetWhite(true);
        r.DrawPixel({10, 10}, 8);
        // The stroke is in two parts because drag() passes through its midpoint, (20, 10).
        r.LineTo({10, 10}, {20, 10}, 8);
        r.LineTo({20, 10}, {30, 10}, 8);
    }
    EXPECT_EQ(stroked, Rows(expected));
    // This stroke is black on black and changes no pixel, yet it takes a step of its own: the base
    // and two strokes make 3. The first Ctrl+Z below removes it and leaves the white stroke in
    // place; the second brings back plain black.
    drag({10, 30}, {40, 30});
    EXPECT_EQ(doc->m_undo.Count(), 3);
    view->canvas()->setFocus();
    QTest::keyClick(view->canvas(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Rows(doc->m_dib), stroked);
    QTest::keyClick(view->canvas(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Rows(doc->m_dib), allBlack);
}

TEST_F(BitmapPaintView, TheLowerLeftPixelIsTheOriginAndThePanesShowItsPosition)
{
    ASSERT_TRUE(openBlank());
    CMeterStatusBar* status = main().bars().statusBar;
    tool(32943);
    // The zoom is not changed in this test, so logical points and image pixels are the same
    // numbers.
    move({0, 0});
    EXPECT_EQ(status->paneText(2), QStringLiteral("X=0"));
    EXPECT_EQ(status->paneText(3), QStringLiteral("Y=0"));
    press({0, 0});
    release({0, 0});
    // Wipes the wide dot of the first click, so that the next click, one pixel wide, can be
    // checked alone.
    doc->m_dib = WhiteLike(doc->m_dib);
    view->m_tools.options.lineWidth = 1;
    press({0, 0});
    release({0, 0});
    EXPECT_TRUE(showsRaster([](MonoRaster& r) { r.Plot(0, 0); }));
    // The last pixel of a 60 by 40 image, at the upper right.
    move({59, 39});
    EXPECT_EQ(status->paneText(2), QStringLiteral("X=59"));
    EXPECT_EQ(status->paneText(3), QStringLiteral("Y=39"));
    // One column past the right edge. Both panes are emptied, although y is still within the
    // image.
    move({60, 10});
    EXPECT_EQ(status->paneText(2), QString());
    EXPECT_EQ(status->paneText(3), QString());
}

TEST_F(BitmapPaintView, AtFourTimesAPressJustLeftOfTheImageStillDrawsInColumnZero)
{
    ASSERT_TRUE(openBlank());
    setZoom(400);
    tool(32943);
    view->m_tools.options.lineWidth = 1;
    blankImage();
    // Three points to the left is less than one magnified pixel, which is 4 points wide here, so
    // the press still counts as column 0. The height 40 / 4 gives row 10.
    press({-3, 40});
    release({-3, 40});
    EXPECT_TRUE(showsRaster([](MonoRaster& r) { r.Plot(0, 10); }));
    // Farther out nothing happens, not even when the drag comes inside.
    blankImage();
    // Five points is more than one magnified pixel, so this press counts as outside.
    press({-5, 40});
    move({40, 40});
    // The flag holds for the whole drag, even with the pointer now over the image, and the release
    // clears it for the next press.
    EXPECT_TRUE(view->m_bPressOutside);
    release({40, 40});
    EXPECT_FALSE(view->m_bPressOutside);
    EXPECT_TRUE(showsRaster([](MonoRaster&) {}));
    EXPECT_EQ(doc->m_undo.Count(), 1);
}

TEST_F(BitmapPaintView, AThirdDrawsAHundredPixelImageThirtyThreeWide)
{
    ASSERT_TRUE(openBlank(100, 60));
    setZoom(33);
    const int margin = view->m_nMarginX;
    const QSize total = view->Mapping().ScrollSize();
    // The scroll size is the drawn image, 100 * 33 / 100 = 33, with a margin on both sides.
    EXPECT_EQ(total.width(), 33 + 2 * margin);
    const QImage shot = view->canvas()->grab().toImage();
    // A row clear of the canvas handles at the edge middles.
    const int y = at({0, 2}).y();
    // Columns 0 and 32 are the first and last of the image. Columns -1 and 33, checked below,
    // already show the grey surround.
    EXPECT_EQ(QColor(shot.pixel(at({0, 2}).x(), y)), QColor(Qt::white));
    EXPECT_EQ(QColor(shot.pixel(at({32, 2}).x(), y)), QColor(Qt::white));
    EXPECT_EQ(QColor(shot.pixel(at({33, 2}).x(), y)), QColor(140, 140, 140));
    EXPECT_EQ(QColor(shot.pixel(at({-1, 2}).x(), y)), QColor(140, 140, 140));
}

TEST_F(BitmapPaintView, AZoomChangeKeepsTheCentreAndTheZoomToolCyclesWithTheCombo)
{
    // The image is large so that the scroll bars have room to move; a small one would have no
    // centre to keep.
    ASSERT_TRUE(openBlank(600, 400));
    setZoom(100);
    QScrollBar* h = view->scrollArea()->horizontalScrollBar();
    QScrollBar* v = view->scrollArea()->verticalScrollBar();
    h->setValue(100);
    v->setValue(80);
    const QSize client = view->canvas()->size();
    // At 100 percent a logical point equals its pixel, so this value can be compared directly with
    // the pixel found after the change.
    const QPoint centre = view->LogicalPointOf(QPoint(client.width() / 2, client.height() / 2));
    setZoom(200);
    const QPoint after = view->Mapping().PixelOf(view->LogicalPointOf(QPoint(client.width() / 2, client.height() / 2)));
    // The centre is taken on the canvas, margin included: the kept point
    // moves by at most half the margin.
    EXPECT_LE(std::abs(after.x() - centre.x()), view->m_nMarginX / 2 + 1);
    EXPECT_LE(std::abs(after.y() - centre.y()), view->m_nMarginY / 2 + 1);

    setZoom(400);
    tool(32951);
    // A left press steps up to the next magnification and goes round at the end, so 400 is
    // followed by 25. The right button steps the other way, from 25 back to 400.
    press({100, 100});
    EXPECT_EQ(view->m_nZoom, 25);
    EXPECT_EQ(frame->zoomCombo()->currentIndex(), 6);
    press({10, 10}, Qt::RightButton);
    release({10, 10}, Qt::RightButton);
    EXPECT_EQ(view->m_nZoom, 400);
    EXPECT_EQ(frame->zoomCombo()->currentIndex(), 0);
    // The clicked point comes to the centre (where the canvas allows).
    setZoom(100);
    h->setValue(0);
    v->setValue(0);
    // The device point is taken before the press, because the press changes the zoom and with it
    // the mapping.
    const QPoint click = at({200, 200});
    press({200, 200});
    EXPECT_EQ(view->m_nZoom, 200);
    // At double size the clicked point lies twice as far along, and half the canvas is taken off
    // to centre it. With a canvas 500 wide and a click at 300 that is 600 - 250 = 350. A scroll
    // bar cannot go below 0, hence the maximum.
    EXPECT_EQ(h->value(), std::max(0, click.x() * 2 - client.width() / 2));
}

TEST_F(BitmapPaintView, AZoomChangeCommitsAPendingCurve)
{
    ASSERT_TRUE(openBlank());
    tool(32946);
    view->m_tools.options.lineWidth = 1;
    drag({5, 5}, {40, 20});
    // Stage 1 means the line is set and waits for its bends; stage 0 means no curve is pending.
    EXPECT_EQ(view->m_tools.curveStage, 1);
    setZoom(200);
    EXPECT_EQ(view->m_tools.curveStage, 0);
    EXPECT_EQ(doc->m_undo.Count(), 2);
    // The curve was never bent, so each control point sits on its own end and the result is a
    // straight line.
    EXPECT_TRUE(showsRaster([](MonoRaster& r) { r.PolyBezier({QPoint(5, 5), {5, 5}, {40, 20}, {40, 20}}, 1); }));
}

TEST_F(BitmapPaintView, TheEraserOutlineCatchesUpWithThePointerAfterTheTimer)
{
    ASSERT_TRUE(openBlank());
    tool(32941);
    move({10, 10});
    EXPECT_TRUE(view->m_pointerTimer->isActive());
    EXPECT_TRUE(view->m_pointerTimer->isSingleShot());
    EXPECT_EQ(view->m_pointerTimer->interval(), 100);
    EXPECT_EQ(view->m_hcurCurrent, 286);
    // The system pointer is moved without a mouse event from the test, as when the last move is
    // missed.
    QCursor::setPos(view->canvas()->mapToGlobal(at({30, 20})));
    ASSERT_EQ(view->canvas()->mapFromGlobal(QCursor::pos()), at({30, 20})) << "the offscreen pointer moved";
    // The view still holds the old point, since the event loop has not run since the pointer was
    // moved.
    EXPECT_EQ(view->m_ptPointer, QPoint(10, 10));
    // The wait runs the event loop so that the timer can fire. It ends as soon as the point
    // matches; 30 seconds is only the upper limit for a slow machine.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->m_ptPointer == QPoint(30, 20); }, 30000))
        << "waited for the outline to catch up once the pointer stopped";
}

TEST_F(BitmapPaintView, TheRightButtonOfASelectionToolOpensTheMenuWhoseCommandsReachTheDocument)
{
    ASSERT_TRUE(openBlank());
    tool(32940);
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::black);
    QGuiApplication::clipboard()->setImage(picture);
    // Sends the press and then the context-menu event by hand. The menu has to open without
    // blocking, or the test could not go on to look at it.
    auto rightClick = [&] {
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at({10, 10}), view->canvas()->mapToGlobal(at({10, 10})));
        press({10, 10}, Qt::RightButton);
        QApplication::sendEvent(view->canvas(), &menu);
        EXPECT_TRUE(view->m_popupMenu && view->m_popupMenu->isVisible());
    };
    // Reads the menu afresh at each call, because the enabled entries depend on the selection at
    // the time it was opened.
    auto enabled = [&] {
        QStringList items;
        for (QAction* action : view->m_popupMenu->actions())
            if (action->isEnabled())
                items << action->text();
        return items;
    };
    rightClick();
    QStringList items;
    for (QAction* action : view->m_popupMenu->actions())
        items << action->text();
    EXPECT_EQ(items, (QStringList{QStringLiteral("切り取り(&T)"), QStringLiteral("コピー(&C)"),
                                  QStringLiteral("貼り付け(&P)"), QStringLiteral("選択範囲のクリア(&D)"),
                                  QStringLiteral("すべて選択(&L)")}));
    // Nothing is selected: nothing to cut, copy or clear.
    EXPECT_EQ(enabled(), (QStringList{QStringLiteral("貼り付け(&P)"), QStringLiteral("すべて選択(&L)")}));
    EXPECT_EQ(doc->m_undo.Count(), 1) << "nothing drawn";
    // Its commands reach the document: 貼り付け floats the clipboard's image.
    view->m_popupMenu->actions()[2]->trigger();
    EXPECT_TRUE(doc->m_bSelection);
    // Rows count upwards from the bottom, so the picture, 6 high, in an image 40 high starts at 40
    // - 6 = 34 and lies in the upper left corner.
    EXPECT_EQ(doc->m_rcSelection, QRect(0, 34, 8, 6));
    view->m_popupMenu->hide();
    // With the pasted selection the menu offers its commands.
    rightClick();
    EXPECT_EQ(enabled(), items);
    view->m_popupMenu->hide();
}

TEST_F(BitmapPaintView, CursorsFollowTheToolInsideTheImage)
{
    struct Case {
        int tool;
        int cursor;
    };
    for (const Case c : {Case{Eraser, 286}, Case{Brush, 286}, Case{Fill, 284}, Case{Pen, 153}, Case{Line, 285},
                         Case{EllipseTool, 285}, Case{ZoomTool, 287}})
        EXPECT_EQ(BitmapCursorId(c.tool, true, false, false, false), c.cursor) << c.tool;
    // Outside the image the result is 0, and not the 153 that the same tool gives inside.
    EXPECT_EQ(BitmapCursorId(Pen, false, false, false, false), 0);
    EXPECT_EQ(BitmapCursorId(Pen, true, true, false, false), 0) << "a press began outside";
    // With the last flag set, the one before it decides between 283 and 285 for the selection
    // tool.
    EXPECT_EQ(BitmapCursorId(RectSelect, true, false, true, true), 283);
    EXPECT_EQ(BitmapCursorId(RectSelect, true, false, false, true), 285);
}

TEST_F(BitmapPaintView, ABackBufferThatCannotBeMadeIsReported)
{
    ASSERT_TRUE(openBlank());
    // The size asks for 40,000 million pixels, about 5 GB even at one bit each.
    EXPECT_FALSE(view->RebuildBackBuffer(QSize(200000, 200000)));
    EXPECT_TRUE(ShownOnce(61242, QStringLiteral("ｼｽﾃﾑﾘｿｰｽが不足しています。\n他のｳｨﾝﾄﾞｳを閉じてから実行してください。")));
    // A failed attempt must leave the view able to make a buffer of normal size afterwards.
    EXPECT_TRUE(view->RebuildBackBuffer(view->canvas()->size()));
}

} // namespace
