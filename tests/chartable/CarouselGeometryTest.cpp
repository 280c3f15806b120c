// The carousel strip's geometry: its height, the rest layout around the
// chosen item, and the ten-step slide after the selection moves by one.

#include "chartable/CarouselGeometry.h"

#include <gtest/gtest.h>

namespace {

constexpr int kBar = 30;

CarouselFrame Frame(int height, int count, int selected, int tick = 0, int previous = -1)
{
    return LayoutCarousel(800, height, kBar, 80, count, selected, tick, previous);
}

} // namespace

TEST(CarouselGeometry, StripIsEightyPixelsOrAnEighthOfTheHeight)
{
    EXPECT_EQ(Frame(600, 0, -1).strip, QRect(0, kBar, 800, 80));
    EXPECT_EQ(Frame(640, 0, -1).strip.height(), 80);
    EXPECT_EQ(Frame(1000, 0, -1).strip.height(), 125);
}

TEST(CarouselGeometry, NothingSelectedLeavesAnEmptyStrip)
{
    const CarouselFrame frame = Frame(600, 20, -1, 0, 5);
    EXPECT_TRUE(frame.squares.empty());
    EXPECT_EQ(frame.centredItem, -1);
}

TEST(CarouselGeometry, RestLayoutTouchesAndShrinksOutwards)
{
    const CarouselFrame frame = Frame(600, 20, 10);
    ASSERT_EQ(frame.squares.size(), 9u);
    EXPECT_EQ(frame.centredItem, 10);
    // b = 72, s = 7: centred at (800 - 72) / 2 with the top at 30 + 4.
    const CarouselSquare& centre = frame.squares[4];
    EXPECT_EQ(centre, (CarouselSquare{10, 364, 34, 72, 255}));
    EXPECT_EQ(frame.squares[5], (CarouselSquare{11, 436, 41, 58, 230}));
    EXPECT_EQ(frame.squares[3], (CarouselSquare{9, 364 - 58, 41, 58, 230}));
    for (size_t i = 0; i + 1 < frame.squares.size(); ++i)
        EXPECT_EQ(frame.squares[i].x + frame.squares[i].side, frame.squares[i + 1].x) << i;
    EXPECT_EQ(frame.squares.front().level, 155);
    EXPECT_EQ(frame.squares.front().side, 72 - 8 * 7);
}

TEST(CarouselGeometry, FirstAndLastItemsHaveNoNeighboursOutside)
{
    const CarouselFrame first = Frame(600, 20, 0);
    ASSERT_EQ(first.squares.size(), 5u);
    EXPECT_EQ(first.squares.front().item, 0);
    EXPECT_EQ(first.squares.front().x, 364);
    const CarouselFrame last = Frame(600, 20, 19);
    ASSERT_EQ(last.squares.size(), 5u);
    EXPECT_EQ(last.squares.back().item, 19);
    EXPECT_EQ(last.squares.back().x + last.squares.back().side, 364 + 72);
}

TEST(CarouselGeometry, SlideBlendsFromTheOldCentreAndEndsAtRest)
{
    // Moving from item 10 to 11: at tick 1 the new centre is nearly where and
    // as small as a first neighbour; at tick 10 the squares are the rest ones.
    const CarouselFrame start = Frame(600, 20, 11, 1, 10);
    EXPECT_EQ(start.centredItem, 10);
    ASSERT_EQ(start.squares.size(), 8u); // items 7..14
    const CarouselSquare& moving = start.squares[4];
    ASSERT_EQ(moving.item, 11);
    EXPECT_EQ(moving.side, 59);                    // 58 + 14 / 10, rounded
    EXPECT_EQ(moving.level, 233);                  // 230 + 25 / 10, rounded
    EXPECT_EQ(moving.x, 364 + 65);                 // 364 + 72 * 9 / 10, rounded
    const CarouselFrame end = Frame(600, 20, 11, 10, 10);
    const CarouselFrame rest = Frame(600, 20, 11);
    for (const CarouselSquare& square : end.squares) {
        const auto match = std::find_if(rest.squares.begin(), rest.squares.end(),
                                        [&](const CarouselSquare& r) { return r.item == square.item; });
        ASSERT_NE(match, rest.squares.end());
        EXPECT_EQ(square, *match);
    }
    // Backwards: items c-3..c+4, the new centre coming in from the left.
    const CarouselFrame back = Frame(600, 20, 9, 1, 10);
    ASSERT_EQ(back.squares.size(), 8u);
    EXPECT_EQ(back.squares.front().item, 6);
    EXPECT_EQ(back.squares[3].item, 9);
    EXPECT_EQ(back.squares[3].x, 364 - 52); // 364 - 58 * 9 / 10, rounded
}

TEST(CarouselGeometry, AnimationWithTheSameItemDrawsOnlyTheStrip)
{
    EXPECT_TRUE(Frame(600, 20, 10, 4, 10).squares.empty());
}
