#pragma once
// Where the wallpaper image lies behind the glyph for each fit mode, in the
// editing view's logical space (y up, glyph origin at 0, one unit per pixel):
// its left edge on the origin line and, except when it fills the em height,
// its bottom edge on the descent line.

#include <optional>

struct WallpaperRect {
    int top = 0;    // logical y of the top edge; the image runs downward
    int width = 0;
    int height = 0;
    bool operator==(const WallpaperRect&) const = default;
};

// Mode 0 stretches over advance x em, 1 fits the advance width, 2 keeps one
// image pixel per font unit, 3 fits the em height; any other mode, or an
// image without pixels, places nothing.
std::optional<WallpaperRect> PlaceWallpaper(int mode, double zoom, int advanceWidth, int ascent, int descent,
                                            int imageWidth, int imageHeight);
