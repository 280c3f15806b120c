// The main window's private messages as their senders use them, closing and
// the session's end while long jobs run, on the real frame, offscreen.

#include "common/MainWindowFixture.h"

#include "app/MeterStatusBar.h"
#include "model/GlyphShowRequest.h"
#include "platform/MessageService.h"

#include <QApplication>
#include <QCloseEvent>
#include <QWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QProgressBar>
#include <QToolBar>

namespace {

// Sends the main window messages and close requests, then reads what they leave in the shared
// state(), the documents and the recorded message boxes. A test sets the job flags and scripts the
// answers before it acts, since a box takes its answer from that script. The abort values tell who
// asked: 1 for the progress dialog's Cancel, 2 for a window's close, 3 for the session's end. A
// trace hands over its result in m_TracedOutline and m_nTracedAdvance, which are filled before
// kTracedOutline is sent, as the message carries no arguments.
constexpr unsigned kAbortJob = WM_USER + 100;
// Must equal the number the main window handles, or the sends below would insert nothing.
constexpr unsigned kTracedOutline = WM_USER + 103;
// Compared whole with the recorded box text, line break included.
const QString kPointWarning =
    QStringLiteral("制御点の数が10,000を越えています。\nフォントとして正しく認識されない可能性があります。");

// A traced outline of n points: closed squares of four points, the last
// contour cut short when n is not a multiple of four.
std::vector<CGlyphPoint> TracedSquares(size_t n)
{
    std::vector<CGlyphPoint> points;
    for (size_t i = 0; i < n; ++i) {
        const int corner = int(i % 4);
        // The first corner carries 0x0100 and the fourth 0x0200. With n = 10001 the last point is
        // corner 0 again, so its contour starts and never ends.
        const uint16_t flags = 0x0001 | (corner == 0 ? 0x0100 : 0) | (corner == 3 ? 0x0200 : 0);
        // Corners run (100,100), (500,100), (500,500), (100,500). Every square lies on the same
        // spot, so the bounds of the whole do not depend on how many there are.
        points.emplace_back(corner == 1 || corner == 2 ? 500 : 100, corner >= 2 ? 500 : 100, flags);
    }
    return points;
}

using AbortAndProgress = MainWindowTest;

TEST_F(AbortAndProgress, TheProgressCancelAsksBothJobsToStop)
{
    // The one message raises both flags, whichever job is running; here neither is.
    SendKvMessage(&main(), kAbortJob, 2, 0);
    EXPECT_EQ(state().nBatchCopyAbort, 1);
    EXPECT_EQ(state().nMiddleFontAbort, 1);
}

TEST_F(AbortAndProgress, ALongJobSeesTheCancelThroughThePumpWithItsBarsOff)
{
    // Bars are disabled first, to show that the cancel still arrives while the user can reach no
    // menu or toolbar.
    KvDocumentShell().EnableMainBars(false);
    EXPECT_FALSE(main().menuBar()->isEnabled());
    for (QToolBar* bar : main().bars().dockingBars())
        EXPECT_FALSE(bar->isEnabled());
    // The progress dialog's Cancel is posted while the job works.
    PostKvMessage(&main(), kAbortJob, 2, 0);
    // A posted message waits in the queue, so the flag changes only once the job pumps.
    EXPECT_TRUE(CMainFrame::PumpPendingMessages());
    EXPECT_EQ(state().nBatchCopyAbort, 1);
    KvDocumentShell().EnableMainBars(true);
    EXPECT_TRUE(main().menuBar()->isEnabled());
    EXPECT_TRUE(main().bars().mainBar->isEnabled());
}

TEST_F(AbortAndProgress, APercentageAboveAHundredShowsAHundred)
{
    main().SetStatusProgress(0);
    // 150 has to be cut to 100 before it reaches the bar: QProgressBar ignores a setValue beyond
    // its maximum, which would leave the old value standing.
    main().SetStatusProgress(1, 150);
    EXPECT_EQ(main().statusBar()->progressBar()->value(), 100);
}

using Closing = MainWindowTest;

// Neither answer closes the window. Yes only sets the abort flag of the job that runs to 2,
// leaving the other at 0, and No leaves both at 0.
TEST_F(Closing, ARunningJobIsOnlyAskedToStopAndTheWindowStays)
{
    struct Case {
        bool batchCopy;
        int answer;
        QString question;
        int batchAbort;
        int middleAbort;
    };
    const QString batch = QStringLiteral("一括コピーを中止しますか？");
    const QString middle = QStringLiteral("「２つのフォントから中間フォントを作成」を中止しますか？");
    const Case cases[] = {{true, IDNO, batch, 0, 0},
                          {true, IDYES, batch, 2, 0},
                          {false, IDNO, middle, 0, 0},
                          {false, IDYES, middle, 0, 2}};
    for (const Case& c : cases) {
        // Cleared for each row, so that an abort value from the row before cannot pass for this
        // one's.
        state() = {};
        state().bBatchCopy = c.batchCopy;
        // Exactly one of the two jobs runs in each row, which decides the question asked.
        state().bMiddleFontRunning = !c.batchCopy;
        // Scripted before close(), which asks its question before it returns.
        recorder().scriptAnswers({c.answer});
        EXPECT_FALSE(main().close());
        EXPECT_TRUE(main().isVisible());
        EXPECT_TRUE(ShownOnce(0, c.question));
        EXPECT_EQ(state().nBatchCopyAbort, c.batchAbort) << c.question.toStdString();
        EXPECT_EQ(state().nMiddleFontAbort, c.middleAbort) << c.question.toStdString();
    }
}

// The main window does not close under a running macro. The user's close
// (from the window system) is told to wait; a close the program asks for (on
// SIGTERM) asks the macro to give way and closes once the run has ended,
// without a box to answer (the macro tests drive both with a real run).
TEST_F(Closing, TheMainWindowWaitsForAMacro)
{
    state().bMacroRunning = true;
    QCloseEvent closeBox;
    // Sent to the QWindow, not the widget, which is the way a close from the window system comes
    // in. The close() call further down is the program's own.
    QCoreApplication::sendEvent(main().windowHandle(), &closeBox);
    EXPECT_TRUE(main().isVisible());
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("マクロを実行中です。終了するまでお待ちください。")));
    // Without this the box from the first close would still be on record and NothingShown() would
    // fail.
    MessageRecorder::instance().clear();
    EXPECT_FALSE(main().close());
    EXPECT_TRUE(main().isVisible());
    EXPECT_TRUE(NothingShown());
}

