// A scan opened in the bitmap window, traced with the window's buttons and
// imported into the glyph of the font window: the whole route through the
// document, its host and the main frame's traced-outline message.

#include "common/MainWindowFixture.h"

#include "app/ChildFrameBmp.h"
#include "bitmap/BmpOptionDlg.h"
#include "bitmap/FontBitmapDoc.h"
#include "bitmap/FontBitmapView.h"
#include "bitmap/TraceSettings.h"
#include "editor/KivrelView.h"
#include "platform/DocumentShell.h"

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QFileDialog>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QTest>

#include <functional>

namespace {

// The helpers take the frame returned by openScan(), which is null when the document did not open
// or another kind of window is active, so each test asserts it first.
class BitmapTraceImport : public MainWindowTest {
protected:
    CChildFrameBmp* openScan(const QString& source)
    {
        if (!main().OpenBitmapDocument(scanImage(source, source)))
            return nullptr;
        settle();
        return dynamic_cast<CChildFrameBmp*>(main().MDIGetActive());
    }
    static CFontBitmapDoc* bitmapDoc(CChildFrameBmp* frame)
    {
        return qobject_cast<CFontBitmapDoc*>(frame->GetActiveDocument());
    }
    // The bar's buttons carry their command id in decimal as object name; an id without a button
    // gives null.
    static QPushButton* button(CChildFrameBmp* frame, unsigned id)
    {
        return frame->dialogBar()->findChild<QPushButton*>(QString::number(id));
    }
    // The bar's enabled states are otherwise refreshed only some time later, so they are brought
    // up to date before the click. A disabled button would swallow the click silently, hence the
    // assert that names the id.
    static void click(CChildFrameBmp* frame, unsigned id)
    {
        frame->UpdateBarControls();
        QPushButton* pushed = button(frame, id);
        ASSERT_NE(pushed, nullptr);
        ASSERT_TRUE(pushed->isEnabled()) << id;
        QTest::mouseClick(pushed, Qt::LeftButton);
    }
};

TEST_F(BitmapTraceImport, ATracedScanLandsInTheShownGlyphSelectedWithItsAdvanceAsOneUndoStep)
{
    CKivrelDoc* doc = open(FixturePath("aj1-small.otf"));
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->m_Ascent + doc->m_Descent, 1000) << "the fixture's em box";
    const int glyph = view()->m_nGlyph;
    // A reference into the document, so the checks after the import read the changed glyph and not
    // a copy from before.
    CCharData& record = doc->m_CharData[size_t(glyph)];
    // The flag is cleared before the import because the test expects the glyph's advance to change
    // with the scan.
    record.m_Flags &= ~CharFlag::FixedWidth;
    const size_t pointsBefore = record.m_Outline.size();
    const size_t undoBefore = doc->m_CharDataUndoRedo[size_t(glyph)].m_Snapshots.size();

    CChildFrameBmp* frame = openScan(QStringLiteral("scan-501x1001.png"));
    ASSERT_NE(frame, nullptr);
    CFontBitmapDoc* bitmap = bitmapDoc(frame);
    ASSERT_NE(bitmap, nullptr);
    ASSERT_EQ(bitmap->m_settings.fitKind, 0);
    EXPECT_EQ(bitmap->m_dib.Width(), 501);
    EXPECT_EQ(bitmap->m_dib.Height(), 1001);

    click(frame, CChildFrameBmp::TraceButton);
    ASSERT_EQ(bitmap->m_bTraced, 1);
    ASSERT_FALSE(bitmap->m_aFitted.empty());
    // Needed before reading the button, whose state would otherwise still be the one from before
    // the trace.
    frame->UpdateBarControls();
    EXPECT_FALSE(button(frame, CChildFrameBmp::TraceButton)->isEnabled()) << "traced once";
    click(frame, CChildFrameBmp::OkButton);
    settle();

    EXPECT_EQ(documentCount(1), 0) << "the bitmap window closed";
    ASSERT_GT(record.m_Outline.size(), pointsBefore);
    // New points must be appended behind the old ones: every index below pointsBefore is
    // unselected and every one from there on selected.
    for (size_t i = 0; i < record.m_Outline.size(); ++i)
        EXPECT_EQ(record.m_Outline[i].HasFlag(PointFlag::Selected), i >= pointsBefore) << i;
    // The scan is 501 wide and 1001 high; brought to an em box of 1000 that makes a width just
    // under 500.5, and the stored advance is 500.
    EXPECT_EQ(record.m_AdvanceWidth, 500);
    EXPECT_EQ(doc->GetAdvanceWidth(uint16_t(glyph)), 500);
    ASSERT_EQ(doc->m_CharDataUndoRedo[size_t(glyph)].m_Snapshots.size(), undoBefore + 1);

