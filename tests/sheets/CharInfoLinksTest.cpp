// How an edited metric on the character-information pages moves the others,
// which texts wait for more typing, and the pages' range table.

#include "sheets/CharInfoLinks.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

// Exercises the arithmetic that keeps linked glyph metrics consistent, then the range checks on
// the same values. Horizontal() and Vertical() supply consistent starting pages; a link test
// changes one field, names that field to LinkHmtx or LinkVmtx, and reads what moved. The link
// functions work in place, so a test either starts again from a fresh page or deliberately builds
// on the previous edit. The validation tests set fields without linking them, which leaves the
// other values in range and ties the message to the field changed.
HmtxPageValues Horizontal()
{
    HmtxPageValues v;
    v.advance = 1000;
    v.leftSideBearing = 50;
    v.rightSideBearing = 50;
    v.inkWidth = InkWidth(1000, 50, 50);
    return v;
}

TEST(HmtxLinks, BearingEditsMoveTheAdvanceAndAdvanceEditsTheRightBearing)
{
    HmtxPageValues v = Horizontal();
    EXPECT_EQ(v.inkWidth, 900);
    // The ink width stays at 900, so the advance becomes 80 + 900 + 50 = 1030.
    v.leftSideBearing = 80;
    LinkHmtx(v, HmtxField::LeftSideBearing);
    EXPECT_EQ(v.advance, 1030);
    EXPECT_EQ(v.rightSideBearing, 50);

    v = Horizontal();
    // Here the right bearing absorbs the change: 1100 - 50 - 900 = 150.
    v.advance = 1100;
    LinkHmtx(v, HmtxField::Advance);
    EXPECT_EQ(v.leftSideBearing, 50);
    EXPECT_EQ(v.rightSideBearing, 150);

    v = Horizontal();
    // Both bearings are replaced in one step, and the advance follows as 20 + 900 + 30 = 950.
    UseSideBearingPair(v, 20, 30);
    EXPECT_EQ(v.advance, 950);
}

TEST(HmtxLinks, UnfinishedTextsWait)
{
    // A lone sign or an empty text may still become a number, so it counts as unfinished, whereas
    // "abc" below is simply not an integer.
    for (const char* text : {"", "-", "+"})
        EXPECT_TRUE(IsUnfinishedNumber(QString::fromLatin1(text))) << text;
    EXPECT_FALSE(IsUnfinishedNumber(QStringLiteral("-1")));
    EXPECT_EQ(ParsePageInteger(QStringLiteral("-30")), -30);
    EXPECT_FALSE(ParsePageInteger(QStringLiteral("1.5")));
    EXPECT_FALSE(ParsePageInteger(QStringLiteral("abc")));
}

// The bearings are derived from the lines and the ink extremes, so FillVmtxBearings must run after
// those are set: top 880 - 800 = 80, bottom -50 - (-120) = 70.
VmtxPageValues Vertical(bool freeHeight)
{
    VmtxPageValues v;
    v.topLine = 880;
    v.bottomLine = -120;
    v.emHeight = 1000;
    v.yMax = 800;
    v.yMin = -50;
    v.freeHeight = freeHeight;
    FillVmtxBearings(v);
    return v;
}

TEST(VmtxLinks, FixedHeightKeepsTheEmBetweenTheLines)
{
    VmtxPageValues v = Vertical(false);
    EXPECT_EQ(v.topSideBearing, 80);
    EXPECT_EQ(v.bottomSideBearing, 70);

    // With the height fixed, the top line follows at -100 + 1000 = 900, and both bearings are then
    // measured again from the moved lines.
    v.bottomLine = -100;
    LinkVmtx(v, VmtxField::BottomLine);
    EXPECT_EQ(v.topLine, 900);
    EXPECT_EQ(v.topSideBearing, 100);
    EXPECT_EQ(v.bottomSideBearing, 50);

    v.topSideBearing = 0;
    LinkVmtx(v, VmtxField::TopSideBearing);
    EXPECT_EQ(v.topLine, 800);
    EXPECT_EQ(v.bottomLine, -200);
    EXPECT_EQ(v.bottomSideBearing, 150);

    // The bottom line goes to yMin - 10 = -60, which carries the top line to 940.
    v.bottomSideBearing = 10;
    LinkVmtx(v, VmtxField::BottomSideBearing);
    EXPECT_EQ(v.bottomLine, -60);
    EXPECT_EQ(v.topLine, 940);
}

