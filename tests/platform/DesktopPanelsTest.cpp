// The panels' reservations are cut from each monitor they touch, and from no
// other: a desktop of two monitors side by side, the left one 1600 x 1200
// (the X screen's full height), the right one 800 x 600 from the top.

#include "platform/DesktopPanels.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const QSize kRoot(2400, 1200);
const QRect kLeft(0, 0, 1600, 1200);
const QRect kRight(1600, 0, 800, 600);

PanelStrut Partial(std::vector<uint32_t> values)
{
    const auto strut = PanelStrutFromValues(values.data(), int(values.size()), kRoot);
    EXPECT_TRUE(strut.has_value());
    return strut.value_or(PanelStrut{});
}

TEST(DesktopPanels, EachMonitorLosesOnlyTheStripsOnIt)
{
    const struct {
        const char* panel;
        std::vector<uint32_t> values;
        QRect left, right;
    } cases[] = {
        {"along the top of the left monitor", {0, 0, 60, 0, 0, 0, 0, 0, 0, 1599, 0, 0},
         QRect(0, 60, 1600, 1140), kRight},
        {"along the top of both", {0, 0, 30, 0, 0, 0, 0, 0, 0, 2399, 0, 0}, QRect(0, 30, 1600, 1170),
         QRect(1600, 30, 800, 570)},
        {"a whole-edge strut along the top (no partial one)", {0, 0, 30, 0}, QRect(0, 30, 1600, 1170),
         QRect(1600, 30, 800, 570)},
        // The bottom of the X screen lies below the shorter monitor: a
        // panel there is on the left one only.
        {"along the bottom of the left monitor", {0, 0, 0, 48, 0, 0, 0, 0, 0, 0, 0, 1599},
         QRect(0, 0, 1600, 1152), kRight},
        {"down the left edge", {40, 0, 0, 0, 0, 1199, 0, 0, 0, 0, 0, 0}, QRect(40, 0, 1560, 1200), kRight},
        {"down the right edge of the right monitor", {0, 50, 0, 0, 0, 0, 0, 599, 0, 0, 0, 0}, kLeft,
         QRect(1600, 0, 750, 600)},
        {"covering a monitor whole (not counted)", {0, 800, 0, 0, 0, 0, 0, 599, 0, 0, 0, 0}, kLeft, kRight},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.panel);
        const std::vector<PanelStrut> struts{Partial(c.values)};
        EXPECT_EQ(MonitorLessStruts(kLeft, struts, kRoot), c.left);
        EXPECT_EQ(MonitorLessStruts(kRight, struts, kRoot), c.right);
    }
}

TEST(DesktopPanels, SeveralPanelsAddUp)
{
    const std::vector<PanelStrut> struts{Partial({0, 0, 60, 0, 0, 0, 0, 0, 0, 1599, 0, 0}),
                                         Partial({0, 0, 0, 40, 0, 0, 0, 0, 0, 0, 0, 1599}),
                                         Partial({0, 0, 25, 0, 0, 0, 0, 0, 1600, 2399, 0, 0})};
    EXPECT_EQ(MonitorLessStruts(kLeft, struts, kRoot), QRect(0, 60, 1600, 1100));
    EXPECT_EQ(MonitorLessStruts(kRight, struts, kRoot), QRect(1600, 25, 800, 575));
}

TEST(DesktopPanels, OnlyAStrutOfFourOrTwelveReservingSomethingCounts)
{
    const std::vector<uint32_t> nothing(12, 0);
    EXPECT_FALSE(PanelStrutFromValues(nothing.data(), 12, kRoot));
    const std::vector<uint32_t> odd{0, 0, 60};
    EXPECT_FALSE(PanelStrutFromValues(odd.data(), 3, kRoot));
    // Values past any screen are cut, not wrapped to negative lengths.
    const std::vector<uint32_t> huge{0, 0, 0xFFFFFFFF, 0};
    const auto strut = PanelStrutFromValues(huge.data(), 4, kRoot);
    ASSERT_TRUE(strut);
    EXPECT_GT(strut->top, 0);
    EXPECT_EQ(MonitorLessStruts(kLeft, {*strut}, kRoot), kLeft) << "a strut over the whole monitor";
}

} // namespace