    // One undo has to take back the whole outline, which together with the single added snapshot
    // shows that the import is not split into several steps.
    ASSERT_TRUE(doc->UndoGlyph(glyph));
    EXPECT_EQ(record.m_Outline.size(), pointsBefore);
}

TEST_F(BitmapTraceImport, WithTheWallpaperOptionTheScanShowsBehindTheGlyph)
{
    CKivrelDoc* doc = open(FixturePath("aj1-small.otf"));
    ASSERT_NE(doc, nullptr);
    TraceSettings settings;
    settings.wallpaper = 1;
    settings.fitKind = 2;
    // The settings must be stored before the file is traced, as they reach the trace only through
    // the store and not as an argument.
    settings.Write();
    main().TraceBitmapFile(scanImage(QStringLiteral("scan.png")), true);
    settle();
    ASSERT_NE(view(), nullptr);
    EXPECT_TRUE(view()->m_bWallpaperShown);
    EXPECT_EQ(view()->m_nWallpaperFitMode, 2);
    ASSERT_EQ(view()->m_Wallpaper.Width(), 160);
    const RGBQUAD* table = view()->m_Wallpaper.GetColorTable();
    // Either entry of the two-colour table may be the dark one, so the image is asked which it is.
    // The expected 192 is a light tone: the scan's dark parts show pale behind the glyph.
    const RGBQUAD dark = table[view()->m_Wallpaper.IsIndexZeroDark() ? 0 : 1];
    EXPECT_EQ(dark.rgbRed, 192);
}

TEST_F(BitmapTraceImport, TheMainFramesRunnerTracesAHiddenWindowIntoTheGlyph)
{
    CKivrelDoc* doc = open(FixturePath("aj1-small.otf"));
    ASSERT_NE(doc, nullptr);
    const int glyph = view()->m_nGlyph;
    const size_t pointsBefore = doc->m_CharData[size_t(glyph)].m_Outline.size();
    main().TraceBitmapFile(scanImage(QStringLiteral("scan.png")), true);
    settle();
    EXPECT_EQ(documentCount(1), 0);
    EXPECT_GT(doc->m_CharData[size_t(glyph)].m_Outline.size(), pointsBefore);
    // The tracing state has to be cleared once the run is over, as it is also the state seen set
    // while a trace is under way.
    EXPECT_FALSE(state().bTracing);
}

TEST_F(BitmapTraceImport, WithoutAFontTheWindowClosesAndNothingIsInserted)
{
    CChildFrameBmp* frame = openScan(QStringLiteral("scan.png"));
    ASSERT_NE(frame, nullptr);
    click(frame, CChildFrameBmp::TraceButton);
    click(frame, CChildFrameBmp::OkButton);
    settle();
    EXPECT_EQ(documentCount(1), 0);
    // With no font window to take the result, the main frame must not keep it: the outline is
    // empty and the advance is back at -1.
    EXPECT_TRUE(main().m_TracedOutline.empty());
    EXPECT_EQ(main().m_nTracedAdvance, -1);
}

TEST_F(BitmapTraceImport, ClosingDuringATraceIsRefusedAndCancelStopsItThenCloses)
{
    CChildFrameBmp* frame = openScan(QStringLiteral("trace-page.bmp"));
    ASSERT_NE(frame, nullptr);
    CFontBitmapDoc* bitmap = bitmapDoc(frame);
    bool closeRefused = false;
    bool tracingSeen = false;
    // While the trace pumps events: the window refuses to close, the tool
    // commands are off, and キャンセル stops the trace.
    QTimer::singleShot(0, frame, [&] {
        // Runs inside the trace command further down, at the first time the trace lets events
        // through. If the trace never pumped events, both flags would still be false when that
        // command returns.
        tracingSeen = bitmap->m_bTracing == 1 && state().bTracing;
        frame->close();
        main().close();
        // Read right after both close() calls and before the cancel, so it records that neither
        // the bitmap window nor the main window gave way during the trace.
        closeRefused = documentCount(1) == 1 && frame->isVisible() && main().isVisible();
        CCmdUI pen(32943);
        frame->OnCmdMsg(32943, CmdCode::UpdateUI, &pen);
        EXPECT_FALSE(pen.enabled()) << "tool commands are off while tracing";
        // The same button has two meanings: during a trace it only stops the trace and leaves the
        // window open, while the later click, with no trace running, closes the window.
        frame->OnCmdMsg(CChildFrameBmp::CancelButton, CmdCode::Command, nullptr);
    });
    frame->OnCmdMsg(CChildFrameBmp::TraceButton, CmdCode::Command, nullptr);
    EXPECT_TRUE(tracingSeen);
    EXPECT_TRUE(closeRefused);
    EXPECT_EQ(bitmap->m_bTraced, 0) << "stopped, not traced";
    EXPECT_EQ(documentCount(1), 1) << "the window stays";
    EXPECT_FALSE(state().bTracing);

    frame->UpdateBarControls();
    QTest::mouseClick(button(frame, CChildFrameBmp::CancelButton), Qt::LeftButton);
    settle();
    EXPECT_EQ(documentCount(1), 0);
}