TEST_F(Closing, AGlyphWindowAlsoWaitsForAMacro)
{
    ASSERT_NE(open(FixturePath("aj1-small.otf")), nullptr);
    CChildFrame* frame = glyphFrame();
    state().bMacroRunning = true;
    frame->close();
    settle();
    // The same frame must still be the glyph window once the events have settled, so a close that
    // took effect late shows up too.
    EXPECT_EQ(glyphFrame(), frame);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("マクロを実行中です。終了するまでお待ちください。")));
}

TEST_F(Closing, ASaveOrACheckIgnoresTheCloseSilently)
{
    // One pass for each flag. The conditional in the loop yields the member itself, so the
    // assignment sets bSaving or bFileCheck in the state just cleared.
    for (bool saving : {true, false}) {
        state() = {};
        (saving ? state().bSaving : state().bFileCheck) = true;
        EXPECT_FALSE(main().close());
        EXPECT_TRUE(main().isVisible());
        EXPECT_TRUE(NothingShown());
    }
}

// The counterpart to the refusals above: with no flag set, close() succeeds and asks nothing.
TEST_F(Closing, WithoutAJobTheWindowCloses)
{
    EXPECT_TRUE(main().close());
    EXPECT_TRUE(NothingShown());
}

TEST_F(Closing, TheSessionEndIsRefusedWhileAJobOrATraceRuns)
{
    state().bBatchCopy = true;
    recorder().scriptAnswers({IDYES});
    // Refused even after Yes, as the job has only been asked to stop and is still running.
    EXPECT_FALSE(main().QueryEndSession());
    EXPECT_EQ(state().nBatchCopyAbort, 3);

    state() = {};
    state().bMiddleFontRunning = true;
    recorder().scriptAnswers({IDNO});
    EXPECT_FALSE(main().QueryEndSession());
    EXPECT_EQ(state().nMiddleFontAbort, 0);

    state() = {};
    // A trace refuses the session's end as well; no answer is scripted for it.
    state().bTracing = true;
    EXPECT_FALSE(main().QueryEndSession());

    state() = {};
    // With every flag cleared the session may end, so the refusals came from the flags.
    EXPECT_TRUE(main().QueryEndSession());
}

