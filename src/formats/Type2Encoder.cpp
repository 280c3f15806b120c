#include "formats/Type2Encoder.h"

#include "formats/CffNumbers.h"
#include "geometry/OutlineCleanup.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace {

namespace Op {
constexpr uint8_t vmoveto = 4, rlineto = 5, hlineto = 6, vlineto = 7, rrcurveto = 8, endchar = 14, rmoveto = 21,
                  hmoveto = 22;
}

// Operands a run of lines may hold before it is written, and a run of curves
// (seven curves); both stay below the format's 48-entry argument stack.
constexpr size_t kMaxLineOperands = 45;
constexpr size_t kMaxCurveOperands = 42;
constexpr int kMaxDelta = 32767;

struct Point16 {
    int16_t x = 0;
    int16_t y = 0;
};

bool StepFits(Point16 from, Point16 to)
{
    return std::abs(to.x - from.x) <= kMaxDelta && std::abs(to.y - from.y) <= kMaxDelta;
}

using Curve = std::array<Point16, 4>;

// The two halves of a cubic at t = 1/2 (de Casteljau), rounded half away
// from zero. Each half's steps are about half the whole curve's, so a few
// cuts bring any curve between 16-bit points within 16-bit steps.
std::pair<Curve, Curve> SplitCurve(Point16 p0, Point16 p1, Point16 p2, Point16 p3)
{
    struct P {
        double x, y;
    };
    auto mid = [](P a, P b) { return P{(a.x + b.x) / 2, (a.y + b.y) / 2}; };
    auto at = [](Point16 p) { return P{double(p.x), double(p.y)}; };
    auto round = [](P p) { return Point16{int16_t(std::lround(p.x)), int16_t(std::lround(p.y))}; };
    const P a = mid(at(p0), at(p1)), b = mid(at(p1), at(p2)), c = mid(at(p2), at(p3));
    const P ab = mid(a, b), bc = mid(b, c);
    const P middle = mid(ab, bc);
    return {Curve{p0, round(a), round(ab), round(middle)}, Curve{round(middle), round(bc), round(c), p3}};
}

// The difference of two 16-bit coordinates as the 16-bit number a reader
// adds back: wrapped, so that it always has a charstring number form.
int Delta16(int16_t to, int16_t from) { return static_cast<int16_t>(to - from); }

class CharstringWriter {
public:
    explicit CharstringWriter(std::vector<uint8_t>& out) : m_out(out) {}

    void Width(int32_t operand)
    {
        // hmtx holds the real advance; a charstring number stops at 16 bits.
        Number(std::clamp(operand, -kMaxDelta, kMaxDelta));
    }

    void MoveTo(Point16 p)
    {
        FlushLines();
        FlushCurves();
        int dx = p.x - m_current.x;
        int dy = p.y - m_current.y;
        // A delta beyond 16 bits would need the five-byte number form, which a
        // charstring reads as callgsubr: move in steps instead.
        do {
            const int stepX = std::clamp(dx, -kMaxDelta, kMaxDelta);
            const int stepY = std::clamp(dy, -kMaxDelta, kMaxDelta);
            MoveStep(stepX, stepY);
            dx -= stepX;
            dy -= stepY;
        } while (dx != 0 || dy != 0);
        m_current = p;
    }

    void LineTo(Point16 p)
    {
        FlushCurves();
        const Point16 from = m_current;
        const int dx = p.x - from.x;
        const int dy = p.y - from.y;
        const int segments = std::max(1, (std::max(std::abs(dx), std::abs(dy)) + kMaxDelta - 1) / kMaxDelta);
        // A line too long for 16-bit deltas is drawn as collinear segments.
        for (int i = 1; i <= segments; ++i) {
            const Point16 to{static_cast<int16_t>(from.x + dx * i / segments),
                             static_cast<int16_t>(from.y + dy * i / segments)};
            LineStep(i == segments ? p : to);
        }
    }

    void CurveTo(Point16 c1, Point16 c2, Point16 p)
    {
        // A step beyond 16 bits has no charstring number (the five-byte form
        // is callgsubr there, and the fixed form stops at 32767.99): the curve
        // is cut in halves until every step fits, which keeps its shape to
        // within rounding.
        if (!StepFits(m_current, c1) || !StepFits(c1, c2) || !StepFits(c2, p)) {
            const auto [first, second] = SplitCurve(m_current, c1, c2, p);
            CurveTo(first[1], first[2], first[3]);
            CurveTo(second[1], second[2], second[3]);
            return;
        }
        FlushLines();
        for (const Point16& point : {c1, c2, p}) {
            m_curveOperands.push_back(Delta16(point.x, m_current.x));
            m_curveOperands.push_back(Delta16(point.y, m_current.y));
            m_current = point;
        }
        if (m_curveOperands.size() >= kMaxCurveOperands)
            FlushCurves();
    }

    void EndChar()
    {
        FlushLines();
        FlushCurves();
        m_out.push_back(Op::endchar);
    }

    void FlushLines()
    {
        if (m_lineOp != 0)
            Write(m_lineOperands, m_lineOp);
        m_lineOp = 0;
    }

    void FlushCurves()
    {
        if (!m_curveOperands.empty())
            Write(m_curveOperands, Op::rrcurveto);
    }

    Point16 Current() const { return m_current; }

private:
    void Number(int value) { AppendCffNumber(value, m_out); }