TEST(VmtxLinks, FreeHeightMovesOneLineOnly)
{
    VmtxPageValues v = Vertical(true);
    // The lines are now 1020 apart, more than the em height of 1000, because the bottom line no
    // longer follows.
    v.topLine = 900;
    LinkVmtx(v, VmtxField::TopLine);
    EXPECT_EQ(v.bottomLine, -120);
    EXPECT_EQ(v.topSideBearing, 100);
    EXPECT_EQ(v.bottomSideBearing, 70);
}

TEST(CharInfoValidation, FirstValueOutsideItsRangeGivesItsMessage)
{
    struct Case {
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*change)(HmtxPageValues&);
        const char* message;
    };
    const Case cases[] = {
        {[](HmtxPageValues& v) { v.advance = -1; }, "文字幅がマイナス値です。"},
        {[](HmtxPageValues& v) { v.advance = 30001; }, "文字幅は0～30,000の範囲で設定してください。"},
        {[](HmtxPageValues& v) { v.leftSideBearing = -30001; },
         "レフトサイドベアリングは-30,000～30,000の範囲で設定してください。"},
        {[](HmtxPageValues& v) { v.rightSideBearing = 30001; },
         "ライトサイドベアリングは-30,000～30,000の範囲で設定してください。"},
        {[](HmtxPageValues& v) { v.paltPlacement = 5001; },
         "X方向位置増減量は-5,000～5,000の範囲で設定してください。"},
        {[](HmtxPageValues& v) { v.paltAdvance = -5001; }, "文字幅増減量は-5,000～5,000の範囲で設定してください。"},
        // The advance is checked before the bearings.
        {[](HmtxPageValues& v) { v.advance = -1, v.leftSideBearing = 40000; }, "文字幅がマイナス値です。"},
    };
    EXPECT_TRUE(ValidateHmtx(Horizontal()).isEmpty());
    for (const Case& c : cases) {
        HmtxPageValues v = Horizontal();
        c.change(v);
        EXPECT_EQ(ValidateHmtx(v), QString::fromUtf8(c.message));
    }
    // The limits themselves are accepted: 30000 and -5000 pass where 30001 and -5001 are refused
    // above.
    HmtxPageValues edge = Horizontal();
    edge.advance = 30000;
    edge.paltPlacement = -5000;
    EXPECT_TRUE(ValidateHmtx(edge).isEmpty());

    VmtxPageValues v = Vertical(false);
    EXPECT_TRUE(ValidateVmtx(v).isEmpty());
    v.bottomLine = -30001;
    EXPECT_EQ(ValidateVmtx(v), QStringLiteral("下端ラインは-30,000～30,000の範囲で設定してください。"));
    // Starts afresh, since a bottom line still out of range could supply the message instead.
    v = Vertical(false);
    v.vpalAdvance = 5001;
    EXPECT_EQ(ValidateVmtx(v), QStringLiteral("文字高さ増減量は-5,000～5,000の範囲で設定してください。"));
}

// Whatever the font holds is taken as the page was filled with it, each
// value past its range too; typed, the same value is refused.
TEST(CharInfoValidation, EveryValueAsFilledPassesPastItsRange)
{
    using H = HmtxPageValues;
    using V = VmtxPageValues;
    // Pointers to members let one loop put an out-of-range value into each field in turn.
    const std::pair<int H::*, int> horizontal[] = {
        {&H::advance, 40000}, {&H::advance, -1},          {&H::leftSideBearing, -31000},
        {&H::rightSideBearing, 39000}, {&H::paltPlacement, 6000}, {&H::paltAdvance, -7000},
    };
    for (const auto& [field, value] : horizontal) {
        SCOPED_TRACE(value);
        HmtxPageValues v = Horizontal();
        v.*field = value;
        // The second argument is the page as filled; passing the page itself makes the odd value
        // count as unchanged.
        EXPECT_TRUE(ValidateHmtx(v, &v).isEmpty());
        const HmtxPageValues filled = Horizontal();
        EXPECT_FALSE(ValidateHmtx(v, &filled).isEmpty()) << "typed";
    }
    const std::pair<int V::*, int> vertical[] = {
        {&V::topLine, 31000},          {&V::bottomLine, -32000},    {&V::topSideBearing, 30200},
        {&V::bottomSideBearing, 31900}, {&V::vpalPlacement, -6000}, {&V::vpalAdvance, 7000},
    };
    for (const auto& [field, value] : vertical) {
        SCOPED_TRACE(value);
        VmtxPageValues v = Vertical(false);
        v.*field = value;
        EXPECT_TRUE(ValidateVmtx(v, &v).isEmpty());
        // Against an ordinary filled page the same value differs, so the range applies again.
        const VmtxPageValues filled = Vertical(false);
        EXPECT_FALSE(ValidateVmtx(v, &filled).isEmpty()) << "typed";
    }
}

} // namespace
