// The Type 1 reader and charstring interpreter on the assembled case fonts
// (checked against FreeType where it reads them), the number coding, and
// charstrings built to be hostile.

#include "common/FreeTypeOutline.h"
#include "common/TestSupport.h"
#include "formats/Type1Charstring.h"
#include "formats/Type1File.h"
#include "formats/Type1Numbers.h"

#include <QFile>

namespace {

Type1Text TextSpan(const QByteArray& bytes)
{
    return {reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())};
}

CType1File ReadType1Fixture(const char* name, bool pfb = false)
{
    CType1File file;
    // The array from ReadWholeFile is a temporary that lives to the end of this full expression,
    // so the span stays valid throughout Read. A failed expectation is recorded, but the file
    // object is still returned to the test.
    EXPECT_EQ(file.Read(TextSpan(ReadWholeFile(FixturePath(QString::fromLatin1(name)))), pfb), CType1File::ReadResult::ok);
    return file;
}

struct Type1Pt {
    int x, y, flags;
};

// Reduces an outline to what these tests compare. The mask 0x0301 keeps the on-curve bit 0x001,
// the contour start bit 0x100 and the contour end bit 0x200, so a difference in other flags does
// not count.
std::vector<Type1Pt> Type1Points(const std::vector<CGlyphPoint>& outline)
{
    std::vector<Type1Pt> points;
    for (const CGlyphPoint& p : outline)
        points.push_back({p.x, p.y, p.flags & 0x0301});
    return points;
}

bool operator==(const Type1Pt& a, const Type1Pt& b)
{
    return a.x == b.x && a.y == b.y && a.flags == b.flags;
}

// GoogleTest finds this overload by argument type and prints failing points with it. Flags come
// out in hex, as the tables write them, and std::dec then restores the stream for the next point's
// coordinates.
void PrintTo(const Type1Pt& p, std::ostream* os)
{
    *os << "(" << p.x << "," << p.y << "," << std::hex << p.flags << std::dec << ")";
}

// Charstring bytes from numbers and operators ("hsbw", "12 6" style escapes as {12, 6}).
class CharString {
public:
    CharString& n(int32_t v)
    {
        AppendType1Number(m_Bytes, v);
        return *this;
    }
    CharString& op(uint8_t code)
    {
        m_Bytes.push_back(code);
        return *this;
    }
    CharString& esc(uint8_t code)
    {
        m_Bytes.push_back(12);
        m_Bytes.push_back(code);
        return *this;
    }
    QByteArray bytes() const { return QByteArray(reinterpret_cast<const char*>(m_Bytes.data()), qsizetype(m_Bytes.size())); }

private:
    Type1Run m_Bytes;
};

constexpr uint8_t kHsbw = 13, kRmoveto = 21, kRlineto = 5, kClosepath = 9, kCallsubr = 10, kReturn = 11,
                  kEndchar = 14;
// Second bytes, to be passed to esc(). Through op(), kDiv would write a bare 12, which is the
// escape byte itself.
constexpr uint8_t kDiv = 12, kCallOtherSubr = 16;

} // namespace

