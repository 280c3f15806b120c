/*
 * Checks how a glyph point narrows the integers it is built from and how its flag word behaves.
 * One parameterised test feeds wide coordinates and flags to the constructor and reads back the
 * stored 16-bit fields. The other tests change the flag word directly and compare whole points.
 */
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

TEST_P(GlyphPointConstruction, KeepsLow16BitsOfCoordinatesAndTheNamedFlags)
{
    const PointCase& c = GetParam();
    const CGlyphPoint point(c.x, c.y, c.flags);
    EXPECT_EQ(point.x, c.expectedX);
    EXPECT_EQ(point.y, c.expectedY);
    EXPECT_EQ(point.flags, c.expectedFlags);
}

// Coordinates wrap modulo 65536: 70000 - 65536 = 4464, and 32768 becomes -32768. Flags pass
// through a mask, so -1 leaves 0x7F01 and 0x80FE leaves 0. The names become test names, so they
// must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, GlyphPointConstruction,
    ::testing::Values(PointCase{"beyond_16_bits", 70000, -70000, 0x10101, 4464, -4464, 0x0101},
                      PointCase{"just_outside_int16", 32768, -32769, 0x2401, -32768, 32767, 0x2401},
                      PointCase{"all_bits_set", -1, 65535, -1, -1, -1, 0x7F01},
                      PointCase{"unnamed_flag_bits", 0, 0, 0x80FE, 0, 0, 0},
                      PointCase{"ordinary", 120, -880, PointFlag::OnCurveContourStart, 120, -880, 0x0101}),
    [](const auto& info) { return std::string(info.param.name); });

// Each flag is stored apart from the others, so that setting, clearing and
// testing one leaves the rest as they were.
TEST(GlyphPointFlags, EachNamedFlagIsSetClearedAndReadOnItsOwn)
{
    const uint16_t named[] = {PointFlag::OnCurve,     PointFlag::ContourStart, PointFlag::ContourEnd,
                              PointFlag::Selected,    PointFlag::OutsideBBox,  PointFlag::CrossingMark,
                              PointFlag::Smooth,      PointFlag::HandleLine};
    uint16_t all = 0;
    for (const uint16_t flag : named)
        all = uint16_t(all | flag);
    for (const uint16_t flag : named) {
        SCOPED_TRACE(flag);
        CGlyphPoint point(1, 2, flag);
        EXPECT_EQ(point.flags, flag);
        EXPECT_TRUE(point.HasFlag(flag));
        point.flags = all;
        // The complement is computed as an int, so the cast brings it back to 16 bits before it is
        // applied.
        point.flags &= uint16_t(~flag);
        EXPECT_EQ(point.flags, all & ~flag);
        point.flags |= flag;
        EXPECT_EQ(point.flags, all);
        // The flag is set at this point, so the exclusive-or clears it.
        point.flags ^= flag;
        EXPECT_FALSE(point.HasFlag(flag));
        point.flags = flag;
        EXPECT_EQ(point, CGlyphPoint(1, 2, flag));
        EXPECT_NE(point, CGlyphPoint(1, 2, all));
    }
}

TEST(GlyphPoint, DefaultPointIsZero)
{
    const CGlyphPoint point;
    EXPECT_EQ(point, CGlyphPoint(0, 0, 0));
}

} // namespace