TEST_F(BitmapTraceImport, ATraceResultTurnsTheToolsOffUntilBitmapEdit)
{
    CChildFrameBmp* frame = openScan(QStringLiteral("scan.png"));
    ASSERT_NE(frame, nullptr);
    // Asks the frame as a menu or tool bar would, with an update request for one tool command, and
    // returns the enabled state the frame has set in it.
    auto penEnabled = [frame] {
        CCmdUI pen(32943);
        frame->OnCmdMsg(32943, CmdCode::UpdateUI, &pen);
        return pen.enabled();
    };
    EXPECT_TRUE(penEnabled());
    click(frame, CChildFrameBmp::TraceButton);
    EXPECT_FALSE(penEnabled());
    click(frame, CChildFrameBmp::EditBitmapButton);
    EXPECT_TRUE(penEnabled());
    EXPECT_EQ(bitmapDoc(frame)->m_bTraced, 0);
}

// A trace run along the main window's route, not from the window's own bar:
// the bitmap window's bar follows by itself (OK on, トレース off).
TEST_F(BitmapTraceImport, TheWindowsBarFollowsATraceRunFromTheMainWindow)
{
    CChildFrameBmp* frame = openScan(QStringLiteral("scan.png"));
    ASSERT_NE(frame, nullptr);
    QPushButton* ok = button(frame, CChildFrameBmp::OkButton);
    QPushButton* trace = button(frame, CChildFrameBmp::TraceButton);
    ASSERT_TRUE(ok && trace);
    // Waits for the bar to settle by itself. UpdateBarControls() and the click() helper are
    // avoided on purpose, since they would force the refresh that this test has to see happen
    // unaided.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ok->isEnabled() && trace->isEnabled(); }, 2000));
    main().RunCommand(CChildFrameBmp::TraceButton);
    ASSERT_EQ(bitmapDoc(frame)->m_bTraced, 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ok->isEnabled() && !trace->isEnabled(); }, 2000));
}

TEST_F(BitmapTraceImport, TheOptionsButtonOpensTheDialogAndOkRefitsAndStoresTheSettings)
{
    CChildFrameBmp* frame = openScan(QStringLiteral("scan.png"));
    ASSERT_NE(frame, nullptr);
    CFontBitmapDoc* bitmap = bitmapDoc(frame);
    click(frame, CChildFrameBmp::TraceButton);
    const size_t fittedBefore = bitmap->m_aFitted.size();
    bool answered = false;
    // The dialog is modal and holds up the click that opens it, so its answer is queued beforehand
    // and runs from the dialog's own event loop.
    QTimer::singleShot(0, frame, [&] {
        auto* dialog = qobject_cast<CBmpOptionDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        qobject_cast<QSlider*>(dialog->control(1106))->setValue(4);
        // The dialog's OK button goes by the object name "1"; pressing it is what applies and
        // stores the slider's value.
        dialog->findChild<QPushButton*>(QStringLiteral("1"))->click();
        answered = true;
    });
    click(frame, CChildFrameBmp::OptionsButton);
    ASSERT_TRUE(answered);
    EXPECT_EQ(bitmap->m_settings.controlPoints, 4);
    EXPECT_EQ(TraceSettings::Read().controlPoints, 4) << "stored";
    // The point count differs from the one taken right after the trace, while m_bTraced stays 1:
    // the existing result is fitted anew and the window does not fall back to the untraced state.
    EXPECT_NE(bitmap->m_aFitted.size(), fittedBefore) << "refitted with more control points";
    EXPECT_EQ(bitmap->m_bTraced, 1);
}