using GlyphChange = MainWindowTest;

TEST_F(GlyphChange, NavigationEntersTheHistoryUnlessSuppressed)
{
    CKivrelDoc* doc = open(FixturePath("aj1-small.otf"));
    ASSERT_NE(doc, nullptr);
    const std::vector<int> before = glyphFrame()->history().entries();

    // The last field of the request is the glyph to show, as the view's m_nGlyph confirms.
    ASSERT_TRUE(doc->ShowGlyph({0, 0, 0, 0, 20}));
    EXPECT_EQ(glyphFrame()->history().entries().back(), 20);
    EXPECT_EQ(view()->m_nGlyph, 20);

    // The flag works once: the change to 30 uses it up, so the later change to 40 is entered
    // again.
    state().bSuppressHistory = true;
    ASSERT_TRUE(doc->ShowGlyph({0, 0, 0, 0, 30}));
    EXPECT_EQ(view()->m_nGlyph, 30);
    EXPECT_EQ(glyphFrame()->history().entries().back(), 20) << "a suppressed change is no entry";
    EXPECT_FALSE(state().bSuppressHistory) << "the suppression holds for one change";

    // The view takes the focus back from wherever it was.
    QApplication::setActiveWindow(&main());
    // The focus is moved away first; otherwise the check at the end would pass even if ShowGlyph
    // never touched it.
    main().statusBar()->setFocus();
    ASSERT_TRUE(doc->ShowGlyph({0, 0, 0, 0, 40}));
    // Three changes, two entries: 20 and 40 are in, 30 was suppressed.
    EXPECT_EQ(glyphFrame()->history().entries().size(), before.size() + 2);
    EXPECT_EQ(QApplication::focusWidget(), view());
}

TEST_F(GlyphChange, AfterOpeningTheZoomControlsShowThePercentageAndLoadingIsCleared)
{
    ASSERT_NE(open(FixturePath("aj1-small.otf")), nullptr);
    EXPECT_FALSE(main().statusBar()->progressShown());
    EXPECT_TRUE(main().statusBar()->paneText(0).isEmpty()) << main().statusBar()->paneText(0).toStdString();
    // Called by hand, so that the zoom controls are brought up to date without waiting for the
    // event loop to fall idle.
    main().OnIdleUpdateCmdUI();
    EXPECT_GT(main().statusBar()->lastZoomPercent(), 0);
}

TEST_F(GlyphChange, ANewWindowOverAMaximisedOneTurnsTabsOn)
{
    CKivrelDoc* doc = open(FixturePath("aj1-small.otf"));
    ASSERT_NE(doc, nullptr);
    glyphFrame()->showMaximized();
    settle();
    // Tabs must be off beforehand, or the final check would say nothing about the new window.
    ASSERT_FALSE(main().m_bTabs);
    // The leading 1 asks for a window of its own, where the 0 of the other tests reuses the
    // present one.
    ASSERT_TRUE(doc->ShowGlyph({1, 0, 0, 0, 25}));
    settle();
    EXPECT_EQ(main().mdiArea()->subWindowList().size(), 2);
    EXPECT_TRUE(main().m_bTabs);
}

using TracedOutline = MainWindowTest;

TEST_F(TracedOutline, MoreThanTenThousandPointsWarnUntilTheUserSilencesIt)
{
    CKivrelDoc* doc = open(FixturePath("aj1-small.otf"));
    ASSERT_NE(doc, nullptr);

    // Exactly 10000 points is still within the limit; the warning begins at 10001.
    main().m_TracedOutline = TracedSquares(10000);
    SendKvMessage(&main(), kTracedOutline);
    EXPECT_TRUE(NothingShown());

    main().m_TracedOutline = TracedSquares(10001);
    SendKvMessage(&main(), kTracedOutline);
    ASSERT_EQ(recorder().messages().size(), 1u);
    EXPECT_EQ(recorder().last().text, kPointWarning);
    EXPECT_EQ(recorder().last().checkBoxText, QStringLiteral("次回から表示しない"));
    // The type also holds the button bits, so the icon is masked out before it is compared.
    EXPECT_EQ(recorder().last().type & MB_ICONMASK, unsigned(MB_ICONWARNING));

    recorder().clear();
    // The tick is given on a box that is still shown; it silences the next one. The outline is not
    // refilled between the sends, so the handler has to leave m_TracedOutline in place.
    recorder().scriptCheckBoxes({true});
    SendKvMessage(&main(), kTracedOutline);
    EXPECT_EQ(recorder().messages().size(), 1u);
    recorder().clear();
    SendKvMessage(&main(), kTracedOutline);
    EXPECT_TRUE(NothingShown()) << "ticked once, silent for the run";
}