TEST(Type1Numbers, EncodingsTakeTheirDocumentedForms)
{
    struct Case {
        int32_t value;
        std::vector<uint8_t> bytes;
    };
    // The rows sit on the edges between the forms. -107 to 107 take one byte, value + 139. Up to
    // 1131 two bytes do, (250 - 247) * 256 + 255 + 108 = 1131, with first bytes 251 to 254 for the
    // negative side. Beyond that come 255 and four big-endian bytes: 4 * 256 + 108 = 1132.
    const Case cases[] = {
        {0, {139}},           {107, {246}},           {-107, {32}},          {108, {247, 0}},
        {1131, {250, 255}},   {-108, {251, 0}},       {-1131, {254, 255}},   {1132, {255, 0, 0, 4, 108}},
        {-1132, {255, 0xFF, 0xFF, 0xFB, 0x94}},       {INT32_MIN, {255, 0x80, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        uint8_t out[5];
        const int length = EncodeType1Number(c.value, out);
        EXPECT_EQ(std::vector<uint8_t>(out, out + length), c.bytes);
        const Type1Number decoded = DecodeType1Number(c.bytes);
        EXPECT_EQ(decoded.value, c.value);
        EXPECT_EQ(decoded.length, length);
    }
}

TEST(Type1Numbers, ARunCutShortOrNotANumberDecodesToNothing)
{
    // Length 0 reports that no number was read: 247 lacks its second byte, 255 has two of its
    // four, and 31 lies below the bytes that start a number.
    EXPECT_EQ(DecodeType1Number(std::vector<uint8_t>{247}).length, 0);
    EXPECT_EQ(DecodeType1Number(std::vector<uint8_t>{255, 1, 2}).length, 0);
    EXPECT_EQ(DecodeType1Number(std::vector<uint8_t>{31}).length, 0);
    EXPECT_EQ(DecodeType1Numbers(std::vector<uint8_t>{139, 140, 5, 141}), (std::vector<int32_t>{0, 1}));

    Type1Run run;
    AppendType1Number(run, 5);
    AppendType1Number(run, -1131);
    // Numbers come off last first. -1131 is stored as 254 255, so this pop has to remove two bytes
    // and the next one a single byte.
    EXPECT_EQ(PopType1Number(run), -1131);
    EXPECT_EQ(PopType1Number(run), 5);
    EXPECT_TRUE(run.empty());
    // The 247 at the end opens a two-byte number without its second byte. The pop returns 0 and
    // leaves both bytes in place.
    Type1Run broken{139, 247};
    EXPECT_EQ(PopType1Number(broken), 0);
    EXPECT_EQ(broken.size(), 2u);
}

TEST(Type1Reader, TheCaseFontMatchesFreeTypeGlyphByGlyph)
{
    const QByteArray bytes = ReadWholeFile(FixturePath(QStringLiteral("type1-cases.pfa")));
    CType1File file;
    ASSERT_EQ(file.Read(TextSpan(bytes), false), CType1File::ReadResult::ok);
    FreeTypeOutlineFace face(bytes);
    ASSERT_TRUE(face.IsOpen());
    ASSERT_EQ(int(file.Font().charStrings.size()), face.NumGlyphs());
    // Counted so that the loop cannot pass by skipping glyphs: with G and E left out, eight
    // comparisons have to remain.
    int compared = 0;
    for (int g = 0; g < face.NumGlyphs(); ++g) {
        const QByteArray name = face.GlyphName(g);
        SCOPED_TRACE(name.toStdString());
        const auto expected = face.ClosedOutline(g);
        // FreeType refuses the flex list of the wrong size (G); of the two
        // Subrs with one index it keeps the later one (E).
        if (name == "G" || name == "E") {
            continue;
        }
        ASSERT_TRUE(expected);
        const Type1Glyph glyph = ReadType1GlyphByName(file.Font(), name);
        EXPECT_EQ(Type1Points(glyph.outline), Type1Points(*expected));
        EXPECT_EQ(glyph.advance, face.Advance(g));
        ++compared;
    }
    EXPECT_EQ(compared, 8);
}

TEST(Type1Reader, TheCaseGlyphsDrawWhatTheirOperatorsSay)
{
    const CType1File file = ReadType1Fixture("type1-cases.pfa");
    const CType1Font& font = file.Font();
    EXPECT_EQ(font.privateDict.lenIV, -1);
    struct Case {
        const char* name;
        int advance;
        std::vector<Type1Pt> points;
    };
    // Flags read 0x101 for the first point of a contour, 0x201 for its last, 1 for an on-curve
    // point between them and 0 for a control point. In F the first curve runs from (100,100) over
    // (150,150) and (250,150) to (300,150).
    const Case cases[] = {
        // Flex: two curves between (100,100) and (500,100), the reference point unused.
        {"F", 600, {{100, 0, 0x101}, {100, 100, 1}, {150, 150, 0}, {250, 150, 0}, {300, 150, 1}, {350, 150, 0},
                    {450, 150, 0}, {500, 100, 1}, {500, 0, 0x201}}},
        // A flex list of six points adds nothing; the path goes on from where the moves left it.
        {"G", 600, {{100, 0, 0x101}, {100, 100, 1}, {350, 50, 0x201}}},
        // seac: the base, then the accent moved by (adx - asb, ady); the glyph keeps its own width.
        {"Aacute", 640, {{50, 0, 0x101}, {550, 0, 1}, {300, 700, 0x201}, {250, 650, 0x101}, {350, 650, 1},
                         {350, 750, 0x201}}},
        {"D", 600, {{100, 0, 0x101}, {350, 0, 1}, {350, 300, 0x201}}},
        {"S", 700, {{20, 10, 0x101}, {320, 10, 1}, {320, 310, 0x201}}},
        // The hint-replacement idiom calls subroutine 4, which draws.
        {"H", 500, {{100, 0, 0x101}, {100, 100, 1}, {300, 100, 0x201}}},
        // Of two Subrs entries with index 5 the first stays.
        {"E", 500, {{100, 0, 0x101}, {100, 200, 1}, {200, 200, 0x201}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Type1Glyph glyph = ReadType1GlyphByName(font, c.name);
        EXPECT_EQ(glyph.advance, c.advance);
        EXPECT_EQ(Type1Points(glyph.outline), c.points);
    }
}

TEST(Type1Reader, TheFirstEncodingCountsAndACodeAbove255EndsIt)
{
    const CType1File cases = ReadType1Fixture("type1-cases.pfa");
    EXPECT_FALSE(cases.Font().standardEncoding);
    EXPECT_EQ(cases.GetGlyphCode("A"), 65);
    EXPECT_EQ(cases.GetGlyphCode("Aacute"), 66);
    EXPECT_EQ(cases.GetGlyphCode("F"), 70);
    EXPECT_EQ(cases.Font().FontName, QByteArray("/KivrelT1Cases"));
    EXPECT_EQ(cases.Font().fontInfo.FullName, QByteArray("Kivrel T1 Cases"));

    // This font's encoding holds a code above 255. The entry for acute at 67 still counts, while D
    // and F get -1, meaning no code. The glyphs themselves stay, as the equal number of
    // charstrings shows.
    const CType1File bigCode = ReadType1Fixture("type1-bigcode.pfa");
    EXPECT_EQ(bigCode.GetGlyphCode("acute"), 67);
    EXPECT_EQ(bigCode.GetGlyphCode("D"), -1);
    EXPECT_EQ(bigCode.GetGlyphCode("F"), -1);
    EXPECT_EQ(bigCode.Font().charStrings.size(), cases.Font().charStrings.size());
}

TEST(Type1Reader, ASplitPfbYieldsTheGlyphsOfItsFirstBinarySegment)
{
    const CType1File whole = ReadType1Fixture("type1-cases.pfa");
    const CType1File split = ReadType1Fixture("type1-split.pfb", true);
    const auto& first = split.Font().charStrings;
    ASSERT_GT(first.size(), 0u);
    ASSERT_LT(first.size(), whole.Font().charStrings.size());
    // Equal names and data at equal positions: the glyphs read from the split file are the
    // beginning of the whole font's list.
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].name, whole.Font().charStrings[i].name);
        EXPECT_EQ(first[i].data, whole.Font().charStrings[i].data);
    }
}

TEST(Type1Interpreter, HostileCharstringsEndTheGlyphAndKeepWhatWasDrawn)
{
    CType1Font font;
    // Subroutine 0 calls itself for ever; 1 draws and returns.
    font.privateDict.Subrs = {CharString().n(0).op(kCallsubr).bytes(),
                              CharString().n(10).n(0).op(kRlineto).op(kReturn).bytes()};
    // The opening shared by the cases: side bearing 0, width 500, a move and a line to (100,0). It
    // draws two points, the base for the counts below.
    const CharString start = CharString().n(0).n(500).op(kHsbw).n(0).n(0).op(kRmoveto).n(100).n(0).op(kRlineto);
    struct Case {
        const char* what;
        QByteArray tail;
        size_t points;
    };
    // A count of 2 means nothing after the bad part was drawn, 3 that one more line was. Endless
    // recursion and calls to subroutines 99 and -5 are passed over and the glyph goes on; division
    // by zero, 33 arguments and a missing operand end it before the line that follows.
    const Case cases[] = {
        {"endless recursion", CharString().n(0).op(kCallsubr).n(0).n(100).op(kRlineto).op(kEndchar).bytes(), 3},
        {"no endchar", QByteArray(), 2},
        {"number cut short", QByteArray(1, char(255)), 2},
        {"division by zero", CharString().n(7).n(0).esc(kDiv).n(0).n(100).op(kRlineto).bytes(), 2},
        {"33 othersubr arguments", CharString().n(1).n(33).n(3).esc(kCallOtherSubr).n(0).n(100).op(kRlineto).bytes(), 2},
        {"subroutine out of range", CharString().n(99).op(kCallsubr).n(-5).op(kCallsubr).n(1).op(kCallsubr).bytes(), 3},
        {"operands missing", CharString().n(5).op(kRlineto).n(0).n(100).op(kRlineto).bytes(), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Type1Glyph glyph = ReadType1Outline(font, start.bytes() + c.tail);
        EXPECT_EQ(glyph.outline.size(), c.points);
        EXPECT_EQ(glyph.advance, 500);
        // None of these charstrings contains a closepath, yet the last point drawn has to end its
        // contour.
        EXPECT_TRUE(glyph.outline.back().flags & PointFlag::ContourEnd);
    }
}

TEST(Type1Interpreter, ASeacThatNamesItselfStops)
{
    CType1Font font;
    // The seac operands are three zeros for the accent's placement, then the base and accent
    // codes. Both are 65, which is A in StandardEncoding and so this very glyph; expanding it
    // without a check would not end.
    const QByteArray seac = CharString().n(0).n(500).op(kHsbw).n(0).n(0).n(0).n(65).n(65).esc(6).bytes();
    font.charStrings.push_back({"A", seac});
    const Type1Glyph glyph = ReadType1GlyphByName(font, "A");
    EXPECT_TRUE(glyph.outline.empty());
    EXPECT_EQ(glyph.advance, 500);
}
