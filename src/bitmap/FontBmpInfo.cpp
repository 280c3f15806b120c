#include "bitmap/FontBmpInfo.h"

#include "bitmap/Dib.h"
#include "platform/MessagePump.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <unordered_map>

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

// The black-neighbour patterns that make a pixel a contour start: black in
// the next row to the left, straight on or to the right, with the boundary
// side white; or the left end of a run whose only black neighbour is the
// next pixel of the run. A run one pixel high with nothing below its left
// end, alone or with ink hanging off it further on, has no other start:
// it was never traced.
bool IsStartPattern(uint16_t w)
{
    return (w & 0x1C7) == 0x041 || (w & 0x1A7) == 0x021 || (w & 0x197) == 0x011 || (w & 0x1C1) == 0x141
        || ((w & 0x121) == 0x121 && (w & 0x080) == 0) || (w & 0x093) == 0x013 || (w & 0x1FF) == 0x009;
}

// Bit-reversed bytes: image rows keep the leftmost pixel in the high bit,
// the planes in the low bit.
constexpr std::array<uint8_t, 256> kReversed = [] {
    std::array<uint8_t, 256> table{};
    for (int b = 0; b < 256; ++b)
        for (int k = 0; k < 8; ++k)
            if (b & (1 << k))
                table[size_t(b)] |= uint8_t(0x80 >> k);
    return table;
}();

} // namespace

bool CFontBmpInfo::Trace(const CDib& image, bool pump)
{
    m_bStop = false;
    m_bTooManyPoints = false;
    m_aContours.clear();
    m_aRawTrace.clear();
    if (image.BitCount() != 1 || !BuildNeighbourMap(image))
        return false;
    // Every boundary pixel is a point of some contour: an image with more of
    // them than a trace may hold is refused before any is followed.
    if (CountBoundaryPixels() > kMaxTracePoints) {
        m_bTooManyPoints = true;
        return false;
    }
    FollowContours(m_aRawTrace, pump);
    if (m_bStop || m_bTooManyPoints)
        return false;
    DropShortContours(m_aRawTrace, m_aContours);
    return true;
}

bool CFontBmpInfo::BuildNeighbourMap(const CDib& image)
{
    m_nWidth = image.Width();
    m_nHeight = image.Height();
    m_nWords = (int64_t(m_nWidth) + 63) / 64;
    m_nextScan = 0;
    const size_t words = size_t(m_nWords) * size_t(m_nHeight);
    try {
        m_ink.assign(words, 0);
        m_visited.assign(words, 0);
        m_startUsed.assign(words, 0);
    } catch (const std::bad_alloc&) {
        m_ink = m_visited = m_startUsed = {};
        return false;
    }
    const uint8_t flip = image.IsIndexZeroDark() ? 0xFF : 0x00;
    const uint64_t flipWord = flip ? ~uint64_t(0) : 0;
    const int rowBytes = (m_nWidth + 7) / 8;
    // Bits past the width stay white.
    const uint64_t lastMask = m_nWidth % 64 ? (uint64_t(1) << (m_nWidth % 64)) - 1 : ~uint64_t(0);
    for (int r = 0; r < m_nHeight; ++r) {
        const uint8_t* bits = image.GetBits() + size_t(r) * image.GetStride();
        uint64_t* out = m_ink.data() + size_t(r) * size_t(m_nWords);
        int b = 0;
        // Eight bytes at a time: the bits of each byte reversed in place, the
        // first byte the lowest as on a little-endian machine.
        static_assert(std::endian::native == std::endian::little);
        for (; b + 8 <= rowBytes; b += 8) {
            uint64_t w;
            std::memcpy(&w, bits + b, 8);
            w ^= flipWord;
            w = (w >> 4 & 0x0F0F0F0F0F0F0F0FULL) | (w & 0x0F0F0F0F0F0F0F0FULL) << 4;
            w = (w >> 2 & 0x3333333333333333ULL) | (w & 0x3333333333333333ULL) << 2;
            w = (w >> 1 & 0x5555555555555555ULL) | (w & 0x5555555555555555ULL) << 1;
            out[b >> 3] = w;
        }
        for (; b < rowBytes; ++b)
            out[b >> 3] |= uint64_t(kReversed[uint8_t(bits[b] ^ flip)]) << (8 * (b & 7));
        out[m_nWords - 1] &= lastMask;
    }
    return true;
}

uint64_t CFontBmpInfo::CountBoundaryPixels() const
{
    // Black pixels with a white pixel left, right, above or below (outside
    // the image is white), 64 at a time.
    uint64_t count = 0;
    const size_t words = size_t(m_nWords);
    for (int r = 0; r < m_nHeight; ++r) {
        const uint64_t* row = m_ink.data() + size_t(r) * words;
        const uint64_t* above = r > 0 ? row - words : nullptr;
        const uint64_t* below = r + 1 < m_nHeight ? row + words : nullptr;
        for (size_t k = 0; k < words; ++k) {
            const uint64_t ink = row[k];
            const uint64_t left = ink << 1 | (k > 0 ? row[k - 1] >> 63 : 0);
            const uint64_t right = ink >> 1 | (k + 1 < words ? row[k + 1] << 63 : 0);
            const uint64_t inside = left & right & (above ? above[k] : 0) & (below ? below[k] : 0);
            count += uint64_t(__builtin_popcountll(ink & ~inside));
        }
    }
    return count;
}

