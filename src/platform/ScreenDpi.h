#pragma once
// The screen's resolution, read once for the whole process, through which
// every length designed at 96 dpi and every font size in points becomes
// pixels of the drawing surface; and the rounding used wherever a double
// becomes an integer coordinate.
//
// The resolution is the screen's logical one: the surfaces the program draws
// on are measured in Qt's device-independent pixels, which already stand for
// 96-dpi pixels on a scaled screen. A process without a screen (or a screen
// that reports nothing usable) works at 96 dpi, so no length ever scales to 0.

// Nearest integer, halves away from zero; saturates at the int range.
int RoundToInt(double x);

// n * numerator / denominator rounded to the nearest integer, halves away
// from zero, in 64-bit arithmetic; -1 when the denominator is 0.
int MulDiv(int n, int numerator, int denominator);

// The resolution a screen reported, or 96 when it reported nothing usable
// (0, negative or not a number).
int UsableDpi(double reported);

class CScreenDpi {
public:
    static int DpiX();
    static int DpiY();
    // How many device pixels one logical pixel covers on the screen.
    static double DevicePixelRatio();

    // MulDiv(points, vertical dpi, 72): a point size in pixels.
    static int PointsToPixels(int points);
    // A length of n pixels at 96 dpi, across and up and down.
    static int ScaleX(int n);
    static int ScaleY(int n);

    // Tests draw at a chosen resolution; 0 for either value reads the screen
    // again on the next call.
    static void SetForTesting(int dpiX, int dpiY);
};
