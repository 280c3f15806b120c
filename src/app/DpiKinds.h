#pragma once
// The sizes of bar buttons and menu images chosen from the screen's DPI.
// Sizes elsewhere in the interface are given at 96 DPI and used as Qt's
// device-independent pixels; only the tool-bar and menu images pick one of
// four drawn sizes, and that choice follows the screen's real DPI.

#include <QSize>

struct BarSizeKinds {
    int dpi = 96;                // horizontal DPI of the screen
    int dpiKind = 0;             // 0..3, read by dialogs to scale their layout
    int buttonSizeKind = 0;      // 0..3: buttons of 16, 24, 32, 48 pixels
    int menuImageKind = 0;       // 0..2: menu images of 16, 24, 32 pixels
    bool buttonSizeFromDpi = true; // "ToolbarBtnSizeKindByOSMetrics" as read
};

int DpiKindFromDpi(int dpi);
int MenuImageKindFromDpi(int dpi);
int DpiToButtonSizeKind(int dpi);

// 16, 24, 32 or 48 device pixels.
int ButtonPixelSize(int buttonSizeKind);
// 16, 24 or 32 device pixels.
int MenuImagePixelSize(int menuImageKind);
// The icon size to give Qt (device-independent pixels) so that the image is
// drawn with the kind's device pixels on a screen of that DPI.
QSize ButtonIconSize(const BarSizeKinds& kinds);

// The kinds for a DPI, the button-size kind from the settings "Settings" /
// "ToolbarBtnSizeKindByOSMetrics" and "ToolbarBtnSizeKind".
BarSizeKinds ReadBarSizeKinds(int dpi);

// The horizontal DPI of the primary screen in device pixels, read once.
int ScreenHorizontalDpi();

// Compares the settings with the kinds the frame was built with. When they
// differ the user is asked whether to restart; true when the answer allows it
// (the caller then restarts the program and closes the main window).
bool CheckToolbarButtonSizeSetting(const BarSizeKinds& current);
