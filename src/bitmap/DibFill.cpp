// Pixel-area operations on 1-bit images: seed fills, the median filter, and
// copying regions between images.

#include "bitmap/Dib.h"

#include <QPolygonF>

#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <vector>

namespace {

uint64_t PointKey(int x, int row)
{
    return uint64_t(uint32_t(x)) << 32 | uint32_t(row);
}

} // namespace

void CDib::SeedFillBlack(int x, int row)
{
    SeedFill(x, row, true);
}

void CDib::SeedFillWhite(int x, int row)
{
    SeedFill(x, row, false);
}

// A scan-line fill: each popped point paints the run to its right, and the
// rows above and below get one pending point per run start found. Points are
// 32-bit, and a set mirrors the stack so that a point is never pending twice.
void CDib::SeedFill(int x, int row, bool paintBlack)
{
    if (BitCount() != 1 || x < 0 || row < 0 || x >= Width() || row >= Height())
        return;
    const bool zeroDark = IsIndexZeroDark();
    const int width = Width(), height = Height();
    // "Painted" is the colour being laid down; it is also the boundary.
    auto painted = [&](int px, int pr) { return IsBlack(px, pr, zeroDark) == paintBlack; };
    auto paint = [&](int px, int pr) { SetBit(px, pr, paintBlack != zeroDark); };

    std::vector<std::pair<int, int>> stack{{x, row}};
    std::unordered_set<uint64_t> pending{PointKey(x, row)};
    auto pushRunStart = [&](int b, int r) {
        int left = b;
        while (left > 0 && !painted(left - 1, r))
            --left;
        if (pending.insert(PointKey(left, r)).second)
            stack.emplace_back(left, r);
    };
    while (!stack.empty()) {
        const auto [px, r] = stack.back();
        stack.pop_back();
        pending.erase(PointKey(px, r));
        int b = px;
        while (b > 0 && !painted(b - 1, r))
            --b;
        // Within one span of a neighbour row the leftmost point is the same,
        // so it is looked for once per span, not once per pixel.
        bool inSpanAbove = false, inSpanBelow = false;
        for (; b < width && !painted(b, r); ++b) {
            paint(b, r);
            const bool openAbove = r > 0 && !painted(b, r - 1);
            if (openAbove && !inSpanAbove)
                pushRunStart(b, r - 1);
            inSpanAbove = openAbove;
            const bool openBelow = r < height - 1 && !painted(b, r + 1);
            if (openBelow && !inSpanBelow)
                pushRunStart(b, r + 1);
            inSpanBelow = openBelow;
        }
    }
}

// The median of a window of 0s and 1s is decided by counting the 1s: the
// sorted middle value is 1 when the 0s do not reach past the middle index.
void CDib::MedianFilter(int aperture)
{
    if (BitCount() != 1 || aperture < 1)
        return;
    const int h = aperture / 2;
    const int middle = aperture * aperture / 2;
    const std::vector<uint8_t> source(m_pBits, m_pBits + m_nBitsSize);
    auto sourceBit = [&](int px, int pr) {
        return (source[size_t(pr) * m_nStride + (px >> 3)] >> (7 - (px & 7))) & 1;
    };
    for (int r = h; r < Height() - h; ++r)
        for (int x = h; x < Width() - h; ++x) {
            int zeros = 0;
            for (int wr = r - h; wr <= r + h; ++wr)
                for (int wx = x - h; wx <= x + h; ++wx)
                    zeros += 1 - sourceBit(wx, wr);
            SetBit(x, r, zeros <= middle);
        }
}

bool ExtractDibRegion(const CDib& source, CDib& destination, const QPolygon& region)
{
    if (source.IsEmpty() || region.isEmpty())
        return false;
    if (destination.IsEmpty())
        destination.CopyFrom(source);
    const QRect box = region.boundingRect().normalized();
    const int left = std::clamp(box.left(), 0, source.Width());
    const int top = std::clamp(box.top(), 0, source.Height());
    // A polygon covers the pixels up to, not including, its right and bottom edge.
    const int right = std::clamp(box.right(), left, source.Width());
    const int bottom = std::clamp(box.bottom(), top, source.Height());
    if (!destination.ReplaceBits(std::max(right - left, 1), std::max(bottom - top, 1)))
        return false;
    const QPolygonF polygon(region);
    const bool sourceZeroDark = source.IsIndexZeroDark();
    const bool zeroDark = destination.IsIndexZeroDark();
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (source.IsBlack(x, y, sourceZeroDark)
                && polygon.containsPoint(QPointF(x + 0.5, y + 0.5), Qt::OddEvenFill))
                destination.SetBlack(x - left, y - top, zeroDark);
    return true;
}

void BlitDibRect(const CDib& source, CDib& destination, int x, int row, int left, int top, int right, int bottom,
                 bool transparent)
{
    if (source.IsEmpty() || destination.IsEmpty())
        return;
    const bool sourceZeroDark = source.IsIndexZeroDark();
    const bool zeroDark = destination.IsIndexZeroDark();
    for (int sr = top; sr < bottom; ++sr)
        for (int sx = left; sx < right; ++sx) {
            const int dx = x + sx - left, dr = row + sr - top;
            if (dx < 0 || dr < 0 || dx >= destination.Width() || dr >= destination.Height())
                continue;
            if (source.IsBlack(sx, sr, sourceZeroDark))
                destination.SetBlack(dx, dr, zeroDark);
            else if (!transparent)
                destination.SetWhite(dx, dr, zeroDark);
        }
}
