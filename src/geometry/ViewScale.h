#pragma once
// How the editing view maps font units to pixels, as the tool geometry needs
// it: the zoom (pixels per font unit) and the screen's logical resolution,
// by which tolerances given in 96-dpi pixels grow.

#include "platform/ScreenDpi.h"

struct ViewScale {
    double zoom = 1.0;
    int dpiX = 96;
    int dpiY = 96;

    // A length of n pixels at 96 dots per inch, across and up and down.
    double ScaledX(double n) const { return n * dpiX / 96.0; }
    double ScaledY(double n) const { return n * dpiY / 96.0; }

    // The zoom on the screen the program runs on.
    static ViewScale OnScreen(double zoom) { return {zoom, CScreenDpi::DpiX(), CScreenDpi::DpiY()}; }
};
