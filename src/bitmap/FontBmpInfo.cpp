#include "bitmap/FontBmpInfo.h"

#include "bitmap/Dib.h"
#include "platform/MessagePump.h"

#include <algorithm>
#include <array>

namespace {

struct Direction {
    int dx;
    int drow;
    uint16_t bit;
};

// Directions 1 to 8 (index 0 unused); a step from d to d + 1 turns by 45 degrees.
constexpr std::array<Direction, 9> kDirections{{
    {0, 0, 0},
    {0, +1, 0x020},
    {-1, +1, 0x040},
    {-1, 0, 0x080},
    {-1, -1, 0x100},
    {0, -1, 0x002},
    {+1, -1, 0x004},
    {+1, 0, 0x008},
    {+1, +1, 0x010},
}};

constexpr int Wrap(int direction)
{
    return (direction + 7) % 8 + 1;
}

// The black-neighbour patterns that make a pixel a contour start: black above
// to the left, above or above to the right, with the boundary side white.
bool IsStartPattern(uint16_t w)
{
    return (w & 0x1C7) == 0x041 || (w & 0x1A7) == 0x021 || (w & 0x197) == 0x011 || (w & 0x1C1) == 0x141
        || ((w & 0x121) == 0x121 && (w & 0x080) == 0) || (w & 0x093) == 0x013;
}

// One row of the image as 0/1 bytes with a white pixel on either side.
void UnpackRow(const CDib& image, int row, bool zeroDark, std::vector<uint8_t>& out)
{
    std::fill(out.begin(), out.end(), 0);
    if (row < 0 || row >= image.Height())
        return;
    const uint8_t* bits = image.GetBits() + size_t(row) * image.GetStride();
    const uint8_t flip = zeroDark ? 0xFF : 0x00;
    const int width = image.Width();
    for (int x = 0; x < width; x += 8) {
        const uint8_t byte = bits[x >> 3] ^ flip;
        const int count = std::min(8, width - x);
        for (int k = 0; k < count; ++k)
            out[size_t(x + k + 1)] = (byte >> (7 - k)) & 1;
    }
}

} // namespace

bool CFontBmpInfo::Trace(const CDib& image, bool pump)
{
    m_bStop = false;
    m_aContours.clear();
    m_aRawTrace.clear();
    if (image.BitCount() != 1 || !BuildNeighbourMap(image))
        return false;
    FollowContours(m_aRawTrace, pump);
    if (m_bStop)
        return false;
    DropShortContours(m_aRawTrace, m_aContours);
    return true;
}

bool CFontBmpInfo::BuildNeighbourMap(const CDib& image)
{
    m_map.clear();
    m_nWidth = image.Width();
    m_nHeight = image.Height();
    m_nextScan = 0;
    try {
        m_map.assign(size_t(m_nWidth) * size_t(m_nHeight), 0);
    } catch (const std::bad_alloc&) {
        m_map = {};
        return false;
    }
    const bool zeroDark = image.IsIndexZeroDark();
    std::vector<uint8_t> below(size_t(m_nWidth) + 2), here(size_t(m_nWidth) + 2), above(size_t(m_nWidth) + 2);
    UnpackRow(image, -1, zeroDark, below);
    UnpackRow(image, 0, zeroDark, here);
    for (int r = 0; r < m_nHeight; ++r) {
        UnpackRow(image, r + 1, zeroDark, above);
        // "below" is row - 1, "above" row + 1, in memory order.
        const uint8_t* b = below.data() + 1;
        const uint8_t* h = here.data() + 1;
        const uint8_t* a = above.data() + 1;
        uint16_t* out = m_map.data() + size_t(r) * m_nWidth;
        for (int x = 0; x < m_nWidth; ++x)
            out[x] = uint16_t(h[x] | b[x] << 1 | b[x + 1] << 2 | h[x + 1] << 3 | a[x + 1] << 4 | a[x] << 5
                              | a[x - 1] << 6 | h[x - 1] << 7 | b[x - 1] << 8);
        std::swap(below, here);
        std::swap(here, above);
    }
    return true;
}

