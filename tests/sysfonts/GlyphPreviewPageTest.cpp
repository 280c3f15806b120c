// The preview page's editing rules: grid, hit tests, moving, resizing,
// nudging, pasting and the text form of a copy.

#include "sysfonts/GlyphPreviewPage.h"

#include <gtest/gtest.h>

namespace {

// Puts frames straight onto a page of 900 by 700 and checks what hit tests, arrow keys, drags,
// pasting and copying make of them. A drag takes two calls: HitTest finds the frame and handle at
// the press point, and FinishDrag applies that hit with the press and release points. The tests
// that move or resize add their frames as selected. A moved frame's top-left corner stops ten
// pixels short of the right and lower edges, which gives the limits 890 and 690.
std::unique_ptr<CGlyphPreviewWaku> Frame(int kind, QRect rect, bool selected = false)
{
    std::unique_ptr<CGlyphPreviewWaku> frame;
    if (kind == 1)
        frame = std::make_unique<CPreview1CodeMultiSizeWaku>();
    else
        frame = std::make_unique<CPreview1SizeMultiCodeWaku>();
    frame->m_nX = rect.x();
    frame->m_nY = rect.y();
    frame->m_nWidth = rect.width();
    frame->m_nHeight = rect.height();
    frame->m_bSelected = selected;
    return frame;
}

class PreviewPage : public ::testing::Test {
protected:
    void SetUp() override { page.SetClientSize(QSize(900, 700)); }
    CGlyphPreviewWaku& add(int kind, QRect rect, bool selected = false)
    {
        // The list holds owning pointers, so the returned reference stays good while more frames
        // are added, but not once the list is cleared.
        page.Frames().push_back(Frame(kind, rect, selected));
        return *page.Frames().back();
    }
    CGlyphPreviewPage page;
};

TEST_F(PreviewPage, PointsSnapToTheFourPixelGrid)
{
    // Halves go up, also below zero: 2 gives 4 and -2 gives 0. Division that cuts toward zero
    // would get -3 wrong, which must give -4.
    const std::pair<int, int> cases[] = {{-3, -4}, {-2, 0}, {2, 4}, {6, 8}, {1, 0}, {5, 4}, {-6, -4}};
    for (auto [v, snapped] : cases)
        EXPECT_EQ(CGlyphPreviewPage::SnapCoordinate(v), snapped) << v;
}

TEST_F(PreviewPage, HitTestFindsHandlesBandsAndFrames)
{
    add(1, QRect(10, 10, 50, 50));
    add(2, QRect(100, 100, 80, 60), true);
    struct Case {
        QPoint point;
        int frame, cursor, handle;
    };
    // Handles lie around a selected frame, numbered clockwise from 1 at the top left, and catch
    // points a little outside it. Handle 0 with the move cursor means the whole frame moves; an
    // unselected frame is found but keeps the arrow.
    const Case cases[] = {
        {QPoint(97, 97), 1, kCursorSizeNWSE, 1},
        {QPoint(140, 96), 1, kCursorSizeNS, 2},
        {QPoint(182, 130), 1, kCursorSizeWE, 4},
        {QPoint(180, 162), 1, kCursorSizeNWSE, 5},
        {QPoint(120, 96), 1, kCursorSizeAll, 0}, // the band between handles
        {QPoint(120, 120), 1, kCursorSizeAll, 0},
        {QPoint(20, 20), 0, kCursorArrow, 0},
        {QPoint(300, 300), -1, kCursorArrow, 0},
    };
    for (const Case& c : cases) {
        const PreviewHit hit = page.HitTest(c.point);
        EXPECT_EQ(hit.frame, c.frame) << c.point.x() << "," << c.point.y();
        EXPECT_EQ(hit.cursor, c.cursor) << c.point.x() << "," << c.point.y();
        EXPECT_EQ(hit.handle, c.handle) << c.point.x() << "," << c.point.y();
    }
}

TEST_F(PreviewPage, ArrowKeysMoveByTheirStepOntoItsMultiples)
{
    struct Case {
        PreviewNudge direction;
        bool ctrl, shift;
        int from, to;
    };
    // The plain-key results fit a step of 4 rounded down to a multiple of 4: 11 - 4 = 7 gives 4,
    // and 13 + 4 = 17 gives 16. The edge limit wins over the grid: 888 would reach 892 but stops
    // at 890.
    const Case cases[] = {
        {PreviewNudge::left, false, true, 12, 0},
        {PreviewNudge::left, false, false, 0, 0},
        {PreviewNudge::left, false, false, 11, 4},
        {PreviewNudge::left, true, true, 11, 10},
        {PreviewNudge::right, false, false, 900 - 12, 900 - 10},
        {PreviewNudge::right, false, false, 900 - 10, 900 - 10},
        {PreviewNudge::right, false, false, 13, 16},
    };
    for (const Case& c : cases) {
        page.Frames().clear();
        add(1, QRect(c.from, 50, 30, 30), true);
        page.Nudge(c.direction, c.ctrl, c.shift);
        EXPECT_EQ(page.Frames()[0]->m_nX, c.to) << c.from;
    }
    page.Frames().clear();
    add(1, QRect(50, 700 - 12, 30, 30), true);
    page.Nudge(PreviewNudge::down, false, false);
    EXPECT_EQ(page.Frames()[0]->m_nY, 700 - 10);
}

TEST_F(PreviewPage, DraggingPastTheEdgeStopsTenPixelsIn)
{
    add(1, QRect(100, 100, 50, 50), true);
    const PreviewHit hit = page.HitTest(QPoint(120, 120));
    EXPECT_EQ(page.DragFeedback(hit, QPoint(120, 120), QPoint(2000, 120)).x(), 890);
    // The corner would land at 100 + 1880 = 1980 and 100 - 620 = -520, and is held to 890 and 0.
    EXPECT_TRUE(page.FinishDrag(hit, QPoint(120, 120), QPoint(2000, -500)));
    EXPECT_EQ(page.Frames()[0]->m_nX, 890);
    EXPECT_EQ(page.Frames()[0]->m_nY, 0);
    EXPECT_FALSE(page.FinishDrag(hit, QPoint(120, 120), QPoint(121, 121))) << "a wobble is no move";
}

TEST_F(PreviewPage, AGroupMovesTogetherAndStaysOnThePage)
{
    add(1, QRect(100, 100, 50, 50), true);
    add(2, QRect(300, 200, 50, 50), true);
    const PreviewHit hit = page.HitTest(QPoint(120, 120));
    // The pull is 880, but the right-hand frame has room for 590, so both move by 590 and stay 200
    // apart.
    EXPECT_TRUE(page.FinishDrag(hit, QPoint(120, 120), QPoint(1000, 120)));
    EXPECT_EQ(page.Frames()[1]->m_nX, 890);
    EXPECT_EQ(page.Frames()[0]->m_nX, 690);
}

TEST_F(PreviewPage, ResizingPastTheOppositeEdgeFlipsAndKeepsTenByTen)
{
    add(2, QRect(100, 100, 80, 60), true);
    PreviewHit hit = page.HitTest(QPoint(182, 130)); // right handle
    ASSERT_EQ(hit.handle, 4);
    // The right edge goes from 180 to 60, past the left edge at 100, so the frame now spans 60 to
    // 100.
    ASSERT_TRUE(page.FinishDrag(hit, QPoint(180, 128), QPoint(60, 128)));
    EXPECT_EQ(page.Frames()[0]->Rect(), QRect(60, 100, 40, 60));
    hit = page.HitTest(QPoint(57, 97)); // top-left
    ASSERT_EQ(hit.handle, 1);
    // The left edge meets the right one at 100 and the top passes the bottom at 160 by 4; both
    // sides are then raised to 10.
    ASSERT_TRUE(page.FinishDrag(hit, QPoint(60, 100), QPoint(100, 164)));
    EXPECT_EQ(page.Frames()[0]->Rect(), QRect(100, 160, 10, 10));
}

TEST_F(PreviewPage, AClickMakesAQuarterPageFrame)
{
    // One pixel across counts as a click, even 20 down, and gives 900 / 4 by 700 / 4. The second
    // drag goes left, so its corner is at 20, and its height of 4 becomes 10.
    EXPECT_EQ(page.NewFrameRect(QPoint(40, 40), QPoint(41, 60)), QRect(40, 40, 225, 175));
    EXPECT_EQ(page.NewFrameRect(QPoint(40, 40), QPoint(20, 44)), QRect(20, 40, 20, 10));
}

TEST_F(PreviewPage, PastingAgainLandsTenFurther)
{
    add(2, QRect(100, 100, 80, 60), true);
    const QByteArray record = page.CopyRecord();
    EXPECT_EQ(page.Paste(record), 1);
    // The same record lands at 120, not 110 again, so the offset grows with each paste.
    EXPECT_EQ(page.Paste(record), 1);
    ASSERT_EQ(page.Frames().size(), 3u);
    EXPECT_EQ(page.Frames()[1]->Rect(), QRect(110, 110, 80, 60));
    EXPECT_EQ(page.Frames()[2]->Rect(), QRect(120, 120, 80, 60));
    EXPECT_EQ(page.SelectedFrames(), std::vector<int>{2});
    EXPECT_EQ(page.Paste(QByteArray("\x02\x00", 2)), 0);
}

TEST_F(PreviewPage, CopiedTextJoinsTheFramesWithLineFeeds)
{
    auto& first = dynamic_cast<CPreview1CodeMultiSizeWaku&>(add(1, QRect(0, 0, 10, 10), true));
    first.SetCurrentChar(0x845B, 0xE0101, 7652);
    add(1, QRect(20, 0, 10, 10));
    auto& third = dynamic_cast<CPreview1SizeMultiCodeWaku&>(add(2, QRect(40, 0, 10, 10), true));
    // Code 13 comes out as a carriage return and line feed, and the entry without a code adds no
    // text.
    third.m_arrChars = {{'A', 0, 0}, {13, 0, 0}, {0, 0, 5}, {'B', 0xFE00, 0}};
    const char32_t first32[] = {0x845B, 0xE0101};
    EXPECT_EQ(page.CopyText(), QString::fromUcs4(first32, 2) + QStringLiteral("\nA\r\nB\uFE00"));
}

TEST_F(PreviewPage, FollowingSkipsFixedFrames)
{
    auto& follows = dynamic_cast<CPreview1CodeMultiSizeWaku&>(add(1, QRect()));
    auto& fixed = dynamic_cast<CPreview1CodeMultiSizeWaku&>(add(1, QRect()));
    fixed.m_bFixedChar = true;
    auto& collects = dynamic_cast<CPreview1SizeMultiCodeWaku&>(add(2, QRect()));
    // A following one-character frame keeps the last character, while the collecting frame adds
    // both.
    page.FollowChar({'A', 0, 0});
    page.FollowChar({0, 0, 1234});
    EXPECT_EQ(follows.Char(), (GlyphPreviewChar{0, 0, 1234}));
    EXPECT_EQ(fixed.Char(), GlyphPreviewChar{});
    EXPECT_EQ(collects.m_arrChars.size(), 2u);
}

} // namespace
