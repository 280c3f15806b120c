// Arranging the main windows of the running copies: which windows take part,
// the tile grid, the order of the cells and the cascade's wrapping.

#include "app/InstanceArrangement.h"

#include <gtest/gtest.h>

namespace {

ArrangedWindow At(uint32_t handle, int x, int y, bool minimised = false)
{
    return {handle, QRect(x, y, 400, 300), minimised, false};
}

ArrangementInput OneScreen(std::vector<ArrangedWindow> windows, uint32_t self, QRect work = QRect(0, 0, 1920, 1040))
{
    ArrangementInput input;
    input.windows = std::move(windows);
    input.self = self;
    input.screens = {work};
    input.captionHeight = 23;
    return input;
}

std::vector<uint32_t> Handles(const std::vector<WindowMove>& moves)
{
    std::vector<uint32_t> handles;
    for (const WindowMove& m : moves)
        handles.push_back(m.handle);
    return handles;
}

TEST(InstanceArrangement, TileGridFollowsCountAndOrientation)
{
    struct Case {
        int n;
        QRect work;
        QSize grid;
    };
    const QRect landscape(0, 0, 1920, 1040), portrait(0, 0, 1040, 1920);
    const Case cases[] = {
        {1, landscape, {1, 1}},  {2, landscape, {2, 1}}, {2, portrait, {1, 2}}, {4, landscape, {2, 2}},
        {5, landscape, {3, 2}},  {5, portrait, {2, 3}},  {7, landscape, {3, 3}}, {9, landscape, {3, 3}},
        {10, landscape, {4, 3}}, {13, portrait, {4, 4}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CInstanceArrangement::TileGrid(c.n, c.work), c.grid) << c.n;
}

TEST(InstanceArrangement, EachTileTakesTheNearestRemainingWindowRowByRow)
{
    // Window 1 sits far bottom-right, window 3 top-left: they swap into the
    // cells nearest to them; the rest fill in the order of their distance.
    const auto input = OneScreen({At(1, 1500, 700), At(2, 700, 0), At(3, 0, 0), At(4, 100, 600), At(5, 1500, 0)}, 1);
    const auto moves = CInstanceArrangement::Arrange(ArrangeKind::Tiles, input);
    ASSERT_EQ(moves.size(), 5u);
    EXPECT_EQ(Handles(moves), (std::vector<uint32_t>{3, 2, 5, 4, 1}));
    EXPECT_EQ(moves[0].frame, QRect(0, 0, 640, 520));
    EXPECT_EQ(moves[2].frame, QRect(1280, 0, 640, 520));
    EXPECT_EQ(moves[4].frame, QRect(640, 520, 640, 520));
}

TEST(InstanceArrangement, StripsDivideTheWorkAreaInOrderOfTheCentres)
{
    const auto input = OneScreen({At(1, 900, 500), At(2, 10, 700), At(3, 500, 0)}, 1);
    const auto side = CInstanceArrangement::Arrange(ArrangeKind::SideBySide, input);
    EXPECT_EQ(side, (std::vector<WindowMove>{{2, QRect(0, 0, 640, 1040)}, {3, QRect(640, 0, 640, 1040)}, {1, QRect(1280, 0, 640, 1040)}}));
    const auto stacked = CInstanceArrangement::Arrange(ArrangeKind::Stacked, input);
    EXPECT_EQ(stacked, (std::vector<WindowMove>{{3, QRect(0, 0, 1920, 346)}, {1, QRect(0, 346, 1920, 346)}, {2, QRect(0, 692, 1920, 346)}}));
}

TEST(InstanceArrangement, CascadeStepsByCaptionAndPutsThisWindowLast)
{
    struct Case {
        QRect work;
        std::vector<QPoint> origins;
    };
    // Step 10 + 23 at 96 dpi. Five windows fit on a large screen; a narrow
    // one wraps x to the left edge; a low one starts the next column a step
    // further right.
    const Case cases[] = {
        {QRect(0, 0, 1920, 1040), {{0, 0}, {33, 33}, {66, 66}, {99, 99}, {132, 132}}},
        {QRect(0, 0, 150, 400), {{0, 0}, {33, 33}, {66, 66}, {99, 99}, {0, 132}}},
        {QRect(0, 0, 200, 150), {{0, 0}, {33, 33}, {66, 66}, {99, 99}, {33, 0}}},
    };
    for (const Case& c : cases) {
        auto input = OneScreen({At(9, 50, 50), At(1, 800, 600), At(2, 10, 20), At(3, 300, 300), At(4, 1200, 700)}, 9, c.work);
        input.windows[0].normal.setSize({700, 500});
        const auto moves = CInstanceArrangement::Arrange(ArrangeKind::Cascade, input);
        ASSERT_EQ(moves.size(), 5u);
        EXPECT_EQ(Handles(moves), (std::vector<uint32_t>{2, 3, 1, 4, 9}));
        for (size_t i = 0; i < moves.size(); ++i) {
            EXPECT_EQ(moves[i].frame.topLeft(), c.origins[i]) << c.work.width() << " " << i;
            EXPECT_EQ(moves[i].frame.size(), QSize(700, 500));
        }
    }
}

TEST(InstanceArrangement, MinimisedAndOtherScreenWindowsAreLeftOut)
{
    auto input = OneScreen({At(1, 0, 0), At(2, 100, 100, true), At(3, 2500, 100)}, 1);
    // With one screen a window outside it still belongs to it.
    EXPECT_EQ(Handles(CInstanceArrangement::Arrange(ArrangeKind::SideBySide, input)), (std::vector<uint32_t>{1, 3}));
    input.screens.push_back(QRect(1920, 0, 1920, 1040));
    EXPECT_EQ(Handles(CInstanceArrangement::Arrange(ArrangeKind::SideBySide, input)), (std::vector<uint32_t>{1}));
    // Arranged on this window's screen, whichever it is.
    input.self = 3;
    const auto moves = CInstanceArrangement::Arrange(ArrangeKind::Tiles, input);
    EXPECT_EQ(moves, (std::vector<WindowMove>{{3, QRect(1920, 0, 1920, 1040)}}));
}

} // namespace
