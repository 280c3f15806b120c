// The bitmap and embedded-bitmap child frames as the templates make them:
// their bars, their shared size, the frame count and tabs, and the link of
// an embedded-bitmap window to its glyph window.

#include "common/MainWindowFixture.h"

#include "app/ChildFrameBmp.h"
#include "app/ChildFrameEmbeddedBitmap.h"
#include "app/SubitemToolBar.h"
#include "bitmap/ImpBmpToolBarSubitem.h"
#include "platform/Messages.h"
#include "platform/Settings.h"

#include <QComboBox>
#include <QMainWindow>
#include <QMdiArea>
#include <QPushButton>
#include <QSplitter>
#include <QSplitterHandle>
#include <QTest>
#include <QToolBar>

namespace {

// The cases fix three rules. A size too small is raised on each side, so "150,50" becomes 200 by
// 100. A pair of zeros stays zero and is not raised. Text without exactly two numbers, such as
// "640" or "1,2,3", gives 0 by 0, which stands for no stored size.
TEST(BitmapFramePlacementText, SmallSizesAreRaisedAndBadTextGivesNone)
{
    struct Case {
        const char* text;
        uint32_t width;
        uint32_t height;
    };
    const Case cases[] = {{"150,50", 200, 100}, {"640,480", 640, 480}, {"0,0", 0, 0},
                          {"640", 0, 0},        {"a,b", 0, 0},         {"1,2,3", 0, 0}};
    for (const Case& c : cases) {
        const BitmapFramePlacement placement = ParseBitmapFramePlacement(QString::fromLatin1(c.text));
        EXPECT_EQ(placement.width, c.width) << c.text;
        EXPECT_EQ(placement.height, c.height) << c.text;
    }
    // The written form is the one the parser reads, so a size that needs no raising survives being
    // stored and loaded.
    EXPECT_EQ(FormatBitmapFramePlacement({640, 480}), QStringLiteral("640,480"));
}

// Counts the main frame's tab switches (each one posts the frame its layout
// message) and the queued calls that reach it.
class TabSwitchCounter : public QObject {
public:
    // Returning false lets each event go on to the main frame; true would swallow it and change
    // the behaviour being counted.
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The filter sees every kind of event, so the pointer is tested before the message number
        // is read.
        if (const KvMessageEvent* message = KvMessageEvent::from(event); message && message->message() == WM_USER + 117)
            ++switches;
        // Qt delivers queued slot calls and queued invokeMethod calls as MetaCall events.
        if (event->type() == QEvent::MetaCall)
            ++queuedCalls;
        return false;
    }
    int switches = 0;
    int queuedCalls = 0;
};

class BitmapFrames : public MainWindowTest {
protected:
    // The frame is found as the active MDI child once events have settled. The result is null when
    // opening fails or when the active child is of another class, so callers assert on it first.
    CChildFrameBmp* openBitmap(const QString& name = QStringLiteral("scan.png"))
    {
        if (!main().OpenBitmapDocument(scanImage(name)))
            return nullptr;
        settle();
        return dynamic_cast<CChildFrameBmp*>(main().MDIGetActive());
    }
    // Opens through the template with an empty path, as this window has no file of its own. The
    // tests here open a font first, because the new window links itself to that font's glyph
    // window.
    CChildFrameEmbeddedBitmap* openEmbedded()
    {
        if (!m_app->m_pEmbeddedBitmapTemplate->OpenDocumentFile(QString(), true))
            return nullptr;
        settle();
        return dynamic_cast<CChildFrameEmbeddedBitmap*>(main().MDIGetActive());
    }
};

