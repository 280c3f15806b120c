/*
 * Runs Type 1 charstrings and collects their points into a glyph. RunLevel pushes numbers on one
 * operand stack and hands operators to OneByte or Escape. A subroutine is a nested RunLevel that
 * shares the stack, the current point and the glyph, but has its own Level. An accented glyph
 * reads its components by name through new interpreters that draw on the same budget.
 * InterpretType1CharString returns the points as drawn, while ReadType1Outline also ends the last
 * contour and tidies the points.
 */
#include "formats/Type1Charstring.h"

#include "formats/Type1File.h"
#include "formats/Type1Numbers.h"
#include "geometry/OutlineCleanup.h"

#include <algorithm>
#include <span>

namespace {

// The glyph's own charstring is depth 0. A callsubr at depth 10 is skipped and the code after it
// still runs.
constexpr int kMaxSubrDepth = 10;
// Limits a single interpreter run and counts numbers as well as operators. Type1OperatorBudget is
// a separate limit, shared by the components of a glyph.
constexpr int kOperatorBudget = 100000;
constexpr size_t kPostScriptStackSize = 32;
// A seac component that is itself a seac glyph is read one level deep.
constexpr int kMaxSeacDepth = 2;

// Coordinates wrap as 32-bit two's complement: a point keeps only the low 16
// bits anyway, and a hostile charstring may sum its moves past the int range.
int32_t Wrap32(int64_t v)
{
    return int32_t(uint32_t(uint64_t(v)));
}

int32_t Add(int32_t a, int32_t b)
{
    // The sum is made in 64 bits because signed 32-bit overflow is undefined.
    return Wrap32(int64_t(a) + b);
}

// An absolute position noted during a flex, kept at full width until EndFlex adds it to the
// outline.
struct FlexPoint {
    int32_t x;
    int32_t y;
};

// Serves for one charstring: Run moves the glyph out, and the position and end state are not
// reset. The font and budget are held by reference and must outlive it.
class Interpreter {
public:
    Interpreter(const CType1Font& font, int seacDepth, Type1OperatorBudget& budget)
        : m_Font(font), m_SeacDepth(seacDepth), m_Budget(budget)
    {
    }
    Type1Glyph Run(const QByteArray& charstring)
    {
        RunLevel(Bytes(charstring), 0);
        return std::move(m_Glyph);
    }

private:
    // State of one RunLevel call. The stop flag ends this level alone, and the caller goes on
    // after its callsubr. The stack holds the arguments of callothersubr until pop fetches them,
    // so values left there by a subroutine are gone when it returns.
    struct Level {
        bool stop = false;
        std::vector<int32_t> stack;
    };

    static std::span<const uint8_t> Bytes(const QByteArray& data)
    {
        return {reinterpret_cast<const uint8_t*>(data.constData()), size_t(data.size())};
    }

    void RunLevel(std::span<const uint8_t> code, int depth);
    // One-byte operator; false when the level ends at once.
    bool OneByte(uint8_t op, Level& level, int depth);
    void Escape(uint8_t op, Level& level);
    // The last n operands, or false when there are fewer.
    bool Operands(size_t n, std::vector<int32_t>& values) const;
    // Removes and returns the last operand; 0 when there is none.
    int32_t Pop();
    void MoveTo(int32_t dx, int32_t dy);
    void AddPoint(int32_t x, int32_t y, uint16_t flags);
    void LineTo(int32_t dx, int32_t dy);
    void CurveTo(int32_t dx1, int32_t dy1, int32_t dx2, int32_t dy2, int32_t dx3, int32_t dy3);
    void CallOtherSubr(Level& level);
    void EndFlex();
    void Seac(const std::vector<int32_t>& v);

