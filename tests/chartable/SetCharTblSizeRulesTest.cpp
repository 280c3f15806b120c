// The display-settings dialog's rules apart from its widgets, and the
// pop-up text's placement as its text changes.

#include "chartable/PopupText.h"
#include "chartable/SetCharTblSizeRules.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(CharTblSizeRules, EnablingFollowsTheBoxes)
{
    // The first argument shares the band and the third turns on text-file mode. The second or the
    // fourth alone is enough to enable dispCode, as the calls further down show.
    const CharTblSizeEnabling same = CharTblSizeEnablingFor(true, false, false, false);
    EXPECT_FALSE(same.sampleSize);
    EXPECT_FALSE(same.separateSampleColor);
    EXPECT_TRUE(same.sameSampleColor);
    EXPECT_TRUE(same.openSampleColor);
    EXPECT_FALSE(same.dispCode);
    EXPECT_FALSE(same.textFilePath);
    const CharTblSizeEnabling apart = CharTblSizeEnablingFor(false, false, false, false);
    EXPECT_TRUE(apart.sampleSize);
    EXPECT_TRUE(apart.separateSampleColor);
    EXPECT_FALSE(apart.sameSampleColor);
    EXPECT_TRUE(CharTblSizeEnablingFor(false, true, false, false).dispCode);
    EXPECT_TRUE(CharTblSizeEnablingFor(false, false, false, true).dispCode);
    const CharTblSizeEnabling text = CharTblSizeEnablingFor(false, false, true, false);
    EXPECT_TRUE(text.dispCode);
    EXPECT_TRUE(text.textFilePath);
}

TEST(CharTblSizeRules, OkRefusesLargerSampleInSeparateBandsAndMissingTextFiles)
{
    CharTableSettings values;
    values.nFontSize = 24;
    values.nSampleSize = 30;
    CharTblSizeCheck check = CheckCharTblSizeOK(values, false, {});
    EXPECT_EQ(check.field, CharTblSizeField::SampleSize);
    EXPECT_EQ(check.message, "サンプルサイズは文字サイズ以下にしてください。");
    // Sharing the band lifts the size rule, so the same 30 against 24 now passes. It stays set
    // below, which lets the check get as far as the text file's path.
    values.bSameFrameSampleGlyph = true;
    EXPECT_TRUE(CheckCharTblSizeOK(values, false, {}).ok());

    check = CheckCharTblSizeOK(values, true, {});
    EXPECT_EQ(check.field, CharTblSizeField::TextFilePath);
    EXPECT_EQ(check.message, "表示するテキストファイルを指定してください。");
    QTemporaryDir dir;
    const QString missing = dir.filePath("無い.txt");
    check = CheckCharTblSizeOK(values, true, missing);
    EXPECT_EQ(check.message, QString("テキストファイル %1 は存在しません。").arg(missing));
    // Names outside ASCII have to work for the missing file and for the existing one.
    QFile file(dir.filePath("ある.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_TRUE(CheckCharTblSizeOK(values, true, file.fileName()).ok());
}

TEST(CharTblSizeRules, ResetTakesTheButtonFaceForTheBackground)
{
    CharTableSettings values;
    // Both start away from their reset values, so a colour that the reset left alone would be
    // noticed. The background comes from the argument, the other colours are fixed.
    values.crChar = 0x123456;
    values.crIVSMark = 0;
    ResetTableColors(values, 0x00C0D0E0);
    EXPECT_EQ(values.crBack, 0x00C0D0E0u);
    EXPECT_EQ(values.crChar, 0u);
    EXPECT_EQ(values.crOpenSample, 0xFFC0FFu);
    EXPECT_EQ(values.crIVSMark, 0x808000u);
}

TEST(PopupTextPlacement, AnchorCornerStaysWhileTheTextGrows)
{
    // Right anchor: created as an empty rectangle at x, it grows leftwards.
    QRect rect = PopupTextRect(QRect(500, 200, 0, 0), QSize(40, 12), 4, 4, kPopupRightAnchor);
    // The margin of 4 counts on both sides: 40 + 8 = 48 wide and 12 + 8 = 20 high. The right edge
    // stays at 500, so the left one moves to 452.
    EXPECT_EQ(rect, QRect(452, 200, 48, 20));
    // The result is fed back in, as happens when the text changes: 452 + 48 gives the anchor 500
    // again, and the new width is 90 + 8 = 98.
    rect = PopupTextRect(rect, QSize(90, 12), 4, 4, kPopupRightAnchor);
    EXPECT_EQ(rect.x() + rect.width(), 500);
    EXPECT_EQ(rect.width(), 98);
    // Bottom anchor keeps the bottom edge; without flags the top-left stays.
    rect = PopupTextRect(QRect(10, 100, 30, 20), QSize(50, 30), 4, 4, kPopupBottomAnchor);
    // The bottom edge was at 100 + 20 = 120; with a new height of 30 + 8 = 38 the top moves up to
    // 82.
    EXPECT_EQ(rect, QRect(10, 82, 58, 38));
    EXPECT_EQ(PopupTextRect(QRect(10, 100, 30, 20), QSize(50, 30), 4, 4, 0), QRect(10, 100, 58, 38));
}