    void Write(std::vector<int>& operands, uint8_t op)
    {
        for (int value : operands)
            Number(value);
        m_out.push_back(op);
        operands.clear();
    }

    void MoveStep(int dx, int dy)
    {
        if (dx != 0 && dy != 0) {
            Number(dx);
            Number(dy);
            m_out.push_back(Op::rmoveto);
        } else if (dy != 0) {
            Number(dy);
            m_out.push_back(Op::vmoveto);
        } else {
            Number(dx);
            m_out.push_back(Op::hmoveto);
        }
    }

    // The axis the next operand of the open hlineto or vlineto run draws on:
    // the run alternates, starting with its operator's axis.
    bool RunExpectsHorizontal() const { return (m_lineOp == Op::hlineto) == (m_lineOperands.size() % 2 == 0); }

    void LineStep(Point16 p)
    {
        const int dx = Delta16(p.x, m_current.x);
        const int dy = Delta16(p.y, m_current.y);
        const bool vertical = dx == 0;
        const bool horizontal = dy == 0;
        const bool axisRun = m_lineOp == Op::hlineto || m_lineOp == Op::vlineto;
        if (axisRun && RunExpectsHorizontal() && horizontal) {
            m_lineOperands.push_back(dx);
        } else if (axisRun && !RunExpectsHorizontal() && vertical) {
            m_lineOperands.push_back(dy);
        } else if (m_lineOp == Op::rlineto && !vertical && !horizontal) {
            m_lineOperands.insert(m_lineOperands.end(), {dx, dy});
        } else {
            // A new run: also when two lines in a row lie on one axis, which
            // an alternating run would read as a turn.
            FlushLines();
            if (vertical) {
                m_lineOp = Op::vlineto;
                m_lineOperands.push_back(dy);
            } else if (horizontal) {
                m_lineOp = Op::hlineto;
                m_lineOperands.push_back(dx);
            } else {
                m_lineOp = Op::rlineto;
                m_lineOperands.insert(m_lineOperands.end(), {dx, dy});
            }
        }
        m_current = p;
        if (m_lineOperands.size() >= kMaxLineOperands)
            FlushLines();
    }

    std::vector<uint8_t>& m_out;
    Point16 m_current;
    uint8_t m_lineOp = 0;
    std::vector<int> m_lineOperands;
    std::vector<int> m_curveOperands;
};

Point16 At(const CGlyphPoint& p) { return {p.x, p.y}; }

// One control point between two on-curve points is taken as a quadratic
// curve and raised to the cubic that draws it; more than two keep the first
// and the last.
void WriteSegment(CharstringWriter& writer, const std::vector<Point16>& controls, Point16 end)
{
    if (controls.empty()) {
        writer.LineTo(end);
        return;
    }
    if (controls.size() >= 2) {
        writer.CurveTo(controls.front(), controls.back(), end);
        return;
    }
    const Point16 start = writer.Current();
    const Point16 c = controls.front();
    auto third = [](int from, int control) { return static_cast<int16_t>(from + (2 * (control - from)) / 3); };
    writer.CurveTo({third(start.x, c.x), third(start.y, c.y)}, {third(end.x, c.x), third(end.y, c.y)}, end);
}

void WriteContour(CharstringWriter& writer, const std::vector<CGlyphPoint>& outline, size_t start, size_t end)
{
    const Point16 first = At(outline[start]);
    writer.MoveTo(first);
    std::vector<Point16> controls;
    for (size_t i = start + 1; i <= end; ++i) {
        if (!outline[i].IsOnCurve()) {
            controls.push_back(At(outline[i]));
            continue;
        }
        WriteSegment(writer, controls, At(outline[i]));
        controls.clear();
    }
    // An on-curve end closes with a line the next moveto implies; control
    // points at the end close with a curve that has to be written.
    if (!controls.empty())
        WriteSegment(writer, controls, first);
    writer.FlushLines();
    writer.FlushCurves();
}

} // namespace

void CleanOutlineForEncoding(std::vector<CGlyphPoint>& outline)
{
    // Points on a straight edge stay: they are the user's (or the source
    // font's) points, and a batch copy or a blend must store the outline it
    // was given. Only what a charstring cannot tell apart goes.
    RemoveDuplicatePoints(outline);
    RemoveClosingOnCurvePoint(outline);
}

void EncodeType2Outline(const std::vector<CGlyphPoint>& outline, std::optional<int32_t> widthOperand,
                        std::vector<uint8_t>& out)
{
    CharstringWriter writer(out);
    if (widthOperand)
        writer.Width(*widthOperand);
    // Contours by their flags; points outside a start..end pair belong to none.
    for (size_t i = 0; i < outline.size(); ++i) {
        if (!outline[i].HasFlag(PointFlag::ContourStart))
            continue;
        size_t end = i;
        while (end + 1 < outline.size() && !outline[end].HasFlag(PointFlag::ContourEnd))
            ++end;
        WriteContour(writer, outline, i, end);
        i = end;
    }
    writer.EndChar();
}

OutlinePointBox OutlinePointBounds(const std::vector<CGlyphPoint>& outline)
{
    if (outline.empty())
        return {};
    OutlinePointBox box{outline[0].x, outline[0].y, outline[0].x, outline[0].y};
    for (const CGlyphPoint& p : outline) {
        box.xMin = std::min(box.xMin, p.x);
        box.yMin = std::min(box.yMin, p.y);
        box.xMax = std::max(box.xMax, p.x);
        box.yMax = std::max(box.yMax, p.y);
    }
    return box;
}
