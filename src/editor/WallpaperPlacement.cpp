/*
 * Works out the wallpaper's top, width and height in font units for the chosen mode, and applies
 * the zoom only in the final rounding.
 */
#include "editor/WallpaperPlacement.h"

#include "platform/ScreenDpi.h"

std::optional<WallpaperRect> PlaceWallpaper(int mode, double zoom, int advanceWidth, int ascent, int descent,
                                            int imageWidth, int imageHeight)
{
    if (imageWidth <= 0 || imageHeight <= 0)
        return std::nullopt;
    const double z = zoom, W = advanceWidth, A = ascent, D = descent;
    const double iw = imageWidth, ih = imageHeight;
    switch (mode) {
    // With zoom 0.5, ascent 880, descent 120 and advance 1000 this gives top 439 and a size of 500
    // by 500.
    case 0: return WallpaperRect {RoundToInt(A * z) - 1, RoundToInt(W * z), RoundToInt((A + D) * z)};
    case 1: {
        const double h = ih * (W / iw);
        return WallpaperRect {RoundToInt((h - D) * z) - 1, RoundToInt(W * z), RoundToInt(h * z)};
    }
    case 2: return WallpaperRect {RoundToInt((ih - D) * z) - 1, RoundToInt(iw * z), RoundToInt(ih * z)};
    case 3: {
        // An image 200 pixels high over an em of 1000 is scaled by 5.
        const double scale = (A + D) / ih;
        return WallpaperRect {RoundToInt(A * z) - 1, RoundToInt(iw * scale * z), RoundToInt(ih * scale * z)};
    }
    default: return std::nullopt;
    }
}
