/*
 * Calculates where the squares of a carousel strip go, for a strip at rest or at one tick of a
 * slide. LayoutCarousel sizes the strip, picks the items near the selection and asks RestSquare or
 * SlidingSquare for each; both rely on Strip for size, position and level by distance from the
 * centre.
 */
#include "chartable/CarouselGeometry.h"

#include "platform/ScreenDpi.h"

#include <algorithm>
#include <cstdlib>

namespace {

struct Strip {
    int b = 0;  // side of the chosen item's square
    int s = 0;  // shrink per step of distance
    int cx = 0; // left of the chosen item
    int cy = 0; // top of the chosen item
    // With b = 90 and s = 9 the sides run 90, 72, 54, 36, 18 for distances 0 to 4; distance 5
    // would give 0.
    int Side(int m) const { return b - 2 * m * s; }
    int Top(int m) const { return cy + m * s; }
    static int Level(int m) { return 255 - 25 * m; }
    // The squares touch: each neighbour starts where the previous one ends.
    int Left(int k, int c) const
    {
        const int m = std::abs(k - c);
        if (m == 0)
            return cx;
        int x = k < c ? cx : cx + b;
        // The left side adds one more width, since a left edge is wanted. With cx = 100, b = 90
        // and s = 9, item c+2 starts at 190 + 72 = 262 and item c-1 at 100 - 72 = 28.
        for (int j = 1; j <= (k < c ? m : m - 1); ++j)
            x += k < c ? -Side(j) : Side(j);
        return x;
    }
};

int Blend(int from, int to, int tick)
{
    return RoundToInt(from + double(to - from) * tick / kCarouselTicks);
}

CarouselSquare RestSquare(const Strip& strip, int k, int c)
{
    const int m = std::abs(k - c);
    return {k, strip.Left(k, c), strip.Top(m), strip.Side(m), uint8_t(Strip::Level(m))};
}

// forward: the selection moved to a later item (the strip slides left).
CarouselSquare SlidingSquare(const Strip& strip, int k, int c, int tick, bool forward)
{
    const CarouselSquare rest = RestSquare(strip, k, c);
    const int m = std::abs(k - c);
    const bool trailing = forward ? k < c : k > c; // the side the old centre moved to
    // A slide is always drawn as a single step, however far the selection jumped: trailing items
    // were one place nearer the centre, the others one place farther.
    const int oldM = trailing ? m - 1 : m + 1;
    const int oldSide = strip.Side(oldM);
    const int oldLevel = uint8_t(trailing ? rest.level + 25 : rest.level - 25);
    CarouselSquare square = rest;
    square.side = Blend(oldSide, rest.side, tick);
    square.y = Blend(strip.Top(oldM), rest.y, tick);
    square.level = uint8_t(Blend(oldLevel, rest.level, tick));
    // The shift starts at one item's width and shrinks to zero at the last tick. Going forward,
    // the new centre starts at cx + b, where the right neighbour stood.
    const double shift = double(forward ? rest.side : -oldSide) * (kCarouselTicks - tick) / kCarouselTicks;
    square.x = RoundToInt(rest.x + shift);
    return square;
}

} // namespace

CarouselFrame LayoutCarousel(int width, int height, int barHeight, int minStrip, int itemCount, int selected,
                             int tick, int previousItem)
{
    CarouselFrame frame;
    const int a = std::max(height / 8, minStrip);
    frame.strip = QRect(0, barHeight, width, a);
    frame.centredItem = previousItem;
    if (selected < 0 || selected >= itemCount) {
        frame.centredItem = -1;
        return frame;
    }
    Strip strip;
    // For height 800 and minStrip 60, a is 100, b is 90, s is 9 and the centre square sits 5 below
    // the bar.
    strip.b = a * 9 / 10;
    strip.s = strip.b / 10;
    strip.cx = (width - strip.b) / 2;
    strip.cy = barHeight + (a - strip.b) / 2;
    const int c = selected;
    if (tick <= 0) {
        frame.centredItem = c;
        for (int k = std::max(c - 4, 0); k <= std::min(c + 4, itemCount - 1); ++k)
            frame.squares.push_back(RestSquare(strip, k, c));
        return frame;
    }
    if (previousItem == c)
        return frame;
    const bool forward = previousItem < c;
    // The side the strip moves in from gets three items, not four, because a fourth would have
    // started at distance 5.
    const int first = std::max(c - (forward ? 4 : 3), 0);
    const int last = std::min(c + (forward ? 3 : 4), itemCount - 1);
    for (int k = first; k <= last; ++k)
        frame.squares.push_back(SlidingSquare(strip, k, c, tick, forward));
    return frame;
}
