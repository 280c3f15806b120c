/*
 * Checks that a settings read returns false and leaves the caller's variable alone when no value
 * of the asked type is stored, and that written values read back.
 */
#include "model/Settings.h"

#include <gtest/gtest.h>

namespace {

TEST(Settings, MissingValueLeavesThePreset)
{
    uint32_t value = 77;
    EXPECT_FALSE(ReadSettingDword(QStringLiteral("Settings"), QStringLiteral("neverWritten"), value));
    EXPECT_EQ(value, 77u);
    QString text = QStringLiteral("preset");
    EXPECT_FALSE(ReadSettingString(QStringLiteral("Settings"), QStringLiteral("neverWritten"), text));
    EXPECT_EQ(text, QStringLiteral("preset"));
}

TEST(Settings, ValuesRoundTripWithTheirType)
{
    // 0xFFFFFFF6 is 4294967286, or 2^32 - 10, so the same 32 bits read into an int32_t give -10.
    ASSERT_TRUE(WriteSettingDword(QStringLiteral("Settings"), QStringLiteral("nGridSize"), 0xFFFFFFF6u));
    int32_t grid = 0;
    EXPECT_TRUE(ReadSettingDword(QStringLiteral("Settings"), QStringLiteral("nGridSize"), grid));
    EXPECT_EQ(grid, -10);

    ASSERT_TRUE(WriteSettingString(QStringLiteral("New Section"), QStringLiteral("TemplateFontName"),
                                   QStringLiteral("abc")));
    QString text;
    EXPECT_TRUE(ReadSettingString(QStringLiteral("New Section"), QStringLiteral("TemplateFontName"), text));
    EXPECT_EQ(text, QStringLiteral("abc"));
    // The key holds the string abc, so a number read fails and the 5 stays.
    uint32_t notADword = 5;
    EXPECT_FALSE(ReadSettingDword(QStringLiteral("New Section"), QStringLiteral("TemplateFontName"), notADword));
    EXPECT_EQ(notADword, 5u);
}

} // namespace