namespace {

// Pixels x - 1, x and x + 1 of one plane row as bits 0, 1 and 2; outside the
// row is white (the plane keeps the bits past the width white). Read a word
// at a time: every step of every contour reads three rows.
uint32_t PlaneRowTriple(const uint64_t* words, int64_t wordCount, int x)
{
    const int64_t k = x >> 6;
    const int b = x & 63;
    const uint64_t w = words[k];
    if (b >= 1 && b <= 62)
        return uint32_t(w >> (b - 1)) & 7;
    uint32_t v = uint32_t(w >> b & 1) << 1;
    if (b == 0) {
        if (k > 0)
            v |= uint32_t(words[k - 1] >> 63);
        v |= uint32_t(w >> 1 & 1) << 2;
    } else {
        v |= uint32_t(w >> 62 & 1);
        if (k + 1 < wordCount)
            v |= uint32_t(words[k + 1] & 1) << 2;
    }
    return v;
}

// The triples of the rows above, at and below pixel (x, row) of the ink
// plane, as bits 0-2, 3-5 and 6-8; the pixel inside the image.
uint32_t NeighbourTriples(const uint64_t* ink, int64_t wordCount, int height, int x, int row)
{
    const uint64_t* words = ink + size_t(row) * size_t(wordCount);
    const uint32_t above = row > 0 ? PlaneRowTriple(words - wordCount, wordCount, x) : 0;
    const uint32_t middle = PlaneRowTriple(words, wordCount, x);
    const uint32_t below = row + 1 < height ? PlaneRowTriple(words + wordCount, wordCount, x) : 0;
    return above | middle << 3 | below << 6;
}

// The neighbour word's colour bits from the row triples.
constexpr uint16_t WordFromTriples(uint32_t triples)
{
    const uint32_t above = triples & 7;
    const uint32_t middle = triples >> 3 & 7;
    const uint32_t below = triples >> 6 & 7;
    return uint16_t((middle >> 1 & 1) | (above >> 1 & 1) << 1 | (above >> 2 & 1) << 2 | (middle >> 2 & 1) << 3
                    | (below >> 2 & 1) << 4 | (below >> 1 & 1) << 5 | (below & 1) << 6 | (middle & 1) << 7
                    | (above & 1) << 8);
}

} // namespace

uint16_t CFontBmpInfo::NeighbourWord(int x, int row) const
{
    return uint16_t(WordFromTriples(NeighbourTriples(m_ink.data(), m_nWords, m_nHeight, x, row))
                    | PlaneBit(m_visited, m_nWords, x, row) << 9 | PlaneBit(m_startUsed, m_nWords, x, row) << 10);
}

// Continues where the previous call stopped, so every pixel is scanned once;
// pixels a contour has passed are visited and never starts. Only left ends of
// black runs can match a start pattern, and they are found 64 at a time.
int64_t CFontBmpInfo::FindStartPixel(int& x, int& row)
{
    const int64_t total = int64_t(m_nWidth) * m_nHeight;
    while (m_nextScan < total) {
        const int r = int(m_nextScan / m_nWidth);
        const int from = int(m_nextScan % m_nWidth);
        const uint64_t* ink = m_ink.data() + size_t(r) * size_t(m_nWords);
        const uint64_t* visited = m_visited.data() + size_t(r) * size_t(m_nWords);
        uint64_t fromMask = ~uint64_t(0) << (from & 63);
        for (int64_t k = from >> 6; k < m_nWords; ++k, fromMask = ~uint64_t(0)) {
            const uint64_t leftInk = ink[k] << 1 | (k > 0 ? ink[k - 1] >> 63 : 0);
            uint64_t candidates = ink[k] & ~leftInk & ~visited[k] & fromMask;
            for (; candidates; candidates &= candidates - 1) {
                const int px = int(k * 64 + __builtin_ctzll(candidates));
                if (IsStartPattern(NeighbourWord(px, r))) {
                    SetPlaneBit(m_visited, m_nWords, px, r);
                    m_nextScan = int64_t(r) * m_nWidth + px + 1;
                    x = px;
                    row = r;
                    return int64_t(r) * m_nWidth + px;
                }
            }
        }
        m_nextScan = int64_t(r + 1) * m_nWidth;
    }
    return -1;
}

