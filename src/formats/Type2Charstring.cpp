/*
 * Executes a glyph's charstring on a small stack machine and turns its drawing operators into
 * points. RunLevel reads bytes, pushes operands into m_args and dispatches operators, which draw
 * relative to the current point and then clear the run; CallSubr enters RunLevel again with the
 * same stack, point and step budget. The integer interpreter runs first unless the font is already
 * switched; if it stops on a 16.16 operand, its result is discarded and a double interpreter
 * starts afresh. Decoding and bounds use the same interpreter and differ in the output type that
 * receives the points.
 */
#include "formats/Type2Charstring.h"

#include "formats/FontNumbers.h"
#include "geometry/CurveMath.h"
#include "geometry/DBGlyphPoint.h"
#include "geometry/OutlineCleanup.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <type_traits>

namespace {

// Marks the last point as the end of its contour; nothing for an empty outline.
template <typename Point>
void CloseLastContour(std::vector<Point>& outline)
{
    if (!outline.empty())
        outline.back().flags |= PointFlag::ContourEnd;
}

// Stands in for the outline where only the box of its points is wanted: each
// point is taken as the decoded outline would keep it (rounded to a font
// unit, 16 bits), and none is stored.
class PointBoxOutput {
public:
    void push_back(const CGlyphPoint& p) { Add(p.x, p.y); }
    void push_back(const CDBGlyphPoint& p) { Add(int16_t(RoundToFontUnit(p.x)), int16_t(RoundToFontUnit(p.y))); }
    OutlinePointBox Box() const { return m_any ? m_box : OutlinePointBox(); }

private:
    void Add(int16_t x, int16_t y)
    {
        // The first point sets all four edges, so a glyph away from the origin does not get (0, 0)
        // into its box.
        if (!m_any) {
            m_box = {x, y, x, y};
            m_any = true;
            return;
        }
        m_box.xMin = std::min(m_box.xMin, x);
        m_box.yMin = std::min(m_box.yMin, y);
        m_box.xMax = std::max(m_box.xMax, x);
        m_box.yMax = std::max(m_box.yMax, y);
    }

