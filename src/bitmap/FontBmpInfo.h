#pragma once
// CFontBmpInfo: the first stage of tracing. It turns a 1-bit image into closed
// pixel contours, every boundary of black regions (outer and inner), each a
// run of pixel positions stored as outline points: x = column, y = row in
// memory order, flags 0x101 on a contour's first point, 1 on the others and
// 0x200 added to the last.
//
// A contour is followed 8-connected through black pixels, turning as far
// left as it can; a neighbour word per pixel, built once per trace, holds the
// eight neighbours' colours and the visited and start-used marks. Contours of
// fewer than 3 points are dropped from the result.
//
// The trace runs on the user-interface thread. With pumping asked for it
// processes pending events every 100 steps, so the owner may call Stop()
// from a command meanwhile; the trace then ends and answers false.

#include "geometry/GlyphPoint.h"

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
    bool Trace(const CDib& image, bool pump);
    void Stop() { m_bStop = true; }
    bool IsStopped() const { return m_bStop; }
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

    // Neighbour word bits.
    enum : uint16_t {
        Self = 0x001,
        Visited = 0x200,
        StartUsed = 0x400,
    };

private:
    void RemoveEarlierContourAt(std::vector<CGlyphPoint>& raw, int x, int row, int state) const;

    std::vector<CGlyphPoint> m_aContours;
    std::vector<CGlyphPoint> m_aRawTrace;
    std::vector<uint16_t> m_map;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int64_t m_nextScan = 0;
    bool m_bStop = false;
    TraceProgressView* m_pView = nullptr;
};