TEST_F(BitmapTraceImport, OpeningAnotherFileReplacesTheImageAndItsTraceWithEntryZeroDark)
{
    CChildFrameBmp* frame = openScan(QStringLiteral("scan.png"));
    ASSERT_NE(frame, nullptr);
    CFontBitmapDoc* bitmap = bitmapDoc(frame);
    click(frame, CChildFrameBmp::TraceButton);
    ASSERT_EQ(bitmap->m_bTraced, 1);
    const QString other = scanImage(QStringLiteral("colour.bmp"), QStringLiteral("bmp24.bmp"));
    // Queued before the open command for the same reason as with the options dialog. accept() is
    // protected in QFileDialog, so it is called by name through the meta object.
    QTimer::singleShot(0, frame, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->selectFile(other);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    frame->OnCmdMsg(32864, CmdCode::Command, nullptr);
    EXPECT_EQ(bitmap->GetPathName(), other);
    EXPECT_EQ(bitmap->m_dib.Width(), 40);
    EXPECT_EQ(bitmap->m_bTraced, 0);
    EXPECT_TRUE(bitmap->m_dib.IsIndexZeroDark());
    // The scroll width must come from the new image, 40 pixels plus a margin on each side, and not
    // from the scan that was open before.
    EXPECT_EQ(frame->bitmapView()->Mapping().ScrollSize().width(), 40 + 2 * frame->bitmapView()->m_nMarginX);
}

// Counts the paints a widget receives while a condition holds.
class PaintCounter : public QObject {
public:
    // The condition is evaluated afresh at each paint event, so paints before and after the trace
    // are left out.
    PaintCounter(QWidget* widget, std::function<bool()> counting) : m_counting(std::move(counting))
    {
        widget->installEventFilter(this);
    }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && m_counting())
            ++paints;
        // Returning false passes the event on; with true the widget would never be painted.
        return false;
    }

private:
    std::function<bool()> m_counting;
};

// Passes every step on to the view and runs a check after each.
class StepWatcher : public TraceProgressView {
public:
    StepWatcher(TraceProgressView* view, std::function<void()> afterStep)
        : m_view(view), m_afterStep(std::move(afterStep))
    {
    }
    // The view draws first, so the check that follows already sees this step.
    void DrawTraceStep(int x0, int row0, int x1, int row1) override
    {
        m_view->DrawTraceStep(x0, row0, x1, row1);
        m_afterStep();
    }

private:
    // Not owned; the view has to outlive the watcher.
    TraceProgressView* m_view;
    std::function<void()> m_afterStep;
};

// Counts only opaque pure red, so blended or antialiased pixels are left out.
int RedPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == qRgb(255, 0, 0);
    return count;
}

TEST_F(BitmapTraceImport, TheTraceIsDrawnOnTheScreenWhileItRuns)
{
    CChildFrameBmp* frame = openScan(QStringLiteral("scan.png"));
    ASSERT_NE(frame, nullptr);
    CFontBitmapDoc* bitmap = bitmapDoc(frame);
    CFontBitmapView* view = frame->bitmapView();
    QWidget* canvas = view->canvas();
    PaintCounter counter(canvas, [bitmap] { return bitmap->m_bTracing == 1; });
    int redWhileTracing = 0;
    int stepsAfterFirstPaint = 0;
    // Steps before the first paint are skipped. The first step after it grabs the canvas once;
    // later ones are just counted. The grab paints the canvas as well and passes through the
    // counter, but it runs only when the count is already above zero and so cannot fake the first
    // paint.
    StepWatcher watcher(view, [&] {
        if (counter.paints == 0)
            return;
        if (++stepsAfterFirstPaint == 1)
            redWhileTracing = RedPixels(canvas->grab().toImage());
    });
    bitmap->m_tracer.SetProgressView(&watcher);
    click(frame, CChildFrameBmp::TraceButton);
    // The watcher is a local object, so the tracer gets the real view back before the test ends
    // and is not left pointing at a destroyed one.
    bitmap->m_tracer.SetProgressView(view);
    ASSERT_EQ(bitmap->m_bTraced, 1);
    EXPECT_GT(counter.paints, 0) << "the view repaints by itself during the trace";
    // More than one step must follow the first paint; a screen updated only at the very end of the
    // trace would leave none or one.
    EXPECT_GT(stepsAfterFirstPaint, 1) << "the first paint came before the trace ended";
    EXPECT_GT(redWhileTracing, 0) << "the steps so far show in red";
}

} // namespace
