/*
 * Lists the lines and boxes that picture a glyph's metrics, scaled from font units to pixels.
 * PlanMetricLines runs the Planner steps in a fixed order, axes, advances, em box and inset frame,
 * and the result keeps that order. Planner refers to the caller's input rather than copying it, so
 * it must not outlive the call.
 */
#include "editor/MetricLinePlan.h"

#include "platform/ClampedInt.h"
#include "platform/ScreenDpi.h"

namespace {

struct Planner {
    const MetricLineInput& in;
    std::vector<PlannedMetricLine> lines;

    // Every value may come from the font or the settings file: differences
    // are taken in double and the rounded result saturates.
    int L(double v) const { return RoundToInt(v * in.zoom); }
    // One pixel beyond a line, saturating.
    static int Step(int v, int by) { return ClampedSum(v, by); }
    void Horizontal(MetricPen pen, int y) { lines.push_back({pen, in.left, y, in.right, y}); }
    void Vertical(MetricPen pen, int x) { lines.push_back({pen, x, in.bottom, x, in.top}); }
    void Box(MetricPen pen, int bottom, int top)
    {
        // The right edge is exclusive, hence the extra pixel: an advance that scales to 100 gives
        // a box ending at 101, whose border falls on 100.
        lines.push_back({pen, 0, bottom, Step(L(in.advanceWidth), 1), top, true});
    }

    void AxisLines()
    {
        Horizontal(MetricPen::NavyDotted, 0);
        // During an origin drag only this line follows the cursor; the others keep their
        // positions.
        Vertical(MetricPen::NavyDotted, in.originDragging ? L(in.originDragX) : 0);
    }

    void AdvanceLines()
    {
        if (in.verticalMetrics) {
            Horizontal(MetricPen::Green, L(in.vertOrigin));
            Horizontal(MetricPen::Green, L(double(in.vertOrigin) - in.advanceHeight));
        }
        if (in.vpal) {
            Horizontal(MetricPen::Green, L(double(in.vertOrigin) - in.vpalPlacement));
            Horizontal(MetricPen::Green,
                       L(double(in.vertOrigin) - in.vpalPlacement - in.vpalAdvance - in.advanceHeight));
        }
        // A fixed width hides just the plain advance line; the palt lines below do not depend on
        // it.
        if (!in.fixedWidth)
            Vertical(MetricPen::Green, L(in.advanceWidth));
        if (in.palt) {
            Vertical(MetricPen::Green, L(-double(in.paltPlacement)));
            Vertical(MetricPen::Green, L(double(in.advanceWidth) + in.paltAdvance - in.paltPlacement));
        }
    }

    void EmBox()
    {
        if (in.rotated) {
            // A rotated glyph's box hangs from the ascent by the advance height, so ascent 880 and
            // height 1000 put its bottom at -120 before the one-pixel step. The Windows box is
            // left out.
            Box(MetricPen::Red, Step(L(double(in.ascent) - in.advanceHeight), -1), L(in.ascent));
            return;
        }
        if (in.winAscent != in.ascent || in.winDescent != in.descent)
            Box(MetricPen::RedDotted, Step(L(-double(in.winDescent)), -1), L(in.winAscent));
        Box(MetricPen::Red, Step(L(-double(in.descent)), -1), L(in.ascent));
    }

    void OffsetFrame()
    {
        const auto [l, r, t, b] = in.boxOffset;
        // Positive insets move the frame inwards: ascent 880 with a top inset of 50 gives 830. A
        // side whose inset is 0 gets no line.
        const int top = L(double(in.ascent) - t);
        const int bottom = Step(L(double(b) - in.descent), -1);
        const int xl = L(l);
        const int xr = L(double(in.advanceWidth) - r);
        if (l != 0)
            lines.push_back({MetricPen::Blue, xl, top, xl, bottom});
        if (r != 0)
            lines.push_back({MetricPen::Blue, xr, top, xr, bottom});
        if (t != 0)
            lines.push_back({MetricPen::Blue, xl, top, Step(xr, 1), top});
        // Uses the scaled inset itself, not `bottom`, which lies one pixel lower as the end of the
        // side lines.
        if (b != 0)
            lines.push_back({MetricPen::Blue, xl, L(double(b) - in.descent), Step(xr, 1), L(double(b) - in.descent)});
    }
};

} // namespace

std::vector<PlannedMetricLine> PlanMetricLines(const MetricLineInput& in)
{
    Planner p {in, {}};
    p.AxisLines();
    p.AdvanceLines();
    p.EmBox();
    p.OffsetFrame();
    // A member of a local is not moved implicitly on return, so without std::move the vector would
    // be copied.
    return std::move(p.lines);
}