TEST_F(TracedOutline, TheOutlineJoinsTheFirstFontWindowsGlyphSelectedAsOneUndoStep)
{
    CKivrelDoc* doc = open(FixturePath("aj1-small.otf"));
    ASSERT_NE(doc, nullptr);
    CChildFrame* fontFrame = glyphFrame();
    const int glyph = view()->m_nGlyph;
    CCharData& record = doc->m_CharData[size_t(glyph)];
    // An open contour being drawn, after a closed one.
    record.m_Outline = {CGlyphPoint(0, 0, 0x0501), CGlyphPoint(10, 0, 0x0401), CGlyphPoint(10, 10, 0x0601),
                        CGlyphPoint(50, 50, 0x0101), CGlyphPoint(60, 50, 0x0001)};
    // Contour state and tool are set to the opposite of what the trace must leave: 0 becomes 1,
    // and RotateSkewBox becomes Select.
    record.m_Edit.Write().m_bStartNewContour = 0;
    record.m_Edit.Write().m_Tool = GlyphTool::RotateSkewBox;
    // A fixed width glyph keeps its advance, which would hide the change to 777.
    record.m_Flags &= ~CharFlag::FixedWidth;
    const size_t undoBefore = doc->m_CharDataUndoRedo[size_t(glyph)].m_Snapshots.size();
    // A bitmap window in front: the trace still lands in the font's window.
    ASSERT_NE(main().OpenBitmapDocument(scanImage(QStringLiteral("scan.png"))), nullptr);
    settle();
    // Makes sure the bitmap window really is in front, so the switch back to the font's window is
    // the trace's doing.
    ASSERT_NE(main().MDIGetActive(), fontFrame);

    // Two full squares.
    main().m_TracedOutline = TracedSquares(8);
    main().m_nTracedAdvance = 777;
    SendKvMessage(&main(), kTracedOutline);

    EXPECT_EQ(main().MDIGetActive(), fontFrame);
    // Five points were there. The open contour of two goes, three stay and eight are added, making
    // 11.
    ASSERT_EQ(record.m_Outline.size(), 3u + 8u) << "the unfinished contour went first";
    // The old points at 0 to 2 must be unselected and the traced ones at 3 to 10 selected.
    for (size_t i = 0; i < record.m_Outline.size(); ++i)
        EXPECT_EQ(record.m_Outline[i].HasFlag(PointFlag::Selected), i >= 3) << i;
    EXPECT_EQ(record.m_Edit->m_bStartNewContour, 1);
    EXPECT_EQ(record.m_Edit->m_Tool, GlyphTool::Select);
    EXPECT_EQ(record.m_AdvanceWidth, 777);
    EXPECT_EQ(doc->GetAdvanceWidth(uint16_t(glyph)), 777);
    EXPECT_EQ(record.m_Edit->m_bSelection, 1);
    // The bounds of the traced squares only; the kept contour near the origin is not selected and
    // so does not widen them.
    EXPECT_EQ(record.m_Edit->m_rcSelection, (GlyphRect{100, 100, 500, 500}));
    EXPECT_EQ(record.m_bModified, 1);
    EXPECT_TRUE(doc->IsModified());
    // Dropping the open contour, adding the points and changing the advance make one snapshot
    // together, so a single undo takes back all of it.
    EXPECT_EQ(doc->m_CharDataUndoRedo[size_t(glyph)].m_Snapshots.size(), undoBefore + 1);
}

