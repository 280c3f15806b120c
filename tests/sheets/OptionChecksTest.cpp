// The editing-options pages' checks: the grid ranges, the data-range order
// and the DPI hint of the tool-bar size.

#include "sheets/OptionChecks.h"

#include <gtest/gtest.h>

namespace {

// Calls the page checks directly on plain values, without a sheet or widgets. Each check returns
// an empty string for values it accepts and the Japanese message otherwise, and the grid cases sit
// on or just outside a limit, such as 0 and 101 for a size of 1 to 100.
TEST(OptionChecks, GridSizeAndSpacingRanges)
{
    EditOptionValues v;
    EXPECT_TRUE(CheckGridPage(v).isEmpty());
    for (int size : {0, 101}) {
        v.nGridSize = size;
        EXPECT_EQ(CheckGridPage(v), QStringLiteral("1 から 100 までの整数を入力してください。")) << size;
    }
    // The loop leaves nGridSize at 101, which is itself refused, so v is reset before the spacing
    // is judged alone.
    v = {};
    v.nViewGridSizeMin = 1;
    EXPECT_EQ(CheckGridPage(v), QStringLiteral("2 から 100 までの整数を入力してください。"));
    v.nViewGridSizeMin = 100;
    EXPECT_TRUE(CheckGridPage(v).isEmpty());
    EXPECT_FALSE(ParseUnsignedOption(QStringLiteral("-4")));
    EXPECT_EQ(ParseUnsignedOption(QStringLiteral("12")), 12);
}

TEST(OptionChecks, DataRangeMinimumAboveMaximumIsRefused)
{
    EXPECT_TRUE(CheckDataRangePage({-1000, 4000, -1000, 2000}).isEmpty());
    EXPECT_TRUE(CheckDataRangePage({50, 50, 0, 0}).isEmpty());
    EXPECT_EQ(CheckDataRangePage({100, 50, -1000, 2000}), QStringLiteral("最小値が最大値より大きいです。"));
    // X is in order here and only Y is reversed, 10 above 9, so both pairs have to be compared.
    EXPECT_EQ(CheckDataRangePage({0, 50, 10, 9}), QStringLiteral("最小値が最大値より大きいです。"));
    // The ranges come first.
    EXPECT_EQ(CheckDataRangePage({-30001, 50, 0, 0}),
              QStringLiteral("-30000 から 30000 までの整数を入力してください。"));
    EXPECT_EQ(CheckRealBodyPage({0, 0, 30001, 0}), QStringLiteral("-30000 から 30000 までの整数を入力してください。"));
}

TEST(OptionChecks, ButtonSizeHintPerKind)
{
    EXPECT_EQ(ButtonSizeHint(0), QStringLiteral("（小）"));
    EXPECT_EQ(ButtonSizeHint(1), QStringLiteral("（中）"));
    EXPECT_EQ(ButtonSizeHint(2), QStringLiteral("（大）"));
    EXPECT_EQ(ButtonSizeHint(3), QStringLiteral("（特大）"));
}

} // namespace
