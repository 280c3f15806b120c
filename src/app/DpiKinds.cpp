/*
 * Maps a screen DPI to small table indexes for button and menu images, and turns a button index
 * back into the icon size handed to Qt. ReadBarSizeKinds gathers the indexes in one BarSizeKinds,
 * where stored settings may override the DPI for buttons. CheckToolbarButtonSizeSetting runs that
 * same reading again and compares it with the kinds in use.
 */
#include "app/DpiKinds.h"

#include "platform/MessageService.h"
#include "platform/ScreenDpi.h"
#include "platform/Settings.h"
#include "platform/StringTable.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr std::array<int, 4> kButtonPixels = {16, 24, 32, 48};
constexpr std::array<int, 3> kMenuImagePixels = {16, 24, 32};
constexpr unsigned kAppNameStringId = 128;

// Reports through fromDpi which source decided, so that an equal kind chosen by the other source
// still counts as a changed setting.
int buttonSizeKindFromSettings(int dpi, bool& fromDpi)
{
    uint32_t byMetrics = 1;
    ReadSettingDword(QStringLiteral("Settings"), QStringLiteral("ToolbarBtnSizeKindByOSMetrics"), byMetrics);
    fromDpi = byMetrics != 0;
    if (fromDpi)
        return DpiToButtonSizeKind(dpi);
    uint32_t kind = 0;
    ReadSettingDword(QStringLiteral("Settings"), QStringLiteral("ToolbarBtnSizeKind"), kind);
    // A hand-edited value beyond the four sizes would pick images that do not exist.
    return static_cast<int>(std::min<uint32_t>(kind, 3));
}

} // namespace

int DpiKindFromDpi(int dpi)
{
    const int d = dpi * 100;
    if (d >= 19200)
        return 3;
    if (d >= 14400)
        return 2;
    if (d >= 12000)
        return 1;
    return 0;
}

int MenuImageKindFromDpi(int dpi)
{
    const int d = dpi * 100;
    if (d >= 19200)
        return 2;
    if (d >= 14400)
        return 1;
    return 0;
}

// The bounds are exclusive here, unlike in the two functions above: 144 DPI gives kind 1 and 145
// gives kind 2, while MenuImageKindFromDpi already steps up at 144.
int DpiToButtonSizeKind(int dpi)
{
    const int d = dpi * 100;
    if (d > 19200)
        return 3;
    if (d > 14400)
        return 2;
    if (d > 9600)
        return 1;
    return 0;
}

int ButtonPixelSize(int buttonSizeKind)
{
    return kButtonPixels[std::clamp(buttonSizeKind, 0, 3)];
}

int MenuImagePixelSize(int menuImageKind)
{
    return kMenuImagePixels[std::clamp(menuImageKind, 0, 2)];
}

QSize ButtonIconSize(const BarSizeKinds& kinds)
{
    // A DPI of zero or less counts as 96, which keeps the division valid. Kind 2 at 144 DPI gives
    // 32 * 96 / 144 = 21.33, rounded to 21.
    const int dpi = kinds.dpi > 0 ? kinds.dpi : 96;
    const int side = static_cast<int>(std::lround(ButtonPixelSize(kinds.buttonSizeKind) * 96.0 / dpi));
    return {side, side};
}

BarSizeKinds ReadBarSizeKinds(int dpi)
{
    BarSizeKinds kinds;
    kinds.dpi = dpi;
    kinds.dpiKind = DpiKindFromDpi(dpi);
    kinds.menuImageKind = MenuImageKindFromDpi(dpi);
    kinds.buttonSizeKind = buttonSizeKindFromSettings(dpi, kinds.buttonSizeFromDpi);
    return kinds;
}

int ScreenHorizontalDpi()
{
    // The bar images are drawn in device pixels, so the choice follows the
    // device resolution rather than the logical one.
    return RoundToInt(CScreenDpi::DpiX() * CScreenDpi::DevicePixelRatio());
}

bool CheckToolbarButtonSizeSetting(const BarSizeKinds& current)
{
    // Reusing the stored DPI leaves the settings as the only source of a difference.
    const BarSizeKinds wanted = ReadBarSizeKinds(current.dpi);
    if (wanted.buttonSizeFromDpi == current.buttonSizeFromDpi && wanted.buttonSizeKind == current.buttonSizeKind)
        return false;
    const QString text =
        FormatKvText(QStringLiteral("ツールバーのボタンサイズを変更したため%1の再起動が必要です。\n"),
                     {LoadKvString(kAppNameStringId)}) +
        QStringLiteral("再起動しますか?");
    return KvMessageBox(text, MB_YESNO | MB_ICONQUESTION) != IDNO;
}
