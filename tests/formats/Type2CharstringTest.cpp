/*
 * Decodes small hand-built Type 2 charstrings and compares the result, the points and their flags
 * with fixed expectations. Cs turns numbers and operators into bytes, MakeSubrs packs such runs
 * into an INDEX, Decode runs the decoder on them, and DrawnPoints builds the outline to compare
 * with. The cases cover drawing and hint operators, subroutine calls with their bias and nesting,
 * 16.16 operands, blend and malformed input. One piece of state can pass from glyph to glyph: the
 * flag for real operands, which goes into the decoder and may come back set.
 */
#include "formats/CffNumbers.h"
#include "formats/Type2Charstring.h"

#include <gtest/gtest.h>

#include <variant>

namespace {

// Charstring operators as tokens: an escaped operator is 1200 + its second byte.
struct Op {
    int code;
};
constexpr Op rmoveto{21}, hmoveto{22}, rlineto{5}, hlineto{6}, rrcurveto{8}, vvcurveto{26}, hvcurveto{31},
    vhcurveto{30}, hstem{1}, vstem{3}, hintmask{19}, callsubr{10}, callgsubr{29}, return_{11}, endchar{14},
    blend{16}, hflex{1234}, flex{1235}, hflex1{1236}, flex1{1237}, add{1210};
// An operand in the 16.16 form.
struct Fixed {
    double value;
};
using Token = std::variant<int, Op, Fixed>;

// A token's type decides how it is written, so a plain 5 becomes an encoded operand while rlineto,
// also 5, becomes the operator byte. Operands are listed before their operator.
std::vector<uint8_t> Cs(std::initializer_list<Token> tokens)
{
    std::vector<uint8_t> bytes;
    for (const Token& token : tokens) {
        if (const int* value = std::get_if<int>(&token)) {
            AppendCffNumber(*value, bytes);
        } else if (const Fixed* fixed = std::get_if<Fixed>(&token)) {
            // Scales to 16 fraction bits: 2.5 becomes 163840, bytes 00 02 80 00. The step through
            // int32_t is needed for negative values, since converting a negative double straight
            // to unsigned is undefined; -2.5 gives FF FD 80 00.
            const auto raw = static_cast<uint32_t>(static_cast<int32_t>(fixed->value * 65536));
            bytes.insert(bytes.end(), {255, uint8_t(raw >> 24), uint8_t(raw >> 16), uint8_t(raw >> 8), uint8_t(raw)});
        } else {
            const int code = std::get<Op>(token).code;
            if (code >= 1200)
                bytes.insert(bytes.end(), {12, uint8_t(code - 1200)});
            else
                bytes.push_back(uint8_t(code));
        }
    }
    return bytes;
}

// Follows the CFF INDEX layout: offsets start at 1 and there is one more of them than subroutines,
// so each subroutine ends where the next begins. Subroutines of 2 and 3 bytes give the offsets 1,
// 3, 6.
CFF_Subr MakeSubrs(const std::vector<std::vector<uint8_t>>& subrs)
{
    CFF_Subr index;
    index.offsets.push_back(1);
    for (const auto& subr : subrs) {
        index.data.insert(index.data.end(), subr.begin(), subr.end());
        index.offsets.push_back(static_cast<uint32_t>(index.data.size() + 1));
    }
    return index;
}

// A point as written by the decoder: x, y, flags.
struct P {
    int x, y, flags;
};
constexpr int S = PointFlag::OnCurveContourStart, N = PointFlag::OnCurve, C = 0, E = PointFlag::ContourEnd,
              Sm = PointFlag::Smooth;

std::vector<CGlyphPoint> DrawnPoints(std::initializer_list<P> points)
{
    std::vector<CGlyphPoint> outline;
    for (const P& p : points)
        outline.emplace_back(p.x, p.y, p.flags);
    return outline;
}

struct Decoded {
    Type2DecodeResult result;
    std::vector<CGlyphPoint> outline;
    bool realOperands;
};

Decoded Decode(const std::vector<uint8_t>& charstring, const CFF_Subr* local = nullptr, const CFF_Subr* global = nullptr,
               bool realOperands = false)
{
    // Stands in for an INDEX the caller leaves out, so the decoder gets an empty one here and not
    // a null pointer.
    static const CFF_Subr kNone;
    Decoded decoded{};
    decoded.realOperands = realOperands;
    decoded.result = DecodeType2Charstring(charstring, {global ? global : &kNone, local ? local : &kNone},
                                           decoded.realOperands, decoded.outline);
    return decoded;
}

struct DrawCase {
    const char* name;
    std::vector<uint8_t> charstring;
    std::vector<CGlyphPoint> expected;
};

TEST(Type2Decoding, DrawsEachOperatorAsTheFormatDefines)
{
    // Operands are deltas, expected points absolute. hvcurveto with 10 20 30 40 7 goes to (10,0),
    // then (30,30), then 40 up and the extra 7 across to (37,70). flex1 sums its first five
    // deltas: 50 against 50 sends x back to 0 and the last value to y, 50 + 9 = 59; 50 against 5
    // sends the 9 to x and y back to 0.
    const DrawCase cases[] = {
        {"width before rmoveto is dropped", Cs({500, 10, 20, rmoveto, 5, 0, rlineto, endchar}),
         DrawnPoints({{10, 20, S}, {15, 20, N | E}})},
        {"rlineto without moveto starts at the origin", Cs({10, 0, 0, 10, rlineto}),
         DrawnPoints({{0, 0, S}, {10, 0, N}, {10, 10, N | E}})},
        {"only the second of two movetos starts the contour", Cs({5, 5, rmoveto, 10, 10, rmoveto, 1, 0, rlineto}),
         DrawnPoints({{15, 15, S}, {16, 15, N | E}})},
        {"hlineto alternates from horizontal", Cs({10, 20, 30, hlineto}),
         DrawnPoints({{0, 0, S}, {10, 0, N}, {10, 20, N}, {40, 20, N | E}})},
        {"odd hstem drops the width; hintmask after three stems skips one byte",
         [] {
             // Of seven values the odd one, 700, is the width and three pairs are three stems. At
             // one bit per stem the mask takes (3 + 7) / 8 = 1 byte, added by hand because Cs
             // would encode it as a number.
             auto cs = Cs({700, 0, 10, 20, 10, 40, 10, hstem, hintmask});
             cs.push_back(0xFF); // the mask byte: an endchar if it were read as an operator
             auto rest = Cs({1, 1, rlineto});
             cs.insert(cs.end(), rest.begin(), rest.end());
             return cs;
         }(),
         DrawnPoints({{0, 0, S}, {1, 1, N | E}})},
        {"nine stems take two mask bytes, counted from vstem values before hintmask",
         [] {
             // Sixteen values make eight stems and the pair before hintmask a ninth, so the mask
             // takes (9 + 7) / 8 = 2 bytes. Counting eight would skip one byte and run the other,
             // 0x0E, as endchar, leaving the glyph empty.
             auto cs = Cs({0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, hstem, 0, 1, hintmask});
             cs.insert(cs.end(), {0x0E, 0x0E}); // bytes that would be operators
             auto rest = Cs({2, 3, rlineto});
             cs.insert(cs.end(), rest.begin(), rest.end());
             return cs;
         }(),
         DrawnPoints({{0, 0, S}, {2, 3, N | E}})},
        {"vvcurveto with 4k+2 values drops the first and offsets x by the second",
         Cs({99, 5, 10, 20, 30, 40, vvcurveto}),
         DrawnPoints({{0, 0, S}, {5, 10, C}, {25, 40, C}, {25, 80, N | E}})},
        {"hvcurveto with a final value moves the last end point",
         Cs({10, 20, 30, 40, 7, hvcurveto}),
         DrawnPoints({{0, 0, S}, {10, 0, C}, {30, 30, C}, {37, 70, N | E}})},
        {"vhcurveto alternates tangents over eight values",
         Cs({10, 20, 30, 40, 1, 2, 3, 4, vhcurveto}),
         DrawnPoints({{0, 0, S}, {0, 10, C}, {20, 40, C}, {60, 40, N | Sm}, {61, 40, C}, {63, 43, C}, {63, 47, N | E}})},
        {"hflex returns to the starting y",
         Cs({10, 20, 30, 40, 50, 60, 70, hflex}),
         DrawnPoints({{0, 0, S}, {10, 0, C}, {30, 30, C}, {70, 30, N | Sm}, {120, 30, C}, {180, 0, C}, {250, 0, N | E}})},
        {"hflex1 returns to the starting y",
         Cs({10, 5, 10, 5, 10, 10, 10, -5, 10, hflex1}),
         DrawnPoints({{0, 0, S}, {10, 5, C}, {20, 10, C}, {30, 10, N | Sm}, {40, 10, C}, {50, 5, C}, {60, 0, N | E}})},
        {"flex draws six points and ignores the depth",
         Cs({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 50, flex}),
         DrawnPoints({{0, 0, S}, {1, 2, C}, {4, 6, C}, {9, 12, N | Sm}, {16, 20, C}, {25, 30, C}, {36, 42, N | E}})},
        {"flex1 with equal sums ends on the starting x",
         Cs({10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 9, flex1}),
         DrawnPoints({{0, 0, S}, {10, 10, C}, {20, 20, C}, {30, 30, N | Sm}, {40, 40, C}, {50, 50, C}, {0, 59, N | E}})},
        {"flex1 mostly horizontal ends on the starting y",
         Cs({10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 9, flex1}),
         DrawnPoints({{0, 0, S}, {10, 1, C}, {20, 2, C}, {30, 3, N | Sm}, {40, 4, C}, {50, 5, C}, {59, 0, N | E}})},
        {"flex with twelve values draws nothing and stops at the next operand",
         Cs({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, flex, 5, 5, rlineto}), {}},
        {"arithmetic is skipped and its operands stay", Cs({1, 2, add, rlineto}),
         DrawnPoints({{0, 0, S}, {1, 2, N | E}})},
        {"a closing point on the start is dropped", Cs({10, 0, 0, 10, -10, -10, rlineto, endchar}),
         DrawnPoints({{0, 0, S}, {10, 0, N}, {10, 10, N | E}})},
        {"endchar alone gives an empty outline", Cs({endchar}), {}},
        {"a smooth join between collinear control points is flagged",
         Cs({0, 10, 10, 10, 10, 0, 10, 0, 10, -10, 0, -10, rrcurveto}),
         DrawnPoints({{0, 0, S}, {0, 10, C}, {10, 20, C}, {20, 20, N | Sm}, {30, 20, C}, {40, 10, C},
                 {40, 0, N | E}})},
    };
    for (const DrawCase& c : cases) {
        const Decoded decoded = Decode(c.charstring);
        EXPECT_EQ(decoded.result, Type2DecodeResult::Ok) << c.name;
        EXPECT_EQ(decoded.outline, c.expected) << c.name;
        EXPECT_FALSE(decoded.realOperands) << c.name;
    }
}

TEST(Type2Decoding, SubroutinesShareTheOperandsAndEndcharReturnsToTheCaller)
{
    // Local subroutine -107 + 107 = 0 draws the line its caller left operands for.
    const CFF_Subr local = MakeSubrs({Cs({rlineto, return_})});
    const CFF_Subr global = MakeSubrs({Cs({0, 5, rlineto, endchar})});
    // 5 0 wait on the stack while -107 + 107 = 0 picks the local subroutine, which draws to (5,0).
    // The global one pushes its own 0 5 and reaches (5,5). Its endchar leaves just that
    // subroutine, so -5 0 still draws to (0,5).
    const Decoded decoded = Decode(Cs({5, 0, -107, callsubr, -107, callgsubr, -5, 0, rlineto}), &local, &global);
    EXPECT_EQ(decoded.result, Type2DecodeResult::Ok);
    EXPECT_EQ(decoded.outline, DrawnPoints({{0, 0, S}, {5, 0, N}, {5, 5, N}, {0, 5, N | E}}));
}

TEST(Type2Decoding, SubroutineBiasFollowsTheSubroutineCount)
{
    const std::pair<size_t, int> cases[] = {{0, 107}, {1239, 107}, {1240, 1131}, {33899, 1131}, {33900, 32768}};
    for (const auto& [count, bias] : cases) {
        CFF_Subr subrs;
        subrs.offsets.assign(count + 1, 1);
        EXPECT_EQ(Type2SubrBias(&subrs, false), bias) << count;
    }
    EXPECT_EQ(Type2SubrBias(nullptr, false), 107);
    EXPECT_EQ(Type2SubrBias(nullptr, true), 32768);

    // Subroutine 1240 of 1240 + 1 is reached with the operand 1240 - 1131.
    std::vector<std::vector<uint8_t>> many(1241, Cs({return_}));
    // The 1240 subroutines before it return at once, so a call that lands on the wrong one draws
    // nothing and the comparison fails.
    many.back() = Cs({3, 4, rlineto, return_});
    const CFF_Subr local = MakeSubrs(many);
    EXPECT_EQ(Decode(Cs({1240 - 1131, callsubr}), &local).outline, DrawnPoints({{0, 0, S}, {3, 4, N | E}}));
}

TEST(Type2Decoding, A16Dot16OperandSwitchesToDoublePrecisionForGood)
{
    // Fractions carry over between lines, and only the output is rounded, halves away from zero:
    // 2.5, -2.5 gives (3,-3). The next position is 2.75, -2.25, so (3,-2); adding to the rounded
    // point would give y = -2.75 and so -3.
    const Decoded decoded = Decode(Cs({Fixed{2.5}, Fixed{-2.5}, rlineto, Fixed{0.25}, Fixed{0.25}, rlineto}));
    EXPECT_EQ(decoded.result, Type2DecodeResult::Ok);
    EXPECT_TRUE(decoded.realOperands);
    EXPECT_EQ(decoded.outline, DrawnPoints({{0, 0, S}, {3, -3, N}, {3, -2, N | E}}));

    // A later glyph of the font keeps fractions between operators too.
    const Decoded later = Decode(Cs({1, 0, rlineto, Fixed{0.5}, 0, rlineto}), nullptr, nullptr, true);
    // The flag went in already set, so x = 1 + 0.5 is kept as 1.5 and comes out as 2.
    EXPECT_EQ(later.outline, DrawnPoints({{0, 0, S}, {1, 0, N}, {2, 0, N | E}}));
}

TEST(Type2Decoding, A16Dot16StemValueDoesNotSwitch)
{
    const Decoded decoded = Decode(Cs({Fixed{0.5}, 10, hstem, 1, 1, rlineto}));
    EXPECT_FALSE(decoded.realOperands);
    EXPECT_EQ(decoded.outline, DrawnPoints({{0, 0, S}, {1, 1, N | E}}));
}

TEST(Type2Decoding, BlendKeepsTheDefaultValues)
{
    // The last 2 is the number of blended values: 10 and 20 are the defaults, 1 and 2 their
    // deltas. Blend removes the deltas and the count and leaves 10 20 for rlineto.
    const Decoded decoded = Decode(Cs({10, 20, 1, 2, 2, blend, rlineto}));
    EXPECT_EQ(decoded.outline, DrawnPoints({{0, 0, S}, {10, 20, N | E}}));
}

struct MalformedCase {
    const char* name;
    std::vector<uint8_t> charstring;
};

TEST(Type2Decoding, MalformedCharstringsFailTheirGlyph)
{
    auto truncated = [](std::vector<uint8_t> bytes, size_t cut) {
        bytes.resize(bytes.size() - cut);
        return bytes;
    };
    // 49 operands, one above the Type 2 limit of 48, with no operator after them: the count alone
    // has to fail the glyph.
    std::vector<uint8_t> overflow;
    for (int i = 0; i < 49; ++i)
        AppendCffNumber(1, overflow);
    const MalformedCase cases[] = {
        {"operand cut short", truncated(Cs({1, 1000}), 1)},
        {"short integer cut short", {28, 1}},
        {"16.16 operand cut short", truncated(Cs({Fixed{1}}), 2)},
        {"escape at the end", {12}},
        {"hint mask past the end", Cs({0, 10, hstem, hintmask})},
        {"subroutine index outside its INDEX", Cs({5, callsubr})},
        {"global subroutine without an INDEX", Cs({0, callgsubr})},
        {"more operands than the format allows", overflow},
        {"blend count beyond its operands", Cs({1, 5, blend})},
    };
    // With one good local subroutine at hand, the callsubr row fails for its index, 5 + 107 = 112,
    // and not for want of an INDEX.
    const CFF_Subr local = MakeSubrs({Cs({return_})});
    for (const MalformedCase& c : cases)
        EXPECT_EQ(Decode(c.charstring, &local).result, Type2DecodeResult::Malformed) << c.name;
}

TEST(Type2Decoding, RecursiveSubroutinesStopAtTheNestingLimit)
{
    // Subroutine 0 calls itself for ever.
    const CFF_Subr local = MakeSubrs({Cs({-107, callsubr})});
    EXPECT_EQ(Decode(Cs({0, 0, rmoveto, -107, callsubr}), &local).result, Type2DecodeResult::Malformed);

    // Ten levels are allowed: subroutine i calls i + 1, the last draws.
    std::vector<std::vector<uint8_t>> chain;
    // Operand i + 1 - 107 selects subroutine i + 1 once the bias is added. These kMaxSubrNesting -
    // 1 links and the drawing subroutine after them make a chain exactly as deep as allowed.
    for (int i = 0; i < kMaxSubrNesting - 1; ++i)
        chain.push_back(Cs({i + 1 - 107, callsubr, return_}));
    chain.push_back(Cs({1, 1, rlineto, return_}));
    const CFF_Subr nested = MakeSubrs(chain);
    EXPECT_EQ(Decode(Cs({-107, callsubr}), &nested).result, Type2DecodeResult::Ok);
    // One more level is too deep.
    EXPECT_EQ(Decode(Cs({-107, callsubr}), &nested).outline.size(), 2u);
    const CFF_Subr deeper = MakeSubrs([&] {
        auto more = chain;
        more.insert(more.begin(), Cs({1 - 107, callsubr, return_}));
        // The insertion moved the old entries up by one while their operands stayed, so old entry
        // 0, now at 1, would call itself. Renumbering makes the chain fail by depth and not by
        // recursion. The last entry is left alone because it draws and calls nothing.
        for (size_t i = 1; i + 1 < more.size(); ++i)
            more[i] = Cs({static_cast<int>(i) + 1 - 107, callsubr, return_});
        return more;
    }());
    EXPECT_EQ(Decode(Cs({-107, callsubr}), &deeper).result, Type2DecodeResult::Malformed);
}

TEST(Type2Decoding, AGlyphWithoutLocalSubroutinesFailsOnlyWhenItCallsOne)
{
    static const CFF_Subr kNone;
    std::vector<CGlyphPoint> outline;
    bool real = false;
    EXPECT_EQ(DecodeType2Charstring(Cs({1, 1, rlineto}), {&kNone, nullptr}, real, outline), Type2DecodeResult::Ok);
    // The same null local pointer has to end in Malformed once callsubr needs it.
    EXPECT_EQ(DecodeType2Charstring(Cs({0, callsubr}), {&kNone, nullptr}, real, outline), Type2DecodeResult::Malformed);
}

} // namespace