// Continues where the previous call stopped: every black pixel scanned is
// marked visited, and visited pixels are never starts. (White pixels are
// never stepped on, so they need no mark.)
int64_t CFontBmpInfo::FindStartPixel(int& x, int& row)
{
    const int64_t count = int64_t(m_map.size());
    for (int64_t i = m_nextScan; i < count; ++i) {
        const uint16_t w = m_map[size_t(i)];
        if (!(w & Self) || (w & Visited))
            continue;
        m_map[size_t(i)] = uint16_t(w | Visited);
        if (IsStartPattern(w)) {
            m_nextScan = i + 1;
            x = int(i % m_nWidth);
            row = int(i / m_nWidth);
            return i;
        }
    }
    m_nextScan = count;
    return -1;
}

int64_t CFontBmpInfo::StepAlongContour(int& x, int& row, int& state) const
{
    const uint16_t w = m_map[size_t(row) * m_nWidth + x];
    auto move = [&](int direction) {
        x += kDirections[direction].dx;
        row += kDirections[direction].drow;
        state = direction;
        return int64_t(row) * m_nWidth + x;
    };
    if (state == 0) {
        for (int direction : {2, 1, 8})
            if (w & kDirections[direction].bit)
                return move(direction);
        return -1;
    }
    for (int turn = 2; turn >= -3; --turn) {
        const int direction = Wrap(state + turn);
        if (w & kDirections[direction].bit)
            return move(direction);
    }
    return move(Wrap(state + 4));
}

// A contour that runs into the start of an earlier contour and would go on
// the way that one went is the same boundary: the earlier copy is removed.
void CFontBmpInfo::RemoveEarlierContourAt(std::vector<CGlyphPoint>& raw, int x, int row, int state) const
{
    int nx = x, nrow = row, nstate = state;
    if (StepAlongContour(nx, nrow, nstate) < 0)
        return;
    const auto start = std::find_if(raw.begin(), raw.end(), [&](const CGlyphPoint& p) {
        return p.HasFlag(PointFlag::ContourStart) && p.x == x && p.y == row;
    });
    if (start == raw.end() || start + 1 == raw.end() || start[1].x != nx || start[1].y != nrow)
        return;
    const auto end = std::find_if(start, raw.end(), [](const CGlyphPoint& p) { return p.HasFlag(PointFlag::ContourEnd); });
    if (end != raw.end())
        raw.erase(start, end + 1);
}

void CFontBmpInfo::FollowContours(std::vector<CGlyphPoint>& raw, bool pump)
{
    raw.clear();
    // A walk longer than every (pixel, direction) pair is caught in a loop
    // that misses its start; it is ended rather than followed for ever.
    const int64_t longestWalk = 8 * int64_t(m_map.size()) + 8;
    int64_t steps = 0;
    int x = 0, row = 0;
    for (int64_t start; (start = FindStartPixel(x, row)) >= 0;) {
        m_map[size_t(start)] |= StartUsed;
        raw.emplace_back(x, row, PointFlag::OnCurveContourStart);
        int state = 0;
        for (int64_t walked = 0; walked < longestWalk; ++walked) {
            if (m_bStop)
                return;
            if (pump && ++steps % 100 == 0)
                PumpPendingMessages();
            const int px = x, prow = row;
            const int64_t next = StepAlongContour(x, row, state);
            if (next < 0)
                break;
            if (m_pView)
                m_pView->DrawTraceStep(px, prow, x, row);
            if (next == start)
                break;
            if (m_map[size_t(next)] & StartUsed)
                RemoveEarlierContourAt(raw, x, row, state);
            m_map[size_t(next)] |= Visited;
            raw.emplace_back(x, row, PointFlag::OnCurve);
        }
        raw.back().flags |= PointFlag::ContourEnd;
    }
}

void CFontBmpInfo::DropShortContours(const std::vector<CGlyphPoint>& raw, std::vector<CGlyphPoint>& result)
{
    result.clear();
    size_t begin = 0;
    while (begin < raw.size()) {
        size_t end = begin + 1;
        while (end < raw.size() && !raw[end].HasFlag(PointFlag::ContourStart))
            ++end;
        if (end - begin >= 3)
            result.insert(result.end(), raw.begin() + std::ptrdiff_t(begin), raw.begin() + std::ptrdiff_t(end));
        begin = end;
    }
}