    OutlinePointBox m_box;
    bool m_any = false;
};

// Contour ends do not move the box.
void CloseLastContour(PointBoxOutput&) {}


// The charstring format allows 48 operands on the stack.
constexpr int kMaxOperands = 48;
// Far beyond any real glyph (the largest CJK glyphs take a few thousand).
constexpr long kMaxSteps = 1000000;

namespace Op {
enum : int {
    hstem = 1, vstem = 3, vmoveto = 4, rlineto = 5, hlineto = 6, vlineto = 7, rrcurveto = 8,
    callsubr = 10, return_ = 11, escape = 12, endchar = 14, blend = 16, hstemhm = 18,
    hintmask = 19, cntrmask = 20, rmoveto = 21, hmoveto = 22, vstemhm = 23, rcurveline = 24,
    rlinecurve = 25, vvcurveto = 26, hhcurveto = 27, shortint = 28, callgsubr = 29,
    vhcurveto = 30, hvcurveto = 31, fixed = 255,
};
// Second bytes of the two-byte operators carried out.
enum : int { hflex = 34, flex = 35, hflex1 = 36, flex1 = 37 };
} // namespace Op

// The arithmetic and storage operators (second byte after 12): skipped, their
// operands stay for the next operator.
bool IsIgnoredEscape(int e)
{
    // An escape that is neither listed here nor a flex clears the operands instead, see RunLevel.
    return (e >= 3 && e <= 5) || (e >= 9 && e <= 12) || e == 14 || e == 15 || e == 18 || (e >= 20 && e <= 24)
        || (e >= 26 && e <= 30);
}

// Wraps on overflow, like the 32-bit registers of the integer interpreter.
inline int32_t Add(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
inline double Add(double a, double b) { return a + b; }

inline int32_t TruncateToInt(int32_t v) { return v; }
inline int32_t TruncateToInt(double v)
{
    // The negated test also catches NaN, for which the comparison is false. Converting a value
    // outside the int32_t range would be undefined, so such values give 0; 2.9 gives 2 and -2.9
    // gives -2.
    if (!(std::fabs(v) < 2147483648.0))
        return 0;
    return static_cast<int32_t>(v);
}

inline CGlyphPoint MakePoint(int32_t x, int32_t y, uint16_t flags) { return CGlyphPoint(x, y, flags); }
inline CDBGlyphPoint MakePoint(double x, double y, uint16_t flags) { return CDBGlyphPoint(CDBPoint(x, y), flags); }

template <typename Num>
using InterpreterPoint = std::conditional_t<std::is_same_v<Num, double>, CDBGlyphPoint, CGlyphPoint>;

// `Output` takes the points: the outline, or PointBoxOutput.
template <typename Num, typename Output = std::vector<InterpreterPoint<Num>>>
class Interpreter {
public:
    // Both references must outlive the interpreter. Run does not reset the point, the stem count
    // or the budget, so one interpreter serves one glyph.
    Interpreter(const Type2Subroutines& subrs, Output& outline) : m_subrs(subrs), m_outline(outline) {}

    // False when the glyph is malformed or, for the integer interpreter, when
    // a drawing operand came in the 16.16 form (see NeedsDoublePrecision).
    bool Run(std::span<const uint8_t> charstring) { return RunLevel(charstring, 0) == Level::Ended; }
    // To be asked before the result of Run is judged: a false result with this set means decode
    // again in double, not a malformed glyph.
    bool NeedsDoublePrecision() const { return m_fixedNoted; }

private:
    // Ended returns to the calling level, which goes on after its call; Abort passes up through
    // all levels and fails the run.
    enum class Level { Ended, Abort };

    Level RunLevel(std::span<const uint8_t> bytes, int depth);
    // Appends the operand at bytes[pos]; false when it is cut short or the stack is full.
    bool PushOperand(std::span<const uint8_t> bytes, size_t& pos);
    void Push(Num value, bool fixed);
    // Count and mask go together: a stale mask bit would mark a later operand in the same slot as
    // 16.16.
    void ClearRun()
    {
        m_count = 0;
        m_fixedMask = 0;
    }
    // Drawing, flex and blend operands in 16.16 switch the integer interpreter
    // to double precision; false when this interpreter must stop for that.
    bool NoteFixedOperands()
    {
        // Operators call this before they add a point, so rounded 16.16 operands are not drawn
        // with. The double interpreter holds the exact values and has nothing to note.
        if constexpr (std::is_same_v<Num, int32_t>) {
            if (m_fixedMask != 0) {
                m_fixedNoted = true;
                return false;
            }
        }
        return true;
    }

    void StartContour()
    {
        // The start point is held back until something is drawn, so several movetos in a row leave
        // no stray points. The flag begins as true, so drawing without a moveto starts a contour
        // at (0, 0).
        if (!m_contourPending)
            return;
        m_outline.push_back(MakePoint(m_x, m_y, PointFlag::OnCurveContourStart));
        m_contourPending = false;
    }
    void CloseContour()
    {
        CloseLastContour(m_outline);
        m_contourPending = true;
    }
    void PointAt(Num x, Num y, uint16_t flags)
    {
        // Takes an absolute position, unlike the helpers below; the flex operators use it to come
        // back to a saved coordinate.
        m_x = x;
        m_y = y;
        m_outline.push_back(MakePoint(m_x, m_y, flags));
    }
    void LineTo(Num dx, Num dy)
    {
        m_x = Add(m_x, dx);
        m_y = Add(m_y, dy);
        m_outline.push_back(MakePoint(m_x, m_y, PointFlag::OnCurve));
    }
    void ControlTo(Num dx, Num dy)
    {
        // The current point moves onto the control point, because the next offset counts from
        // there.
        m_x = Add(m_x, dx);
        m_y = Add(m_y, dy);
        m_outline.push_back(MakePoint(m_x, m_y, 0));
    }
    void CurveTo(Num dx1, Num dy1, Num dx2, Num dy2, Num dx3, Num dy3)
    {
        // From (0, 0) the offsets 10 0 20 30 0 40 give the control points (10, 0) and (30, 30) and
        // the end point (30, 70).
        ControlTo(dx1, dy1);
        ControlTo(dx2, dy2);
        LineTo(dx3, dy3);
    }

    // Operators; each returns whether the level goes on.
    bool Stem();
    bool HintMask(std::span<const uint8_t> bytes, size_t& pos);
    bool MoveTo(int op);
    bool Lines(int op);
    bool Curves(int op);
    bool AlternatingCurves(bool startVertical);
    bool Blend();
    // Returning false aborts the glyph. Too few operands are reported through levelFailed instead,
    // with a true result.
    bool Flex(int e, bool& levelFailed);
    Level CallSubr(bool global, int depth);

    const Type2Subroutines& m_subrs;
    Output& m_outline;
    Num m_x = 0;
    Num m_y = 0;
    Num m_args[kMaxOperands] = {};
    int m_count = 0;
    // Bit i: operand i came in the 16.16 form.
    uint64_t m_fixedMask = 0;
    bool m_contourPending = true;
    // Counts values, two to a stem, over the whole glyph and its subroutines, since it decides the
    // length of each hint mask.
    int m_stemValues = 0;
    bool m_fixedNoted = false;
    // Operators and operands left before the glyph counts as runaway: calls
    // nest at most ten deep, but a subroutine called many times from many
    // levels would otherwise multiply its work without bound.
    long m_budget = kMaxSteps;
};

template <typename Num, typename Output>
void Interpreter<Num, Output>::Push(Num value, bool fixed)
{
    // The caller has checked that there is room. The bit must be set before the count moves on,
    // and the 64-bit one is needed because slots go up to 47.
    if (fixed)
        m_fixedMask |= uint64_t(1) << m_count;
    m_args[m_count++] = value;
}

template <typename Num, typename Output>
bool Interpreter<Num, Output>::PushOperand(std::span<const uint8_t> bytes, size_t& pos)
{
    // Expects pos inside the data and, from RunLevel, a first byte of 32 or more. A full stack is
    // refused before anything is written.
    if (m_count >= kMaxOperands)
        return false;
    const uint8_t b0 = bytes[pos];
    const size_t left = bytes.size() - pos - 1;
    // One byte covers -107 to 107: 32 gives -107, 139 gives 0 and 246 gives 107.
    if (b0 <= 246) {
        Push(static_cast<Num>(b0 - 139), false);
        pos += 1;
    } else if (b0 <= 250) {
        if (left < 1)
            return false;
        // Two bytes continue upwards from 108 to 1131: 247 0 gives 108, and 248 10 gives 256 + 10
        // + 108 = 374.
        Push(static_cast<Num>((b0 - 247) * 256 + bytes[pos + 1] + 108), false);
        pos += 2;
    } else if (b0 <= 254) {
        if (left < 1)
            return false;
        // The mirror image, from -108 down to -1131: 251 0 gives -108.
        Push(static_cast<Num>(-(b0 - 251) * 256 - bytes[pos + 1] - 108), false);
        pos += 2;
    } else {
        if (left < 4)
            return false;
        // The four bytes are a signed 16.16 number: 0x00018000 gives 1.5. The integer interpreter
        // keeps a rounded value and marks it, which does no harm where the operand is a hint or a
        // subroutine index.
        const double value = FixedToDouble(static_cast<int32_t>(ReadU32BE(&bytes[pos + 1])));
        if constexpr (std::is_same_v<Num, double>)
            Push(value, true);
        else
            Push(RoundToFontUnit(value), true);
        pos += 5;
    }
    return true;
}

template <typename Num, typename Output>
bool Interpreter<Num, Output>::Stem()
{
    if (m_count < 2)
        return false;
    // An odd count means a leading advance width, which is no stem value: 5 operands add 4.
    // Counting it could make the hint masks too long.
    m_stemValues += m_count - (m_count & 1);
    ClearRun();
    return true;
}

template <typename Num, typename Output>
bool Interpreter<Num, Output>::HintMask(std::span<const uint8_t> bytes, size_t& pos)
{
    // Values before the first hintmask are an implicit vstem.
    m_stemValues += m_count;
    ClearRun();
    // One bit per stem, rounded up to whole bytes: 18 values are 9 stems and take 2 bytes. The
    // halving also drops an odd value, such as a width in front of the implicit stems.
    const size_t maskBytes = static_cast<size_t>((m_stemValues / 2 + 7) / 8);
    if (maskBytes > bytes.size() - pos)
        return false;
    // The mask must be stepped over, or its bytes would be run as operands and operators.
    pos += maskBytes;
    return true;
}

template <typename Num, typename Output>
bool Interpreter<Num, Output>::MoveTo(int op)
{
    // Comes before the operand check, so the contour drawn so far is ended even if this moveto
    // fails.
    CloseContour();
    const int needed = op == Op::rmoveto ? 2 : 1;
    if (m_count < needed)
        return false;
    if (!NoteFixedOperands())
        return false;
    // The operands are taken from the end of the run, which passes over an advance width in front:
    // 500 10 20 rmoveto moves by (10, 20).
    const Num* a = m_args + (m_count - needed);
    if (op == Op::rmoveto) {
        m_x = Add(m_x, a[0]);
        m_y = Add(m_y, a[1]);
    } else if (op == Op::hmoveto) {
        m_x = Add(m_x, a[0]);
    } else {
        m_y = Add(m_y, a[0]);
    }
    ClearRun();
    return true;
}

template <typename Num, typename Output>
bool Interpreter<Num, Output>::Lines(int op)
{
    const int minimum = op == Op::rlineto ? 2 : 1;
    if (m_count < minimum || !NoteFixedOperands())
        return false;
    StartContour();
    if (op == Op::rlineto) {
        // With an odd count the first operand is skipped, so the pairs line up with the end of the
        // run.
        for (int i = m_count & 1; i + 1 < m_count; i += 2)
            LineTo(m_args[i], m_args[i + 1]);
    } else {
        bool horizontal = op == Op::hlineto;
        // The direction flips with each operand: hlineto 10 20 30 from (0, 0) draws to (10, 0),
        // (10, 20) and (40, 20).
        for (int i = 0; i < m_count; ++i, horizontal = !horizontal)
            horizontal ? LineTo(m_args[i], 0) : LineTo(0, m_args[i]);
    }
    ClearRun();
    return true;
}

template <typename Num, typename Output>
bool Interpreter<Num, Output>::Curves(int op)
{
    const int n = m_count;
    // The minimum is one full curve, plus one line for the two mixed operators, so the
    // unconditional LineTo and CurveTo below stay within the operands.
    const int minimum = op == Op::rrcurveto ? 6 : (op == Op::vvcurveto || op == Op::hhcurveto) ? 4 : 8;
    if (n < minimum || !NoteFixedOperands())
        return false;
    StartContour();
    const Num* a = m_args;
    int i = 0;
    switch (op) {
    case Op::rrcurveto:
        // Surplus operands are skipped at the front: with 13 the curves start at index 1.
        for (i = n % 6; i + 5 < n; i += 6)
            CurveTo(a[i], a[i + 1], a[i + 2], a[i + 3], a[i + 4], a[i + 5]);
        break;
    case Op::rcurveline:
        // The bound leaves two operands for the line: 14 give curves at 0 and 6 and the line at
        // 12.
        for (i = (n - 2) % 6; i + 7 < n; i += 6)
            CurveTo(a[i], a[i + 1], a[i + 2], a[i + 3], a[i + 4], a[i + 5]);
        LineTo(a[i], a[i + 1]);
        break;
    case Op::rlinecurve:
        // The bound leaves six operands for the curve: 10 give lines at 0 and 2 and the curve at
        // 4.
        for (i = n & 1; i + 6 < n; i += 2)
            LineTo(a[i], a[i + 1]);
        CurveTo(a[i], a[i + 1], a[i + 2], a[i + 3], a[i + 4], a[i + 5]);
        break;
    case Op::vvcurveto:
    case Op::hhcurveto: {
        const int m = n % 4;
        // A proper run has 4k or 4k + 1 operands. With a remainder of 2 or 3 the first one or two
        // are dropped to reach 4k + 1: of 7 operands, index 2 is the extra offset and the curve
        // starts at 3.
        i = (m == 2 || m == 3) ? m - 1 : 0;
        const bool vertical = op == Op::vvcurveto;
        // StartContour has already stored the start point, so the shift does not move it. From (0,
        // 0), hhcurveto 5 10 20 30 40 gives (10, 5), (30, 35) and (70, 35).
        if ((n - i) % 4 == 1) {
            // The first curve's other offset moves the start of its tangent.
            if (vertical)
                m_x = Add(m_x, a[i]);
            else
                m_y = Add(m_y, a[i]);
            ++i;
        }
        for (; i + 3 < n; i += 4) {
            if (vertical)
                CurveTo(0, a[i], a[i + 1], a[i + 2], 0, a[i + 3]);
            else
                CurveTo(a[i], 0, a[i + 1], a[i + 2], a[i + 3], 0);
        }
        break;
    }
    }
    ClearRun();
    return true;
}

template <typename Num, typename Output>
bool Interpreter<Num, Output>::AlternatingCurves(bool startVertical)
{
    const int n = m_count;
    if (n < 4 || !NoteFixedOperands())
        return false;
    StartContour();
    const int m = n % 8;
    // Here too 4k or 4k + 1 operands are wanted, and surplus ones are dropped in front: of 7, the
    // curve takes indexes 2 to 5 and the last value is at 6.
    int i = (m == 2 || m == 3) ? m - 1 : (m == 6 || m == 7) ? m - 5 : 0;
    const Num* a = m_args;
    bool vertical = startVertical;
    for (; i + 3 < n; i += 4, vertical = !vertical) {
        // A single value after the last curve moves that curve's end across its tangent.
        const Num last = (i + 5 == n) ? a[i + 4] : Num(0);
        // A curve that leaves horizontally arrives vertically and the next one does the reverse.
        // From (0, 0), hvcurveto 10 20 30 40 5 gives (10, 0), (30, 30) and (35, 70).
        if (vertical)
            CurveTo(0, a[i], a[i + 1], a[i + 2], a[i + 3], last);
        else
            CurveTo(a[i], 0, a[i + 1], a[i + 2], last, a[i + 3]);
    }
    ClearRun();
    return true;
}

template <typename Num, typename Output>
bool Interpreter<Num, Output>::Blend()
{
    if (m_count == 0)
        return true;
    if (!NoteFixedOperands())
        return false;
    // The last operand says how many values are blended. With 100 200 5 7 2 it is 2: 100 and 200
    // stay and the deltas 5 and 7 are dropped.
    const int32_t k = TruncateToInt(m_args[m_count - 1]);
    if (k < 0 || k > m_count)
        return false;
    // The run keeps the k default values, as integers.
    for (int i = 0; i < k; ++i)
        m_args[i] = static_cast<Num>(TruncateToInt(m_args[i]));
    // The run is shortened, not cleared, so the next operator finds the kept values as its
    // operands.
    m_count = k;
    m_fixedMask = 0;
    return true;
}

template <typename Num, typename Output>
bool Interpreter<Num, Output>::Flex(int e, bool& levelFailed)
{
    const int needed = e == Op::hflex ? 7 : e == Op::flex ? 13 : e == Op::hflex1 ? 9 : 11;
    // Nothing is drawn and the operands stay. RunLevel then ends this level after the next operand
    // or one-byte operator.
    if (m_count < needed) {
        levelFailed = true;
        return true;
    }
    if (!NoteFixedOperands())
        return false;
    StartContour();
    const Num* a = m_args + (m_count - needed);
    // Saved because the helpers below move the current point, while three of the four operators
    // come back to a start coordinate.
    const Num x0 = m_x;
    const Num y0 = m_y;
    switch (e) {
    case Op::hflex:
        ControlTo(a[0], 0);
        ControlTo(a[1], a[2]);
        LineTo(a[3], 0);
        ControlTo(a[4], 0);
        // The second curve's last control point returns to the starting height, and the end point
        // stays on it.
        PointAt(Add(m_x, a[5]), y0, 0);
        LineTo(a[6], 0);
        break;
    case Op::flex:
        CurveTo(a[0], a[1], a[2], a[3], a[4], a[5]);
        CurveTo(a[6], a[7], a[8], a[9], a[10], a[11]);
        break;
    case Op::hflex1:
        ControlTo(a[0], a[1]);
        ControlTo(a[2], a[3]);
        LineTo(a[4], 0);
        ControlTo(a[5], 0);
        ControlTo(a[6], a[7]);
        PointAt(Add(m_x, a[8]), y0, PointFlag::OnCurve);
        break;
    case Op::flex1: {
        // The first five offsets are summed to find the main direction. With sums of 50 and -3 the
        // flex is horizontal, so the last operand is an x offset and y returns to its start; a tie
        // counts as vertical.
        int32_t sumX = 0;
        int32_t sumY = 0;
        for (int i = 0; i < 10; i += 2) {
            sumX = TruncateToInt(static_cast<Num>(sumX) + a[i]);
            sumY = TruncateToInt(static_cast<Num>(sumY) + a[i + 1]);
        }
        CurveTo(a[0], a[1], a[2], a[3], a[4], a[5]);
        ControlTo(a[6], a[7]);
        ControlTo(a[8], a[9]);
        // The last point returns to the start across the flex's main direction.
        if (std::abs(static_cast<int64_t>(sumY)) < std::abs(static_cast<int64_t>(sumX)))
            PointAt(Add(m_x, a[10]), static_cast<Num>(TruncateToInt(y0)), PointFlag::OnCurve);
        else
            PointAt(static_cast<Num>(TruncateToInt(x0)), Add(m_y, a[10]), PointFlag::OnCurve);
        break;
    }
    }
    ClearRun();
    return true;
}

int SubrIndexBias(size_t count)
{
    const auto n = static_cast<uint16_t>(count);
    // The bias lets short negative operands reach the first subroutines: with 100 of them, operand
    // -107 calls number 0. Counts of 1239 and 1240 give 107 and 1131.
    return n < 1240 ? 107 : n < 33900 ? 1131 : 32768;
}

template <typename Num, typename Output>
typename Interpreter<Num, Output>::Level Interpreter<Num, Output>::CallSubr(bool global, int depth)
{
    const Type2SubrIndex& subrs = global ? m_subrs.global : m_subrs.local;
    if (depth >= kMaxSubrNesting)
        return Level::Abort;
    // The index is the last operand, rounded; the others stay for the subroutine.
    int64_t index = 0;
    // A call with an empty stack takes 0 as its operand, to which the bias is still added.
    if (m_count > 0) {
        --m_count;
        // Clearing the bit keeps an index given in 16.16 from switching the glyph to double
        // precision at the next drawing operator.
        m_fixedMask &= ~(uint64_t(1) << m_count);
        index = RoundToFontUnit(static_cast<double>(m_args[m_count]));
    }
    std::span<const uint8_t> bytes;
    if (!subrs.Bytes(index + Type2SubrBias(subrs, global), bytes))
        return Level::Abort;
    return RunLevel(bytes, depth + 1);
}

template <typename Num, typename Output>
typename Interpreter<Num, Output>::Level Interpreter<Num, Output>::RunLevel(std::span<const uint8_t> bytes, int depth)
{
    bool levelFailed = false;
    size_t pos = 0;
    while (pos < bytes.size()) {
        // One step is spent for each operand or operator at any level, as the budget belongs to
        // the interpreter.
        if (--m_budget < 0)
            return Level::Abort;
        const int b = bytes[pos];
        if (b >= 32 || b == Op::shortint) {
            if (b == Op::shortint) {
                if (bytes.size() - pos < 3 || m_count >= kMaxOperands)
                    return Level::Abort;
                // The conversion to 16 bits restores the sign: bytes FF FE give -2.
                Push(static_cast<Num>(static_cast<int16_t>((bytes[pos + 1] << 8) | bytes[pos + 2])), false);
                pos += 3;
            } else if (!PushOperand(bytes, pos)) {
                return Level::Abort;
            }
            // Set by a flex that had too few operands.
            if (levelFailed)
                return Level::Ended;
            continue;
        }
        ++pos;
        if (b == Op::escape) {
            if (pos >= bytes.size())
                return Level::Abort;
            const int e = bytes[pos++];
            if (e >= Op::hflex && e <= Op::flex1) {
                if (!Flex(e, levelFailed))
                    return Level::Abort;
            } else if (!IsIgnoredEscape(e)) {
                ClearRun();
            }
            continue;
        }
        bool goOn = true;
        switch (b) {
        case Op::hstem:
        case Op::vstem:
        case Op::hstemhm:
        case Op::vstemhm:
            goOn = Stem();
            break;
        case Op::hintmask:
        case Op::cntrmask:
            // A cut mask aborts the glyph, since there is no telling where the next operator would
            // start.
            if (!HintMask(bytes, pos))
                return Level::Abort;
            break;
        case Op::rmoveto:
        case Op::hmoveto:
        case Op::vmoveto:
            goOn = MoveTo(b);
            break;
        case Op::rlineto:
        case Op::hlineto:
        case Op::vlineto:
            goOn = Lines(b);
            break;
        case Op::rrcurveto:
        case Op::rcurveline:
        case Op::rlinecurve:
        case Op::vvcurveto:
        case Op::hhcurveto:
            goOn = Curves(b);
            break;
        case Op::vhcurveto:
        case Op::hvcurveto:
            goOn = AlternatingCurves(b == Op::vhcurveto);
            break;
        case Op::callsubr:
        case Op::callgsubr:
            if (CallSubr(b == Op::callgsubr, depth) == Level::Abort)
                return Level::Abort;
            break;
        case Op::return_:
            return Level::Ended;
        case Op::endchar:
            ClearRun();
            return Level::Ended;
        case Op::blend:
            if (!Blend())
                return Level::Abort;
            break;
        default:
            ClearRun();
            break;
        }
        // Must come before the test below: an operator that stopped for a 16.16 operand also
        // returns false, and Ended would let the calling levels go on drawing.
        if (m_fixedNoted)
            return Level::Abort;
        // An operator short of operands ends just this level. Points drawn so far stay, and the
        // glyph can still decode as Ok.
        if (!goOn || levelFailed)
            return Level::Ended;
    }
    return Level::Ended;
}

template <typename Point>
void FinishOutline(std::vector<Point>& outline)
{
    // The last contour has no moveto after it that would end it, so it is ended here, before
    // duplicates are looked for.
    CloseLastContour(outline);
    if constexpr (std::is_same_v<Point, CGlyphPoint>)
        ::RemoveClosingDuplicatePoint(outline);
    else
        ::RemoveClosingDuplicatePointDB(outline);
}

} // namespace

size_t Type2SubrIndex::Count() const
{
    // There is one offset more than there are subroutines: 5 offsets mean 4. An empty table is
    // caught first, as 0 - 1 would wrap to a huge count.
    if (m_held)
        return m_held->offsets.empty() ? 0 : m_held->offsets.size() - 1;
    return m_inFile.count;
}

bool Type2SubrIndex::Bytes(int64_t index, std::span<const uint8_t>& bytes) const
{
    if (index < 0)
        return false;
    if (!m_held)
        return m_inFile.Object(static_cast<uint64_t>(index), bytes);
    const std::vector<uint32_t>& offsets = m_held->offsets;
    // Both the offset at index and the one after it are read, so with 5 offsets the last valid
    // index is 3.
    if (static_cast<uint64_t>(index) + 1 >= offsets.size())
        return false;
    size_t start = 0, length = 0;
    if (!CffObjectPlace(offsets[static_cast<size_t>(index)], offsets[static_cast<size_t>(index) + 1],
                        m_held->data.size(), start, length))
        return false;
    // The span points into the held data and is valid only as long as that data is neither changed
    // nor freed.
    bytes = std::span<const uint8_t>(m_held->data).subspan(start, length);
    return true;
}

int Type2SubrBias(const Type2SubrIndex& subrs, bool global)
{
    const size_t count = subrs.Count();
    if (count == 0)
        return global ? 32768 : 107;
    return SubrIndexBias(count);
}

Type2DecodeResult DecodeType2Charstring(std::span<const uint8_t> charstring, const Type2Subroutines& subrs,
                                        bool& realOperands, std::vector<CGlyphPoint>& outline)
{
    outline.clear();
    if (!realOperands) {
        Interpreter<int32_t> interpreter(subrs, outline);
        const bool ok = interpreter.Run(charstring);
        // Asked before ok, because a run stopped for precision also reports failure.
        if (!interpreter.NeedsDoublePrecision()) {
            if (!ok)
                return Type2DecodeResult::Malformed;
            FinishOutline(outline);
            ::MarkSmoothPoints(outline);
            return Type2DecodeResult::Ok;
        }
        // Left set for the caller, so the font's later glyphs skip the integer attempt. The points
        // of the stopped run are dropped.
        realOperands = true;
        outline.clear();
    }
    std::vector<CDBGlyphPoint> points;
    Interpreter<double> interpreter(subrs, points);
    const bool ok = interpreter.Run(charstring);
    FinishOutline(points);
    outline.reserve(points.size());
    // Rounding waits until all offsets are added: three steps of 0.4 end at 1.2 and give 1, while
    // rounding each step would give 0.
    for (const CDBGlyphPoint& p : points)
        outline.emplace_back(RoundToFontUnit(p.x), RoundToFontUnit(p.y), p.flags);
    if (!ok)
        return Type2DecodeResult::Malformed;
    ::MarkSmoothPoints(outline);
    return Type2DecodeResult::Ok;
}

Type2DecodeResult Type2CharstringBounds(std::span<const uint8_t> charstring, const Type2Subroutines& subrs,
                                        bool& realOperands, OutlinePointBox& box)
{
    box = {};
    if (!realOperands) {
        PointBoxOutput points;
        Interpreter<int32_t, PointBoxOutput> interpreter(subrs, points);
        const bool ok = interpreter.Run(charstring);
        // As in DecodeType2Charstring, precision is checked before failure. The partial box goes
        // out of scope with its output object, and the double run collects a new one.
        if (!interpreter.NeedsDoublePrecision()) {
            if (!ok)
                return Type2DecodeResult::Malformed;
            box = points.Box();
            return Type2DecodeResult::Ok;
        }
        realOperands = true;
    }
    PointBoxOutput points;
    Interpreter<double, PointBoxOutput> interpreter(subrs, points);
    // The box was zeroed on entry and is filled only after a successful run, so a malformed glyph
    // leaves it at 0.
    if (!interpreter.Run(charstring))
        return Type2DecodeResult::Malformed;
    box = points.Box();
    return Type2DecodeResult::Ok;
}
