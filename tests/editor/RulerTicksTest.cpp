// The rulers' graduation: which units get a tick at a zoom, how deep each
// starts (so how long it is in a 20-pixel ruler) and which are numbered.

#include "editor/RulerTicks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

RulerTick TickAt(const std::vector<RulerTick>& ticks, int unit)
{
    const auto it = std::find_if(ticks.begin(), ticks.end(), [&](const RulerTick& t) { return t.unit == unit; });
    return it == ticks.end() ? RulerTick{unit, -1, false} : *it;
}

std::vector<int> Numbered(const std::vector<RulerTick>& ticks)
{
    std::vector<int> units;
    for (const RulerTick& t : ticks)
        if (t.numbered)
            units.push_back(t.unit);
    return units;
}

TEST(RulerTicksTest, AtZoomFourEveryUnitHasATickAndItsLengthShowsItsMultiple)
{
    const std::vector<RulerTick> ticks = RulerTicks(4, 0, 4 * 201);
    ASSERT_EQ(ticks.size(), 201u);
    const std::map<int, int> lengthByUnit = {{100, 16}, {150, 13}, {110, 10}, {105, 7}, {101, 4}, {0, 16}};
    for (const auto& [unit, length] : lengthByUnit)
        EXPECT_EQ(20 - TickAt(ticks, unit).depth, length) << unit;
    EXPECT_EQ(Numbered(ticks), (std::vector<int>{0, 100, 200}));
}

TEST(RulerTicksTest, FromZoomEightEveryTenIsNumbered)
{
    const std::vector<RulerTick> ticks = RulerTicks(8, 0, 8 * 35);
    EXPECT_EQ(Numbered(ticks), (std::vector<int>{0, 10, 20, 30}));
}

TEST(RulerTicksTest, CoarserZoomsStepOverUnits)
{
    const struct {
        double zoom;
        int step;
        int numberedEvery;
    } cases[] = {{0.5, 10, 100}, {1, 10, 100}, {3.99, 10, 100}, {0.3, 20, 200},
                 {0.2, 100, 1000}, {0.05, 100, 1000}, {0.01, 1000, 10000}};
    for (const auto& c : cases) {
        const std::vector<RulerTick> ticks = RulerTicks(c.zoom, -3000 * c.zoom, 30000 * c.zoom);
        ASSERT_GE(ticks.size(), 2u) << c.zoom;
        EXPECT_EQ(ticks[1].unit - ticks[0].unit, c.step) << c.zoom;
        for (const RulerTick& t : ticks) {
            EXPECT_EQ(t.unit % c.step, 0) << c.zoom;
            EXPECT_EQ(t.numbered, t.unit % c.numberedEvery == 0) << c.zoom << " " << t.unit;
        }
    }
    // The middle depths: multiples of the major step start at 6, of its half at 10.
    const std::vector<RulerTick> ticks = RulerTicks(1, 0, 200);
    EXPECT_EQ(TickAt(ticks, 100).depth, 6);
    EXPECT_EQ(TickAt(ticks, 50).depth, 10);
    EXPECT_EQ(TickAt(ticks, 70).depth, 14);
}

TEST(RulerTicksTest, TheRangeStartsOnAStepAndStopsBeforeTheFarEnd)
{
    const std::vector<RulerTick> ticks = RulerTicks(1, -125, 60);
    ASSERT_FALSE(ticks.empty());
    EXPECT_EQ(ticks.front().unit, -120);
    EXPECT_EQ(ticks.back().unit, 50);
    EXPECT_TRUE(TickAt(ticks, -100).numbered);
    // A view never laid out has no ruler to graduate.
    EXPECT_TRUE(RulerTicks(0, 0, 100).empty());
}

} // namespace