TEST_F(TracedOutline, TheAdvanceStaysForANegativeOneOrAFixedWidthGlyph)
{
    CKivrelDoc* doc = open(FixturePath("aj1-small.otf"));
    ASSERT_NE(doc, nullptr);
    const auto glyph = uint16_t(view()->m_nGlyph);
    const uint16_t advance = doc->GetAdvanceWidth(glyph);
    struct Case {
        int traced;
        bool fixedWidth;
    };
    // Each row has one reason to keep the advance: -1 on a glyph of free width, or a usable 600 on
    // a fixed width one.
    for (const Case& c : {Case{-1, false}, Case{600, true}}) {
        CCharData& record = doc->m_CharData[glyph];
        // Assigned whole, so nothing of the row before stays in the flags.
        record.m_Flags = c.fixedWidth ? CharFlag::FixedWidth : 0;
        main().m_TracedOutline = TracedSquares(4);
        main().m_nTracedAdvance = c.traced;
        SendKvMessage(&main(), kTracedOutline);
        EXPECT_EQ(doc->GetAdvanceWidth(glyph), advance) << c.traced;
    }
}

TEST_F(TracedOutline, WithoutAFontWindowNothingIsInserted)
{
    ASSERT_NE(main().OpenBitmapDocument(scanImage(QStringLiteral("scan.png"))), nullptr);
    main().m_TracedOutline = TracedSquares(4);
    SendKvMessage(&main(), kTracedOutline);
    // Only a bitmap window is open, so there is no edit view to take the outline, and the message
    // ends without a box.
    EXPECT_EQ(main().GetActiveEditView(), nullptr);
    EXPECT_TRUE(NothingShown());
}

using Synchronisation = MainWindowTest;

TEST_F(Synchronisation, AGlyphIdIsShownByItsCharacterWhenTheFontsDisagree)
{
    CKivrelDoc* doc = open(FixturePath("aj1-small.otf"));
    ASSERT_NE(doc, nullptr);
    const uint16_t ichi = doc->GetGlyphIndex(0x4E00, 0, 3, 0);
    const uint16_t kuzu = doc->GetGlyphIndex(0x845B, 0, 3, 0);
    // The two characters need different glyphs, or the checks below could not tell the id from the
    // character.
    ASSERT_NE(ichi, kuzu);
    const int before = view()->m_nGlyph;

    // No glyph: nothing happens.
    SendKvMessage(&main(), kSyncShowGlyphMessage, 0xFFFF, MakeSyncGlyphParam(0x4E00, 4, false, false));
    // 0xFFFF stops the request even though a valid character, U+4E00, comes with it.
    EXPECT_EQ(view()->m_nGlyph, before);

    // The sender's glyph id is this font's U+4E00, but the sender means U+845B.
    SendKvMessage(&main(), kSyncShowGlyphMessage, ichi, MakeSyncGlyphParam(0x845B, 4, false, false));
    // The character wins over the id when the two do not match in this font.
    EXPECT_EQ(view()->m_nGlyph, kuzu);

    // The same character in both: the glyph id is used.
    SendKvMessage(&main(), kSyncShowGlyphMessage, ichi, MakeSyncGlyphParam(0x4E00, 4, false, false));
    EXPECT_EQ(view()->m_nGlyph, ichi);
}

TEST_F(Synchronisation, ACodeWithAVariationSelectorShowsItsVariant)
{
    CKivrelDoc* doc = open(FixturePath("aj1-small.otf"));
    ASSERT_NE(doc, nullptr);
    // The selector U+E0101 travels in the first argument and the base character U+845B in the
    // packed second one.
    SendKvMessage(&main(), kSyncShowCodeMessage, 0xE0101, MakeSyncGlyphParam(0x845B, 3, false, false));
    // The id belongs to the test font; another font file would need another number here.
    EXPECT_EQ(view()->m_nGlyph, 7652);
}

TEST_F(Synchronisation, WithoutAFontTheMessagesDoNothing)
{
    SendKvMessage(&main(), kSyncShowCodeMessage, 0, MakeSyncGlyphParam(0x4E00, 3, false, false));
    SendKvMessage(&main(), kSyncShowGlyphMessage, 5, MakeSyncGlyphParam(0x4E00, 4, false, false));
    // The messages must not open a window in order to have something to show.
    EXPECT_TRUE(main().mdiArea()->subWindowList().isEmpty());
}

} // namespace
