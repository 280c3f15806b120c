#include "geometry/GlyphPoint.h"

#include <gtest/gtest.h>

namespace {

struct PointCase {
    const char* name;
    int x, y, flags;
    int16_t expectedX, expectedY;
    uint16_t expectedFlags;
};

class GlyphPointConstruction : public ::testing::TestWithParam<PointCase> {};

TEST_P(GlyphPointConstruction, KeepsLow16BitsOfEachArgument)
{
    const PointCase& c = GetParam();
    const CGlyphPoint point(c.x, c.y, c.flags);
    EXPECT_EQ(point.x, c.expectedX);
    EXPECT_EQ(point.y, c.expectedY);
    EXPECT_EQ(point.flags, c.expectedFlags);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GlyphPointConstruction,
    ::testing::Values(PointCase{"beyond_16_bits", 70000, -70000, 0x10101, 4464, -4464, 0x0101},
                      PointCase{"just_outside_int16", 32768, -32769, 0x2401, -32768, 32767, 0x2401},
                      PointCase{"all_bits_set", -1, 65535, -1, -1, -1, 0xFFFF},
                      PointCase{"ordinary", 120, -880, PointFlag::OnCurveContourStart, 120, -880, 0x0101}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GlyphPoint, DefaultPointIsZero)
{
    const CGlyphPoint point;
    EXPECT_EQ(point, CGlyphPoint(0, 0, 0));
}

} // namespace
