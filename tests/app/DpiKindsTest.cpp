// Button, menu-image and DPI kinds from the screen's DPI and the settings.

#include "app/DpiKinds.h"
#include "common/TestSupport.h"
#include "platform/Settings.h"

namespace {

// Checks how a DPI value and the stored toolbar settings turn into a button size kind, and when a
// changed size leads to a restart question. The pure DPI functions run against a table; the other
// tests write settings first and then call ReadBarSizeKinds, so order matters. Settings are shared
// between tests, so each one writes the values it depends on.
const QString kDpiSettings = QStringLiteral("Settings");

// A value stored with another type reads as absent.
void forgetDword(const QString& name)
{
    WriteSettingString(kDpiSettings, name, QString());
}

struct DpiCase {
    int dpi;
    int dpiKind;
    int buttonSizeKind;
    int menuImageKind;
};

class DpiKindsTest : public ::testing::TestWithParam<DpiCase> {};

TEST_P(DpiKindsTest, KindsFollowTheTable)
{
    const DpiCase c = GetParam();
    EXPECT_EQ(DpiKindFromDpi(c.dpi), c.dpiKind);
    EXPECT_EQ(DpiToButtonSizeKind(c.dpi), c.buttonSizeKind);
    EXPECT_EQ(MenuImageKindFromDpi(c.dpi), c.menuImageKind);
}

// The pairs 96/97, 144/145 and 192/193 stand on both sides of a button size step: one DPI more
// raises the button kind by one, while the DPI kind and menu image kind stay as they were.
INSTANTIATE_TEST_SUITE_P(Dpis, DpiKindsTest,
                         ::testing::Values(DpiCase{96, 0, 0, 0}, DpiCase{97, 0, 1, 0}, DpiCase{120, 1, 1, 0},
                                           DpiCase{144, 2, 1, 1}, DpiCase{145, 2, 2, 1},
                                           DpiCase{192, 3, 2, 2}, DpiCase{193, 3, 3, 2}));

TEST(DpiKinds, ButtonSizeComesFromDpiWhenTheSettingIsMissingOrOn)
{
    forgetDword(QStringLiteral("ToolbarBtnSizeKindByOSMetrics"));
    // The stored 3 must be ignored here: at 144 DPI the button kind comes out as 1.
    WriteSettingDword(kDpiSettings, QStringLiteral("ToolbarBtnSizeKind"), 3);
    BarSizeKinds kinds = ReadBarSizeKinds(144);
    EXPECT_TRUE(kinds.buttonSizeFromDpi);
    EXPECT_EQ(kinds.dpiKind, 2);
    EXPECT_EQ(kinds.buttonSizeKind, 1);
    EXPECT_EQ(kinds.menuImageKind, 1);

    WriteSettingDword(kDpiSettings, QStringLiteral("ToolbarBtnSizeKindByOSMetrics"), 1);
    EXPECT_EQ(ReadBarSizeKinds(193).buttonSizeKind, 3);
}

TEST(DpiKinds, ButtonSizeComesFromTheSettingWhenDpiIsOff)
{
    WriteSettingDword(kDpiSettings, QStringLiteral("ToolbarBtnSizeKindByOSMetrics"), 0);
    WriteSettingDword(kDpiSettings, QStringLiteral("ToolbarBtnSizeKind"), 3);
    // 96 DPI alone would give kind 0, so the 3 can only come from the setting.
    BarSizeKinds kinds = ReadBarSizeKinds(96);
    EXPECT_FALSE(kinds.buttonSizeFromDpi);
    EXPECT_EQ(kinds.buttonSizeKind, 3);
    EXPECT_EQ(ButtonPixelSize(kinds.buttonSizeKind), 48);

    forgetDword(QStringLiteral("ToolbarBtnSizeKind"));
    // With DPI off and no stored kind the result is 0, not the 2 that 192 DPI would give.
    EXPECT_EQ(ReadBarSizeKinds(192).buttonSizeKind, 0);

    // A hand-edited kind beyond the four sizes stays on the largest.
    WriteSettingDword(kDpiSettings, QStringLiteral("ToolbarBtnSizeKind"), 9);
    EXPECT_EQ(ReadBarSizeKinds(96).buttonSizeKind, 3);
}

TEST(DpiKinds, IconSizeGivesTheKindsDevicePixels)
{
    // The result is in logical pixels: the kind's device pixels divided by the screen scale, so 48
    // at 96 DPI stays 48.
    EXPECT_EQ(ButtonIconSize({96, 0, 0, 0, true}), QSize(16, 16));
    EXPECT_EQ(ButtonIconSize({144, 2, 1, 1, true}), QSize(16, 16)); // 24 device pixels at 1.5x
    EXPECT_EQ(ButtonIconSize({96, 0, 3, 0, false}), QSize(48, 48));
    EXPECT_EQ(MenuImagePixelSize(2), 32);
}

class ToolbarSizeCheckTest : public RecordedMessagesTest {};

TEST_F(ToolbarSizeCheckTest, UnchangedSettingsAskNothing)
{
    WriteSettingDword(kDpiSettings, QStringLiteral("ToolbarBtnSizeKindByOSMetrics"), 1);
    const BarSizeKinds current = ReadBarSizeKinds(144);
    EXPECT_FALSE(CheckToolbarButtonSizeSetting(current));
    EXPECT_TRUE(NothingShown());
}

TEST_F(ToolbarSizeCheckTest, ChangedSizeOffersARestart)
{
    WriteSettingDword(kDpiSettings, QStringLiteral("ToolbarBtnSizeKindByOSMetrics"), 1);
    // Taken while the size follows DPI, so it holds kind 0; the two writes below make the settings
    // say kind 2.
    const BarSizeKinds current = ReadBarSizeKinds(96);
    WriteSettingDword(kDpiSettings, QStringLiteral("ToolbarBtnSizeKindByOSMetrics"), 0);
    WriteSettingDword(kDpiSettings, QStringLiteral("ToolbarBtnSizeKind"), 2);

    recorder().scriptAnswers({IDYES});
    EXPECT_TRUE(CheckToolbarButtonSizeSetting(current));
    ASSERT_EQ(recorder().messages().size(), 1u);
    const MessageRequest shown = recorder().messages().front();
    EXPECT_TRUE(shown.text.startsWith(QStringLiteral("ツールバーのボタンサイズを変更したため")));
    EXPECT_TRUE(shown.text.endsWith(QStringLiteral("の再起動が必要です。\n再起動しますか?")));
    EXPECT_EQ(shown.type & MB_TYPEMASK, MB_YESNO);
    recorder().clear();

    // The same old sizes are compared again, so the question comes back; No makes the check return
    // false.
    recorder().scriptAnswers({IDNO});
    EXPECT_FALSE(CheckToolbarButtonSizeSetting(current));
    recorder().clear();
}

} // namespace
