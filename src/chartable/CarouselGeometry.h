#pragma once
// The carousel strip of the character table's list mode: the chosen list
// item large in the middle of a dark band with up to four shrinking, fading
// neighbours on each side, and the ten-step slide after the selection moves
// by one. Pure geometry, so the window only paints what this answers.

#include <QRect>

#include <cstdint>
#include <vector>

struct CarouselSquare {
    int item = 0;
    int x = 0;
    int y = 0;
    int side = 0;
    uint8_t level = 255; // grey level of the square's background
    bool operator==(const CarouselSquare&) const = default;
};

struct CarouselFrame {
    QRect strip;
    std::vector<CarouselSquare> squares;
    // The item centred when drawn at rest; during an animation the previous one.
    int centredItem = -1;
};

inline constexpr int kCarouselTicks = 10;
inline constexpr uint32_t kCarouselStripColor = 0x5A5A5A;

// width and height of the client area, barHeight the bar's height, minStrip
// the strip's least height (80 px scaled to the screen), selected the chosen
// item (-1: none), tick 0 at rest or 1..10 while sliding from previousItem.
CarouselFrame LayoutCarousel(int width, int height, int barHeight, int minStrip, int itemCount, int selected,
                             int tick, int previousItem);
