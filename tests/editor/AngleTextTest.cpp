// Angle fields of the transform and guide-line dialogs: how a kept angle is
// shown, how typed text is read, and which angles each dialog refuses.

#include "editor/AngleText.h"
#include "editor/DialogFieldChecks.h"

#include <gtest/gtest.h>

namespace {

// Cases cover the rule's edges: 30 shows no decimal point at all, -7.25 keeps its sign, and
// 12.3456, the one value that is rounded, shows as 12.346.
TEST(AngleText, RememberedAngleShowsWithoutTrailingZeros)
{
    const struct {
        double angle;
        const char* shown;
    } cases[] = {{12.5, "12.5"}, {30, "30"}, {0.125, "0.125"}, {-7.25, "-7.25"}, {0, "0"}, {12.3456, "12.346"}};
    for (const auto& c : cases)
        EXPECT_EQ(FormatRememberedAngle(c.angle), QString::fromLatin1(c.shown)) << c.angle;
}

TEST(AngleText, TypedTextReadsItsLeadingNumber)
{
    // Full-width digits, minus sign and full stop read like their ASCII forms, and whatever
    // follows the number is ignored, so 7.5度 gives 7.5. Text without a leading number reads as 0,
    // the same as a typed zero.
    const struct {
        const char16_t* text;
        double value;
    } cases[] = {{u"45", 45},       {u"－４５", -45},  {u"１２．３５", 12.35}, {u"abc", 0}, {u"", 0},
                 {u"7.5度", 7.5},   {u" -3", -3},      {u".5", 0.5},           {u"1e2", 100}, {u"-", 0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(ReadAngleText(QString::fromUtf16(c.text)), c.value) << QString::fromUtf16(c.text).toStdString();
}

TEST(AngleText, RotationFoldsByWholeTurns)
{
    // Folding keeps the sign, and a whole turn stays 360 instead of becoming 0: 725 - 2 * 360 = 5,
    // but 720 gives 360. For 1e9 the result is 280.
    const struct {
        double typed, applied;
    } cases[] = {{725, 5}, {-725, -5}, {360, 360}, {-360, -360}, {361, 1}, {720, 360}, {1e9, 1e9 - 360 * 2777777}};
    for (const auto& c : cases)
        EXPECT_NEAR(FoldRotationAngle(c.typed), c.applied, 1e-6) << c.typed;
}

TEST(AngleText, SkewAndGuideLineLimits)
{
    // An empty message means the angle is accepted. Both limits are inclusive, and a fraction
    // beyond them is enough for a refusal.
    EXPECT_TRUE(SkewAngleMessage(89).isEmpty());
    EXPECT_TRUE(SkewAngleMessage(-89).isEmpty());
    EXPECT_EQ(SkewAngleMessage(89.5), QStringLiteral("角度は-89～89で指定してください。"));
    EXPECT_FALSE(SkewAngleMessage(-89.01).isEmpty());
    EXPECT_TRUE(GuideLineAngleMessage(45).isEmpty());
    EXPECT_TRUE(GuideLineAngleMessage(ReadAngleText(QStringLiteral("－45"))).isEmpty());
    EXPECT_EQ(GuideLineAngleMessage(45.01), QStringLiteral("角度は-45～45で指定してください。"));
}

TEST(DialogFieldChecks, IntegerFieldMessages)
{
    // The message depends on which check fails first: -5 breaks the range too, but an unsigned
    // field reports the sign. Zero passes the sign check and gets the range message.
    const struct {
        const char16_t* text;
        long long min, max;
        bool unsignedOnly;
        const char16_t* message;
    } cases[] = {
        {u"3000", -3000, 3000, false, u""},
        {u"-3000", -3000, 3000, false, u""},
        {u"3001", -3000, 3000, false, u"-3000 から 3000 までの整数を入力してください。"},
        {u"abc", -3000, 3000, false, u"整数を入力してください。"},
        {u"", -3000, 3000, false, u"整数を入力してください。"},
        {u"-5", 1, 10000, true, u"正の整数を入力してください。"},
        {u"0", 1, 10000, true, u"1 から 10000 までの整数を入力してください。"},
        {u"１５０", 1, 10000, true, u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IntFieldMessage(QString::fromUtf16(c.text), c.min, c.max, c.unsignedOnly),
                  QString::fromUtf16(c.message))
            << QString::fromUtf16(c.text).toStdString();
}

} // namespace