TEST_F(BitmapFrames, TheBitmapFrameCarriesItsBarAndToolBars)
{
    CChildFrameBmp* frame = openBitmap();
    ASSERT_NE(frame, nullptr);
    QStringList zoomItems;
    for (int i = 0; i < frame->zoomCombo()->count(); ++i)
        zoomItems << frame->zoomCombo()->itemText(i);
    // The order matters as well as the text, since a magnification is chosen by its index in this
    // list.
    EXPECT_EQ(zoomItems.join(QLatin1Char('|')), QStringLiteral("4 倍|3 倍|2 倍|等倍|1/2 倍|1/3 倍|1/4 倍"));
    EXPECT_EQ(frame->zoomCombo()->currentText(), QStringLiteral("等倍"));
    QStringList buttons;
    for (QPushButton* button : frame->dialogBar()->findChildren<QPushButton*>())
        buttons << button->text();
    EXPECT_EQ(buttons, QStringList({QStringLiteral("OK"), QStringLiteral("キャンセル"), QStringLiteral("輪郭ﾄﾚｰｽ"),
                                    QStringLiteral("ﾋﾞｯﾄﾏｯﾌﾟ編集"), QStringLiteral("ｵﾌﾟｼｮﾝ...")}));

    CSubitemToolBar* tools = frame->bitmapToolBar();
    EXPECT_EQ(tools->allowedAreas(), Qt::LeftToolBarArea);
    EXPECT_EQ(frame->dockHost()->toolBarArea(tools), Qt::LeftToolBarArea);
    // The thirteen tool buttons, then the option strip under them.
    ASSERT_EQ(tools->toolActions().size(), 13);
    // Command numbers 32939 to 32951 are thirteen consecutive values, one for each tool button if
    // none is skipped.
    EXPECT_EQ(tools->toolActions().front()->data().toUInt(), 32939u);
    EXPECT_EQ(tools->toolActions().back()->data().toUInt(), 32951u);
    EXPECT_TRUE(tools->isAncestorOf(frame->toolStrip()));
    EXPECT_FALSE(tools->toolActions().front()->icon().isNull());

    EXPECT_FALSE(frame->fontToolBar()->isVisible());
    // Pane 1 brings up the font bar and pane 0 takes it away again.
    frame->ShowToolPane(1);
    EXPECT_TRUE(frame->fontToolBar()->isVisible());
    EXPECT_TRUE(frame->fontToolBar()->isWindow()) << "it floats";
    frame->ShowToolPane(0);
    EXPECT_FALSE(frame->fontToolBar()->isVisible());
}

TEST_F(BitmapFrames, AStoredSizeBelowTheLeastOpensAtTheLeast)
{
    // The setting has to be written and loaded before the frame opens, because the frame takes its
    // size when it is made.
    WriteSettingString(QStringLiteral("ChildFrameBmp"), QStringLiteral("WindowPos"), QStringLiteral("150,50"));
    LoadBitmapFramePlacement();
    CChildFrameBmp* frame = openBitmap();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->size(), QSize(200, 100));
}

TEST_F(BitmapFrames, ResizingInNormalStateIsRememberedForTheNextFrame)
{
    CChildFrameBmp* frame = openBitmap();
    ASSERT_NE(frame, nullptr);
    frame->resize(420, 310);
    // The new size reaches the shared placement through event handling, so events run before it is
    // read.
    settle();
    EXPECT_EQ(SharedBitmapFramePlacement().width, 420u);
    EXPECT_EQ(SharedBitmapFramePlacement().height, 310u);
    CChildFrameBmp* next = openBitmap(QStringLiteral("next.png"));
    ASSERT_NE(next, nullptr);
    // The first frame is still open here, so the size was passed on by the resize itself and not
    // by closing the frame.
    EXPECT_EQ(next->size(), QSize(420, 310));
}

TEST_F(BitmapFrames, AGlyphAndABitmapWindowCountTwoAndClosingOneLeavesTabs)
{
    ASSERT_NE(open(FixturePath("aj1-small.otf")), nullptr);
    CChildFrameBmp* frame = openBitmap();
    ASSERT_NE(frame, nullptr);
    // The count takes in both kinds of child frame, not only the glyph windows.
    EXPECT_EQ(main().GetChildFrameCount(), 2);
    main().SetMdiTabs(true);
    ASSERT_TRUE(main().m_bTabs);
    frame->close();
    settle();
    EXPECT_EQ(main().GetChildFrameCount(), 1);
    // Tabs were switched on by hand above; falling to a single child frame switches them off
    // without a further call.
    EXPECT_FALSE(main().m_bTabs);
}

