#pragma once
// CFontBmpInfo: the first stage of tracing. It turns a 1-bit image into closed
// pixel contours, every boundary of black regions (outer and inner), each a
// run of pixel positions stored as outline points: x = column, y = row in
// memory order, flags 0x101 on a contour's first point, 1 on the others and
// 0x200 added to the last.
//
// A contour is followed 8-connected through black pixels, turning as far
// left as it can. A pixel's neighbour word (its own and its eight
// neighbours' colours, the visited and start-used marks) is read from three
// bit planes packed 64 pixels a word, built once per trace: ink, visited and
// start-used. The start search walks only the left ends of black runs (every
// start pattern has a white left neighbour), 64 pixels at a time, so white
// areas cost next to nothing. Contours of fewer than 3 points are dropped.
//
// A trace holds at most kMaxTracePoints contour points: an image whose
// boundaries need more (a fine checkerboard, noise) is refused, Trace answers
// false and TooManyPoints() says why. Most such images are known before the
// trace, by their count of boundary pixels.
//
// The trace runs on the user-interface thread. With pumping asked for it
// processes pending events every 100 steps, so the owner may call Stop()
// from a command meanwhile; the trace then ends and answers false.

#include "geometry/GlyphPoint.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

class CDib;

// Draws each step of a running trace, so the user watches it go.
class TraceProgressView {
public:
    virtual ~TraceProgressView() = default;
    virtual void DrawTraceStep(int x0, int row0, int x1, int row1) = 0;
};

class CFontBmpInfo {
public:
    // About 4 million points: 24 MB a copy, far beyond any glyph.
    static constexpr uint64_t kMaxTracePoints = uint64_t{1} << 22;

    bool Trace(const CDib& image, bool pump);
    void Stop() { m_bStop = true; }
    bool IsStopped() const { return m_bStop; }
    // Whether the last trace was refused for needing too many points.
    bool TooManyPoints() const { return m_bTooManyPoints; }
    // The message a refused trace shows.
    static QString TooManyPointsMessage();
    void SetProgressView(TraceProgressView* view) { m_pView = view; }

    const std::vector<CGlyphPoint>& GetContours() const { return m_aContours; }
    const std::vector<CGlyphPoint>& GetRawTrace() const { return m_aRawTrace; }

    bool BuildNeighbourMap(const CDib& image);
    // The next start pixel's index (row x width + x), or -1 when none is left.
    int64_t FindStartPixel(int& x, int& row);
    // Moves to the next contour pixel; state 0 at a contour's start, else the
    // direction of the last move. The new index, or -1 when a start has no
    // continuation.
    int64_t StepAlongContour(int& x, int& row, int& state) const;
    void FollowContours(std::vector<CGlyphPoint>& raw, bool pump);
    static void DropShortContours(const std::vector<CGlyphPoint>& raw, std::vector<CGlyphPoint>& result);

    // The neighbour word of a pixel inside the image: 0x001 the pixel is
    // black, then its neighbours (x, row - 1) 0x002, (x + 1, row - 1) 0x004,
    // (x + 1, row) 0x008, (x + 1, row + 1) 0x010, (x, row + 1) 0x020,
    // (x - 1, row + 1) 0x040, (x - 1, row) 0x080, (x - 1, row - 1) 0x100;
    // 0x200 visited, 0x400 start used. Outside the image is white.
    uint16_t NeighbourWord(int x, int row) const;
    // The black pixels with a white neighbour left, right, above or below.
    uint64_t CountBoundaryPixels() const;

    enum : uint16_t {
        Visited = 0x200,
        StartUsed = 0x400,
    };

private:
    struct Run;
    void RemoveEarlierContourAt(Run& run, int x, int row, int state) const;
    static bool PlaneBit(const std::vector<uint64_t>& plane, int64_t wordsPerRow, int x, int row)
    {
        return (plane[size_t(row * wordsPerRow + (x >> 6))] >> (x & 63)) & 1;
    }
    static void SetPlaneBit(std::vector<uint64_t>& plane, int64_t wordsPerRow, int x, int row)
    {
        plane[size_t(row * wordsPerRow + (x >> 6))] |= uint64_t(1) << (x & 63);
    }

    std::vector<CGlyphPoint> m_aContours;
    std::vector<CGlyphPoint> m_aRawTrace;
    // Bit planes, pixel x of a row at bit x % 64 of word x / 64.
    std::vector<uint64_t> m_ink;
    std::vector<uint64_t> m_visited;
    std::vector<uint64_t> m_startUsed;
    int64_t m_nWords = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int64_t m_nextScan = 0;
    bool m_bStop = false;
    bool m_bTooManyPoints = false;
    TraceProgressView* m_pView = nullptr;
};