    const CType1Font& m_Font;
    int m_SeacDepth;
    Type1OperatorBudget& m_Budget;
    Type1Glyph m_Glyph;
    // The pending operands, decoded as they are read, so that the operators
    // that pass values on (div, callothersubr, pop, callsubr) take them in
    // constant time however long the run.
    std::vector<int32_t> m_Stack;
    int32_t m_X = 0;
    int32_t m_Y = 0;
    // Set by a move and cleared by the first point drawn after it, so a move that draws nothing
    // leaves no point behind.
    bool m_StartPending = true;
    // Ends every nested level, unlike Level::stop.
    bool m_Ended = false;
    int m_Operators = 0;
    // Filled from othersubr 1 until othersubr 0. MoveTo takes a non-empty list to mean that a flex
    // is under way.
    std::vector<FlexPoint> m_Flex;
};

bool Interpreter::Operands(size_t n, std::vector<int32_t>& values) const
{
    if (m_Stack.size() < n)
        return false;
    // The operands are copied, not removed; the operator clears the stack when it is done. With 9
    // 3 4 on the stack, asking for two gives 3 and 4.
    values.assign(m_Stack.end() - std::ptrdiff_t(n), m_Stack.end());
    return true;
}

int32_t Interpreter::Pop()
{
    if (m_Stack.empty())
        return 0;
    const int32_t value = m_Stack.back();
    m_Stack.pop_back();
    return value;
}

void Interpreter::MoveTo(int32_t dx, int32_t dy)
{
    // Inside a flex a move only shifts the current point, because the points belong to the contour
    // already being drawn.
    if (m_Flex.empty()) {
        if (!m_Glyph.outline.empty())
            m_Glyph.outline.back().flags |= PointFlag::ContourEnd;
        m_StartPending = true;
    }
    m_X = Add(m_X, dx);
    m_Y = Add(m_Y, dy);
}

void Interpreter::AddPoint(int32_t x, int32_t y, uint16_t flags)
{
    // The contour opens at the current point, not at the point passed in. LineTo and CurveTo
    // therefore update m_X and m_Y only after adding their points.
    if (m_StartPending) {
        m_Glyph.outline.emplace_back(m_X, m_Y, PointFlag::OnCurveContourStart);
        m_StartPending = false;
    }
    m_Glyph.outline.emplace_back(x, y, flags);
}

void Interpreter::LineTo(int32_t dx, int32_t dy)
{
    const int32_t x = Add(m_X, dx), y = Add(m_Y, dy);
    AddPoint(x, y, PointFlag::OnCurve);
    m_X = x;
    m_Y = y;
}

void Interpreter::CurveTo(int32_t dx1, int32_t dy1, int32_t dx2, int32_t dy2, int32_t dx3, int32_t dy3)
{
    // Each pair of deltas is relative to the point before it, not to the start of the curve.
    const int32_t x1 = Add(m_X, dx1), y1 = Add(m_Y, dy1);
    const int32_t x2 = Add(x1, dx2), y2 = Add(y1, dy2);
    const int32_t x3 = Add(x2, dx3), y3 = Add(y2, dy3);
    AddPoint(x1, y1, 0);
    AddPoint(x2, y2, 0);
    AddPoint(x3, y3, PointFlag::OnCurve);
    m_X = x3;
    m_Y = y3;
}

void Interpreter::EndFlex()
{
    // Eight points are the start noted by othersubr 1 and seven noted by othersubr 2. Index 1 is
    // the flex reference point and is never drawn; indexes 2 to 7 form two curves. With any other
    // number of points nothing is drawn, but the current point keeps its moves.
    if (m_Flex.size() == 8) {
        auto& out = m_Glyph.outline;
        const FlexPoint& start = m_Flex[0];
        // The flex starts where the path already stands: its first point is
        // only added when it opens a contour.
        if (m_StartPending) {
            out.emplace_back(start.x, start.y, PointFlag::OnCurveContourStart);
            m_StartPending = false;
        } else if (out.empty() || out.back().x != int16_t(start.x) || out.back().y != int16_t(start.y)) {
            // The casts match the 16 bits an outline point keeps: a start at 70000 is stored as
            // 4464 and would otherwise look like a different point.
            out.emplace_back(start.x, start.y, PointFlag::OnCurve);
        }
        const uint16_t flags[] = {0, 0, PointFlag::OnCurve, 0, 0, PointFlag::OnCurve};
        for (size_t i = 2; i < 8; ++i)
            out.emplace_back(m_Flex[i].x, m_Flex[i].y, flags[i - 2]);
    }
    m_Flex.clear();
}

void Interpreter::CallOtherSubr(Level& level)
{
    if (m_Stack.size() < 2) {
        level.stop = true;
        return;
    }
    // The othersubr number is on top, with the argument count below it and the arguments below
    // that.
    const int32_t number = Pop();
    const int32_t count = Pop();
    if (count < 0 || count > int32_t(kPostScriptStackSize)) {
        m_Ended = true;
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        if (level.stack.size() >= kPostScriptStackSize) {
            m_Ended = true;
            return;
        }
        // Moving the arguments one by one reverses them, so later pops restore their order: 50 60
        // 2 9 callothersubr pop pop leaves 50 60. Arguments missing from the operand stack arrive
        // as zeros.
        level.stack.push_back(Pop());
    }
    switch (number) {
    case 1:
        m_Flex.clear();
        m_Flex.push_back({m_X, m_Y});
        break;
    case 2:
        m_Flex.push_back({m_X, m_Y});
        break;
    case 0:
        EndFlex();
        break;
    // Other numbers do nothing beyond passing their arguments to pop. Thus 4 1 3 callothersubr pop
    // callsubr, the usual hint replacement, calls subroutine 4.
    default:
        break;
    }
}

void Interpreter::Seac(const std::vector<int32_t>& v)
{
    const int32_t asb = v[0], adx = v[1], ady = v[2];
    std::vector<CGlyphPoint> points;
    // A glyph at depth 0 reads its components at depth 1; a seac met there fails this test and
    // yields no points.
    if (m_SeacDepth + 1 < kMaxSeacDepth) {
        const QByteArray baseName = StandardEncodingName(v[3]);
        const QByteArray accentName = StandardEncodingName(v[4]);
        if (!baseName.isEmpty())
            points = ReadType1GlyphByName(m_Font, baseName, m_Budget, m_SeacDepth + 1).outline;
        if (!accentName.isEmpty()) {
            for (CGlyphPoint p : ReadType1GlyphByName(m_Font, accentName, m_Budget, m_SeacDepth + 1).outline) {
                // The accent moves by adx - asb: with adx 150 and asb 30, a point at x 10 lands at
                // 130.
                p.x = int16_t(Wrap32(int64_t(p.x) + adx - asb));
                p.y = int16_t(Wrap32(int64_t(p.y) + ady));
                points.push_back(p);
            }
        }
    }
    // Replaces whatever was drawn before the seac. Only outlines are taken from the components, so
    // the advance stays the one this charstring set.
    m_Glyph.outline = std::move(points);
    m_Ended = true;
}

void Interpreter::Escape(uint8_t op, Level& level)
{
    std::vector<int32_t> v;
    switch (op) {
    case 7: // sbw
        // The fourth operand, the vertical advance, must be present but is not kept.
        if (!Operands(4, v)) {
            level.stop = true;
            return;
        }
        m_X = v[0];
        m_Y = v[1];
        m_Glyph.advance = v[2];
        break;
    case 1: // vstem3
    // Stem hints are only checked for their operand count; no point depends on them.
    case 2: // hstem3
        if (!Operands(6, v))
            level.stop = true;
        break;
    case 33: // setcurrentpoint: the flex moves have already placed the point
        if (!Operands(2, v))
            level.stop = true;
        break;
    case 6: // seac
        if (!Operands(5, v)) {
            level.stop = true;
            return;
        }
        Seac(v);
        break;
    case 12: { // div
        // The divisor is on top. The quotient is cut to an integer, so 7 2 div gives 3, and
        // dividing in 64 bits keeps the lowest int32 divided by -1 from overflowing.
        const int32_t b = Pop();
        const int32_t a = Pop();
        if (b == 0) {
            m_Ended = true;
            return;
        }
        m_Stack.push_back(Wrap32(int64_t(a) / int64_t(b)));
        return;
    }
    case 16: // callothersubr
        CallOtherSubr(level);
        return;
    case 17: // pop
        if (!level.stack.empty()) {
            m_Stack.push_back(level.stack.back());
            level.stack.pop_back();
        }
        return;
    default:
        break;
    }
    // The operators that pass values on have returned above, since clearing here would lose their
    // results.
    m_Stack.clear();
}

bool Interpreter::OneByte(uint8_t op, Level& level, int depth)
{
    std::vector<int32_t> v;
    auto need = [&](size_t n) { return Operands(n, v); };
    switch (op) {
    case 1: // hstem
    case 3: // vstem
        if (!need(2))
            return false;
        break;
    // The left sidebearing is the starting point: 50 600 hsbw starts at x 50, y 0 with an advance
    // of 600.
    case 13: // hsbw
        if (!need(2))
            return false;
        m_X = v[0];
        m_Y = 0;
        m_Glyph.advance = v[1];
        break;
    case 21:
        if (!need(2))
            return false;
        MoveTo(v[0], v[1]);
        break;
    case 22:
        if (!need(1))
            return false;
        MoveTo(v[0], 0);
        break;
    case 4:
        if (!need(1))
            return false;
        MoveTo(0, v[0]);
        break;
    case 5:
        if (!need(2))
            return false;
        LineTo(v[0], v[1]);
        break;
    case 6:
        if (!need(1))
            return false;
        LineTo(v[0], 0);
        break;
    case 7:
        if (!need(1))
            return false;
        LineTo(0, v[0]);
        break;
    case 8:
        if (!need(6))
            return false;
        CurveTo(v[0], v[1], v[2], v[3], v[4], v[5]);
        break;
    // vhcurveto: the curve leaves vertically and arrives horizontally, so the first dx and the
    // last dy are zero.
    case 30:
        if (!need(4))
            return false;
        CurveTo(0, v[0], v[1], v[2], v[3], 0);
        break;
    // hvcurveto: the mirror case, with the first dy and the last dx zero.
    case 31:
        if (!need(4))
            return false;
        CurveTo(v[0], 0, v[1], v[2], 0, v[3]);
        break;
    // closepath only flags the last point; the current point stays, and the next move makes a new
    // contour start.
    case 9:
        if (!m_Glyph.outline.empty())
            m_Glyph.outline.back().flags |= PointFlag::ContourEnd;
        break;
    case 10: { // callsubr: the remaining operands stay for the subroutine
        const int32_t number = Pop();
        const auto& subrs = m_Font.privateDict.Subrs;
        // A number out of range, an empty subroutine or too deep a call is passed over, and the
        // caller's code continues.
        if (number >= 0 && size_t(number) < subrs.size() && !subrs[size_t(number)].isEmpty()
            && depth < kMaxSubrDepth)
            RunLevel(Bytes(subrs[size_t(number)]), depth + 1);
        return true;
    }
    // Leaves the operand stack uncleared, so a subroutine can hand values back to its caller.
    case 11: // return
        return false;
    case 14: // endchar
        m_Ended = true;
        return false;
    default:
        break;
    }
    (void)level;
    m_Stack.clear();
    return true;
}

void Interpreter::RunLevel(std::span<const uint8_t> code, int depth)
{
    Level level;
    size_t i = 0;
    while (i < code.size() && !m_Ended) {
        // Both limits are charged before the byte is decoded, so each number costs as much as an
        // operator.
        if (++m_Operators > kOperatorBudget || !m_Budget.Spend(1)) {
            m_Ended = true;
            return;
        }
        const uint8_t b = code[i];
        if (b >= 32) {
            // Bytes 32 to 246 are a whole number, 247 to 254 start one of two bytes, and 255 one
            // of five. A number cut off by the end of the code ends the level.
            const size_t length = b <= 246 ? 1 : b <= 254 ? 2 : 5;
            if (length > code.size() - i)
                return;
            m_Stack.push_back(DecodeType1Number(code.subspan(i, length)).value);
            i += length;
            if (level.stop)
                return;
            continue;
        }
        if (b == 12) {
            if (i + 1 >= code.size())
                return;
            Escape(code[i + 1], level);
            i += 2;
            continue;
        }
        ++i;
        if (!OneByte(b, level, depth) || level.stop)
            return;
    }
}

} // namespace