TEST_F(BitmapFrames, ClosingTheEmbeddedBitmapWindowUnlinksItsGlyphWindow)
{
    ASSERT_NE(open(FixturePath("aj1-small.otf")), nullptr);
    CChildFrame* fontFrame = glyphFrame();
    CChildFrameEmbeddedBitmap* embedded = openEmbedded();
    ASSERT_NE(embedded, nullptr);
    EXPECT_EQ(embedded->windowTitle(), QStringLiteral("ビットマップフォント"));
    EXPECT_EQ(embedded->glyphFrame(), fontFrame);
    // The link is held at both ends: the embedded window knows its glyph frame, and the glyph
    // frame points back.
    ASSERT_EQ(fontFrame->m_pEmbeddedBitmapFrame.data(), embedded);
    EXPECT_EQ(embedded->splitter()->widget(0)->width(), CChildFrameEmbeddedBitmap::kTablePaneWidth);
    // The bar between the panes neither shows the resize cursor nor moves.
    QSplitterHandle* bar = embedded->splitter()->handle(1);
    EXPECT_EQ(bar->cursor().shape(), Qt::ArrowCursor);
    const QList<int> sizes = embedded->splitter()->sizes();
    // A whole drag of 60 pixels to the right, which would widen the left pane if the bar could
    // move.
    QTest::mousePress(bar, Qt::LeftButton, {}, bar->rect().center());
    QTest::mouseMove(bar, bar->rect().center() + QPoint(60, 0));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, bar->rect().center() + QPoint(60, 0));
    EXPECT_EQ(embedded->splitter()->sizes(), sizes);

    embedded->close();
    // This is read before settle(), so a pointer that empties itself only when the frame is
    // destroyed would not be enough.
    EXPECT_EQ(fontFrame->m_pEmbeddedBitmapFrame, nullptr) << "forgotten at once, before the frame is deleted";
    settle();
    // The glyph window then closes with its partner already gone, and no subwindow may remain.
    fontFrame->close();
    settle();
    EXPECT_TRUE(main().mdiArea()->subWindowList().isEmpty());
}

TEST_F(BitmapFrames, ClosingTheGlyphWindowClosesItsEmbeddedBitmapWindow)
{
    ASSERT_NE(open(FixturePath("aj1-small.otf")), nullptr);
    CChildFrame* fontFrame = glyphFrame();
    // The frame is checked but not kept, since closing the glyph window takes it away too and a
    // kept pointer would dangle.
    ASSERT_NE(openEmbedded(), nullptr);
    fontFrame->close();
    settle();
    EXPECT_EQ(documentCount(2), 0);
}

TEST_F(BitmapFrames, OpeningOverAMaximisedWindowTurnsTabsOn)
{
    ASSERT_NE(open(FixturePath("aj1-small.otf")), nullptr);
    glyphFrame()->showMaximized();
    settle();
    // A maximised window alone does not bring tabs; opening the second window over it does.
    ASSERT_FALSE(main().m_bTabs);
    ASSERT_NE(openBitmap(), nullptr);
    EXPECT_TRUE(main().m_bTabs);
}

TEST_F(BitmapFrames, TabsGoOnOnceOverAMaximisedWindowAndTheIdleFrameStaysQuiet)
{
    ASSERT_NE(open(FixturePath("aj1-small.otf")), nullptr);
    glyphFrame()->showMaximized();
    settle();
    TabSwitchCounter counter;
    // The filter goes in before the bitmap opens, so that a switch made during the opening is
    // counted.
    main().installEventFilter(&counter);
    ASSERT_NE(openBitmap(), nullptr);
    // Two seconds of running event loop give a frame that keeps switching back and forth time to
    // show itself.
    QTest::qWait(2000);
    EXPECT_TRUE(main().m_bTabs);
    EXPECT_LE(counter.switches, 1);
    // Idle means idle: nothing keeps posting to the frame.
    counter.switches = counter.queuedCalls = 0;
    QTest::qWait(200);
    EXPECT_EQ(counter.switches, 0);
    EXPECT_EQ(counter.queuedCalls, 0);
    // The counter is a local of this test, so it is taken off the main frame before it goes out of
    // scope.
    main().removeEventFilter(&counter);
}

} // namespace
