// The charstring encoder: the operators and runs it writes, and round trips
// through the decoder over every glyph of real fonts.

#include "common/TestSupport.h"
#include "formats/CffNumbers.h"
#include "formats/Type2Charstring.h"
#include "formats/Type2Encoder.h"
#include "model/CffTestFont.h"
#include "model/KivrelDoc.h"

#include <QDir>
#include <QStringList>

#include <functional>
#include <gtest/gtest.h>

namespace {

constexpr uint16_t kOn = PointFlag::OnCurve;
constexpr uint16_t kStart = PointFlag::ContourStart;
constexpr uint16_t kEnd = PointFlag::ContourEnd;

// A point as the tests write it down, on the curve unless told otherwise.
struct P {
    int x;
    int y;
    bool on = true;
};

// Contours of points; the first point of each starts it, the last ends it.
std::vector<CGlyphPoint> Outline(const std::vector<std::vector<P>>& contours)
{
    std::vector<CGlyphPoint> outline;
    for (const auto& contour : contours) {
        for (size_t i = 0; i < contour.size(); ++i) {
            uint16_t flags = contour[i].on ? kOn : 0;
            // This and the test for the last point can both hold: a contour of a single point gets
            // the start and the end flag.
            if (i == 0)
                flags |= kStart;
            if (i + 1 == contour.size())
                flags |= kEnd;
            outline.emplace_back(contour[i].x, contour[i].y, flags);
        }
    }
    return outline;
}

// Names the operators the expected texts contain. Any other turns into "?", so an unexpected one
// makes a comparison fail instead of going unnoticed.
const char* OperatorName(uint8_t op)
{
    switch (op) {
    case 4: return "vmoveto";
    case 5: return "rlineto";
    case 6: return "hlineto";
    case 7: return "vlineto";
    case 8: return "rrcurveto";
    case 14: return "endchar";
    case 21: return "rmoveto";
    case 22: return "hmoveto";
    default: return "?";
    }
}

// The charstring as text: numbers and operator names.
QString Disassemble(const std::vector<uint8_t>& bytes)
{
    QStringList words;
    size_t pos = 0;
    while (pos < bytes.size()) {
        const uint8_t b = bytes[pos];
        // In a Type 2 charstring, 28 and the values from 32 up begin a number, and the other
        // values below 32 are operators.
        if (b == 28 || b >= 32) {
            size_t used = 0;
            words << QString::number(DecodeCffOperand(CffOperandRun(bytes).subspan(pos), &used));
            pos += used;
            // A number that takes up no bytes would leave pos where it is and the loop without an
            // end, so the text stops here with a mark.
            if (used == 0)
                return words.join(' ') + " <bad number>";
            continue;
        }
        words << OperatorName(b);
        ++pos;
    }
    return words.join(' ');
}

// Operator and operand count of every operator.
QString Runs(const std::vector<uint8_t>& bytes)
{
    // Works on the text of Disassemble: words that parse as integers are counted, and the next
    // other word closes the run. "0 hmoveto 100 100 hlineto endchar" becomes "hmoveto:1 hlineto:2
    // endchar:0".
    QStringList runs;
    int operands = 0;
    for (const QString& word : Disassemble(bytes).split(' ')) {
        bool isNumber = false;
        word.toInt(&isNumber);
        if (isNumber) {
            ++operands;
            continue;
        }
        runs << QStringLiteral("%1:%2").arg(word).arg(operands);
        operands = 0;
    }
    return runs.join(' ');
}

// Without a width the charstring begins directly with the operands of its first move, or with
// endchar when the outline is empty.
std::vector<uint8_t> Encode(const std::vector<CGlyphPoint>& outline, std::optional<int32_t> width = std::nullopt)
{
    std::vector<uint8_t> bytes;
    EncodeType2Outline(outline, width, bytes);
    return bytes;
}

std::vector<CGlyphPoint> Decode(const std::vector<uint8_t>& bytes)
{
    // Both subroutine indexes handed to the decoder are empty, because the encoder's output is
    // expected to stand on its own without calls.
    const CFF_Subr none;
    bool real = false;
    std::vector<CGlyphPoint> outline;
    EXPECT_EQ(DecodeType2Charstring(bytes, {&none, &none}, real, outline), Type2DecodeResult::Ok);
    return outline;
}

// Gives lines + 1 points from the origin. The diagonal form steps by (10, 7) and (10, -3) in turn,
// so no line lies along an axis and each needs two operands. The other form goes right and up in
// turn by 10, so each line needs one operand and the runs can alternate.
std::vector<P> Zigzag(int lines, bool diagonal)
{
    std::vector<P> points{{0, 0}};
    for (int i = 1; i <= lines; ++i) {
        // The reference points into the vector, so it may be used only until push_back, which can
        // move the elements. The new point is built from it before that happens.
        const P& last = points.back();
        if (diagonal)
            points.push_back({last.x + 10, last.y + (i % 2 ? 7 : -3)});
        else
            points.push_back(i % 2 ? P{last.x + 10, last.y} : P{last.x, last.y + 10});
    }
    return points;
}

// Every curve adds two control points and an on-curve point 30 units further right: the first is
// (10, 20), (20, 20), (30, 0). Each therefore takes six operands.
std::vector<P> Curves(int count)
{
    std::vector<P> points{{0, 0}};
    for (int i = 0; i < count; ++i) {
        const int x = 30 * i;
        points.insert(points.end(), {{x + 10, 20, false}, {x + 20, 20, false}, {x + 30, 0}});
    }
    return points;
}

struct TextCase {
    const char* name;
    std::vector<CGlyphPoint> outline;
    std::optional<int32_t> width;
    const char* expected;
};

TEST(Type2Encoder, WritesTheSimplestOperators)
{
    // The numbers are relative to the point before, and the line back to a contour's start is
    // implied. In the last case the control point (30, 90) between (0, 0) and (60, 0) becomes two,
    // each two thirds of the way to it from its end of the curve: (20, 60) and (40, 60). As steps
    // that is 20 60, 20 0 and 20 -60.
    const TextCase cases[] = {
        {"square: alternating lines, closing line left out",
         Outline({{{0, 0}, {100, 0}, {100, 100}, {0, 100}}}), {}, "0 hmoveto 100 100 -100 hlineto endchar"},
        {"first contour moves from the origin", Outline({{{50, 60}, {50, 160}, {150, 160}}}), {},
         "50 60 rmoveto 100 100 vlineto endchar"},
        {"a vertical move", Outline({{{0, 60}, {50, 160}, {150, 160}}}), {},
         "60 vmoveto 50 100 rlineto 100 hlineto endchar"},
        {"width operand before the first move", Outline({{{0, 0}, {100, 0}, {100, 100}}}), 500,
         "500 0 hmoveto 100 100 hlineto endchar"},
        {"empty outline", {}, {}, "endchar"},
        {"a contour ending with control points closes with a curve",
         Outline({{{0, 0}, {0, 50, false}, {50, 100, false}, {100, 100}, {150, 100, false}, {200, 50, false}}}), {},
         "0 hmoveto 0 50 50 50 50 0 50 0 50 -50 -200 -50 rrcurveto endchar"},
        {"two lines on one axis are not one alternating run",
         Outline({{{0, 0}, {100, 0}, {200, 0}, {200, 100}}}), {}, "0 hmoveto 100 hlineto 100 100 hlineto endchar"},
        {"vertical after vertical as well", Outline({{{0, 0}, {0, 100}, {0, 150}, {50, 150}}}), {},
         "0 hmoveto 100 vlineto 50 50 vlineto endchar"},
        {"one control point is drawn as the cubic of a quadratic", Outline({{{0, 0}, {30, 90, false}, {60, 0}}}),
         {}, "0 hmoveto 20 60 20 0 20 -60 rrcurveto endchar"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(Disassemble(Encode(c.outline, c.width)).toStdString(), c.expected) << c.name;
}

TEST(Type2Encoder, SplitsRunsBelowTheArgumentStackLimit)
{
    // A Type 2 charstring may have at most 48 operands on the stack, and the expected runs stay
    // below that. 23 diagonal lines take 46 operands, and the 24th would make 48, so it starts a
    // new rlineto. In the same way 7 curves take 42 and the 8th is written apart. Of the 46
    // alternating lines the last is vertical, so its new run is a vlineto.
    const struct {
        const char* name;
        std::vector<P> contour;
        const char* expected;
    } cases[] = {
        {"22 diagonal lines", Zigzag(22, true), "hmoveto:1 rlineto:44 endchar:0"},
        {"23 diagonal lines", Zigzag(23, true), "hmoveto:1 rlineto:46 endchar:0"},
        {"24 diagonal lines", Zigzag(24, true), "hmoveto:1 rlineto:46 rlineto:2 endchar:0"},
        {"46 alternating lines", Zigzag(46, false), "hmoveto:1 hlineto:45 vlineto:1 endchar:0"},
        {"7 curves", Curves(7), "hmoveto:1 rrcurveto:42 endchar:0"},
        {"8 curves", Curves(8), "hmoveto:1 rrcurveto:42 rrcurveto:6 endchar:0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Runs(Encode(Outline({c.contour}))).toStdString(), c.expected) << c.name;
}

TEST(Type2Encoder, MovesBeyondSixteenBitsInSteps)
{
    // From the end of the first contour to the start of the second is 59,900
    // units: a single number would need the five-byte form, read as callgsubr.
    const std::vector<CGlyphPoint> outline = Outline({{{-30000, 0}, {-29900, 0}, {-29900, 100}},
                                                      {{30000, 0}, {30100, 0}, {30100, 100}},
                                                      {{-32768, -32768}, {-32668, -32768}, {-32668, -32668}}});
    const std::vector<uint8_t> bytes = Encode(outline);
        // Each axis is limited to 32767 per step, and the remainder goes into a second move. The
        // second contour is reached by 32767 + 27133 = 59900. The third lies (-62868, -32868) from
        // the end of the second at (30100, 100), which is split into (-32767, -32767) and (-30101,
        // -101).
        EXPECT_EQ(Disassemble(bytes).toStdString(),
              "-30000 hmoveto 100 100 hlineto 32767 -100 rmoveto 27133 hmoveto 100 100 hlineto "
              "-32767 -32767 rmoveto -30101 -101 rmoveto 100 100 hlineto endchar");
    // The step between two moves draws nothing, so it must not come back as a contour of its own.
    EXPECT_EQ(NormalisedOutline(Decode(bytes)), NormalisedOutline(outline));
}

TEST(Type2Encoder, CleansBeforeEncoding)
{
    // A repeated point and a closing point on the start go; a point in the
    // middle of a straight edge stays.
    std::vector<CGlyphPoint> outline =
        Outline({{{0, 0}, {50, 0}, {100, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}}});
    // Works in place and takes seven points down to five. The end flag was on the dropped closing
    // point, so it has to pass to (0, 100).
    CleanOutlineForEncoding(outline);
    EXPECT_EQ(outline, Outline({{{0, 0}, {50, 0}, {100, 0}, {100, 100}, {0, 100}}}));
}

TEST(Type2Encoder, KeepsPointsOnStraightEdgesAndStartsInMidLine)
{
    // Points between two on one line, along an axis or not, and contours
    // that start in the middle of an edge read back point for point.
    const std::vector<std::vector<std::vector<P>>> cases = {
        {{{50, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}}},
        {{{0, 0}, {30, 0}, {60, 0}, {100, 0}, {100, 50}, {100, 100}, {0, 100}, {0, 50}}},
        {{{0, 0}, {50, 50}, {100, 100}, {0, 100}}, {{200, 50}, {200, 0}, {300, 0}, {300, 100}, {200, 100}}},
    };
    for (const auto& contours : cases) {
        std::vector<CGlyphPoint> outline = Outline(contours);
        // The cleaning changes its argument, so the outline is copied first to have something to
        // compare with.
        const std::vector<CGlyphPoint> given = outline;
        CleanOutlineForEncoding(outline);
        // Only repeated points may go. A point that merely lies on the line between its neighbours
        // must survive, or edited outlines would lose points on saving.
        EXPECT_EQ(outline, given);
        EXPECT_EQ(NormalisedOutline(Decode(Encode(outline))), NormalisedOutline(given));
    }
}

// Every glyph decoded, cleaned, encoded and decoded again gives the cleaned
// outline back.
::testing::AssertionResult RoundTripsEveryGlyph(const QString& path, int face = 0)
{
    const std::optional<CffTestFont> font = LoadCffTestFont(path, face);
    if (!font)
        return ::testing::AssertionFailure() << "no CFF in " << path.toStdString();
    CKivrelDoc doc;
    // ReadCFFTable and ReadCharString report success as 1, so any other value ends the check with
    // a message.
    if (doc.ReadCFFTable(font->file(), font->cffOffset, font->cffLength) != 1)
        return ::testing::AssertionFailure() << "CFF not read: " << path.toStdString();
    // The offsets hold one entry more than there are glyphs, since the end of the last charstring
    // is listed too: 4 offsets mean 3 glyphs.
    const int numGlyphs = int(doc.m_CFF.charStringOffsets.size()) - 1;
    CCharData record;
    int failures = 0;
    std::string report;
    // Stops after five failing glyphs, which keeps the report short when something breaks across a
    // whole font.
    for (int glyph = 0; glyph < numGlyphs && failures < 5; ++glyph) {
        if (doc.ReadCharString(font->file(), uint16_t(glyph), record) != 1)
            return ::testing::AssertionFailure() << path.toStdString() << ": glyph " << glyph << " not decoded";
        CleanOutlineForEncoding(record.m_Outline);
        // The width is arbitrary and is not compared. It is there so that the decoder meets a
        // width operand in every charstring and has to keep it apart from the outline.
        const std::vector<uint8_t> bytes = Encode(record.m_Outline, 123);
        const CFF_Subr none;
        bool real = false;
        std::vector<CGlyphPoint> decoded;
        // A charstring that does not decode counts as a failure like one with other points, and
        // the outlines are compared only after a successful decode.
        const bool ok = DecodeType2Charstring(bytes, {&none, &none}, real, decoded) == Type2DecodeResult::Ok;
        if (ok && NormalisedOutline(decoded) == NormalisedOutline(record.m_Outline))
            continue;
        ++failures;
        report += "\nglyph " + std::to_string(glyph) + ": " + Disassemble(bytes).toStdString();
    }
    if (failures > 0)
        return ::testing::AssertionFailure() << path.toStdString() << report;
    return ::testing::AssertionSuccess();
}

TEST(Type2EncoderRoundTrip, EveryGlyphOfNotoSansCjk)
{
    // The file is a collection, of which the default argument picks face 0.
    EXPECT_TRUE(RoundTripsEveryGlyph(QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc")));
}

TEST(Type2EncoderRoundTrip, EveryUrwOpenTypeFont)
{
    const QString folder = QStringLiteral("/usr/share/fonts/opentype/urw-base35");
    const QStringList fonts = QDir(folder).entryList({"*.otf"}, QDir::Files, QDir::Name);
    // A missing or empty folder gives an empty list, and the loop would then pass without having
    // tested a font.
    ASSERT_FALSE(fonts.isEmpty());
    for (const QString& name : fonts)
        EXPECT_TRUE(RoundTripsEveryGlyph(folder + '/' + name));
}

} // namespace