Type1OperatorBudget::Type1OperatorBudget(const CType1Font& font)
{
    uint64_t bytes = 0;
    for (const QByteArray& subr : font.privateDict.Subrs)
        bytes += uint64_t(subr.size());
    for (const CType1CharStrings& glyph : font.charStrings)
        bytes += uint64_t(glyph.data.size());
    // The allowance grows with the total size of the font's subroutines and charstrings, and is
    // never less than kFloor.
    m_Left = std::max(kFloor, kPerByte * bytes);
}

bool Type1OperatorBudget::Spend(uint64_t operators)
{
    if (operators > m_Left) {
        // Dropping the remainder makes exhaustion last: with 5 left, a charge of 8 fails and so
        // does a later charge of 1.
        m_Left = 0;
        m_Exhausted = true;
        return false;
    }
    m_Left -= operators;
    return true;
}

Type1Glyph InterpretType1CharString(const CType1Font& font, const QByteArray& charstring, int seacDepth)
{
    // A budget made here covers this call and its components only. Callers that read many glyphs
    // under one limit pass their own to the other overload.
    Type1OperatorBudget budget(font);
    return InterpretType1CharString(font, charstring, budget, seacDepth);
}

Type1Glyph InterpretType1CharString(const CType1Font& font, const QByteArray& charstring,
                                    Type1OperatorBudget& budget, int seacDepth)
{
    return Interpreter(font, seacDepth, budget).Run(charstring);
}