namespace {

// The direction a contour goes on in from each state (0 at a start, else the
// last move) and pattern of the neighbours (the row triples): the leftmost
// black neighbour, turning from two steps left to three right, else back.
// 0 where a start has no continuation. Worked out once, as the walk asks it
// at every step.
constexpr std::array<std::array<uint8_t, 512>, 9> kNextDirection = [] {
    std::array<std::array<uint8_t, 512>, 9> table{};
    for (int state = 0; state <= 8; ++state)
        for (uint32_t triples = 0; triples < 512; ++triples) {
            const int w = WordFromTriples(triples);
            int next = 0;
            if (state == 0) {
                // Along the run last, for a start with nothing in the next row.
                for (int direction : {2, 1, 8, 7})
                    if (next == 0 && (w & kDirections[size_t(direction)].bit))
                        next = direction;
            } else {
                for (int turn = 2; turn >= -3 && next == 0; --turn)
                    if (w & kDirections[size_t(Wrap(state + turn))].bit)
                        next = Wrap(state + turn);
                if (next == 0)
                    next = Wrap(state + 4);
            }
            table[size_t(state)][triples] = uint8_t(next);
        }
    return table;
}();

} // namespace

int64_t CFontBmpInfo::StepAlongContour(int& x, int& row, int& state) const
{
    const int direction =
        kNextDirection[size_t(state)][NeighbourTriples(m_ink.data(), m_nWords, m_nHeight, x, row)];
    if (direction == 0)
        return -1;
    x += kDirections[size_t(direction)].dx;
    row += kDirections[size_t(direction)].drow;
    state = direction;
    return int64_t(row) * m_nWidth + x;
}

// The contours of a trace as they are followed: points appended in order,
// each contour a span of them, and the span each start pixel began (a pixel
// starts at most one contour). A removed contour's span is only marked, so
// that finding and removing one costs the same however long the trace is.
struct CFontBmpInfo::Run {
    struct Span {
        size_t begin = 0;
        size_t end = 0;
        bool removed = false;
    };
    std::vector<CGlyphPoint> points;
    std::vector<Span> spans;
    std::unordered_map<int64_t, size_t> spanAtStart;

    void CopyKeptTo(std::vector<CGlyphPoint>& raw) const
    {
        raw.clear();
        for (const Span& span : spans)
            if (!span.removed)
                raw.insert(raw.end(), points.begin() + std::ptrdiff_t(span.begin),
                           points.begin() + std::ptrdiff_t(span.end));
    }
};

// A contour that runs into the start of an earlier contour and would go on
// the way that one went is the same boundary: the earlier copy is removed.
void CFontBmpInfo::RemoveEarlierContourAt(Run& run, int x, int row, int state) const
{
    int nx = x, nrow = row, nstate = state;
    if (StepAlongContour(nx, nrow, nstate) < 0)
        return;
    const auto found = run.spanAtStart.find(int64_t(row) * m_nWidth + x);
    if (found == run.spanAtStart.end())
        return;
    Run::Span& span = run.spans[found->second];
    if (span.end - span.begin < 2)
        return;
    const CGlyphPoint& second = run.points[span.begin + 1];
    if (second.x != nx || second.y != nrow)
        return;
    span.removed = true;
    run.spanAtStart.erase(found);
}

void CFontBmpInfo::FollowContours(std::vector<CGlyphPoint>& raw, bool pump)
{
    Run run;
    // A walk longer than every (pixel, direction) pair is caught in a loop
    // that misses its start; it is ended rather than followed for ever.
    const int64_t longestWalk = 8 * int64_t(m_nWidth) * m_nHeight + 8;
    // All walks together pass each (pixel, direction) pair about once, and
    // never more points than the trace may hold: past either the image is
    // refused, not followed through gigabytes of points.
    const uint64_t pointBudget = std::min<uint64_t>(kMaxTracePoints, uint64_t(longestWalk));
    int64_t steps = 0;
    int x = 0, row = 0;
    for (int64_t start; (start = FindStartPixel(x, row)) >= 0;) {
        SetPlaneBit(m_startUsed, m_nWords, x, row);
        run.spanAtStart[start] = run.spans.size();
        run.spans.push_back({run.points.size(), run.points.size(), false});
        run.points.emplace_back(x, row, PointFlag::OnCurveContourStart);
        int state = 0;
        for (int64_t walked = 0; walked < longestWalk; ++walked) {
            if (m_bStop) {
                run.spans.back().end = run.points.size();
                run.CopyKeptTo(raw);
                return;
            }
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
            if (PlaneBit(m_startUsed, m_nWords, x, row))
                RemoveEarlierContourAt(run, x, row, state);
            SetPlaneBit(m_visited, m_nWords, x, row);
            if (run.points.size() >= pointBudget) {
                m_bTooManyPoints = true;
                raw.clear();
                return;
            }
            run.points.emplace_back(x, row, PointFlag::OnCurve);
        }
        run.points.back().flags |= PointFlag::ContourEnd;
        run.spans.back().end = run.points.size();
    }
    run.CopyKeptTo(raw);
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

QString CFontBmpInfo::TooManyPointsMessage()
{
    return QStringLiteral("画像の輪郭が細かすぎるため、トレースできません。輪郭の点は %1 個までです。")
        .arg(kMaxTracePoints);
}