Type1Glyph ReadType1Outline(const CType1Font& font, const QByteArray& charstring, int seacDepth)
{
    Type1OperatorBudget budget(font);
    return ReadType1Outline(font, charstring, budget, seacDepth);
}

Type1Glyph ReadType1Outline(const CType1Font& font, const QByteArray& charstring, Type1OperatorBudget& budget,
                            int seacDepth)
{
    Type1Glyph glyph = InterpretType1CharString(font, charstring, budget, seacDepth);
    // The last contour may have neither a closepath nor a later move to end it, so its end is
    // flagged here.
    if (!glyph.outline.empty())
        glyph.outline.back().flags |= PointFlag::ContourEnd;
    RemoveClosingDuplicatePoint(glyph.outline);
    MarkSmoothPoints(glyph.outline);
    return glyph;
}

Type1Glyph ReadType1GlyphByName(const CType1Font& font, const QByteArray& name, int seacDepth)
{
    Type1OperatorBudget budget(font);
    return ReadType1GlyphByName(font, name, budget, seacDepth);
}

// The search costs 1 plus an eighth of the charstring count, so 101 in a font of 800. An exhausted
// budget and an unknown name both give an empty glyph.
Type1Glyph ReadType1GlyphByName(const CType1Font& font, const QByteArray& name, Type1OperatorBudget& budget,
                                int seacDepth)
{
    // The search itself is work: a font of many seac glyphs would otherwise
    // scan every name for each of them.
    if (!budget.Spend(1 + font.charStrings.size() / 8))
        return {};
    // The last charstring of the name is the one that counts.
    for (auto entry = font.charStrings.rbegin(); entry != font.charStrings.rend(); ++entry) {
        if (entry->name == name)
            return ReadType1Outline(font, entry->data, budget, seacDepth);
    }
    return {};
}
