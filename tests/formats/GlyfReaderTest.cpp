// Reading glyf glyphs from hand-built tables: the point coding, contour
// rotation and dropping, and composite records with their transforms, nesting
// and damage.

#include "formats/GlyfReader.h"
#include "common/PointTriple.h"

#include <gtest/gtest.h>

#include <QByteArray>

namespace {

// Flattens the reader's points so that a whole outline can be compared with a literal list in one
// expectation.
std::vector<Pt> Points(const std::vector<CGlyphPoint>& outline)
{
    std::vector<Pt> points;
    for (const CGlyphPoint& p : outline)
        points.push_back({p.x, p.y, p.flags});
    return points;
}

// A glyf table built glyph by glyph, with its loca (format 1).
class GlyfBuilder {
public:
    // A simple glyph from contours of (x, y, on-curve) points, coordinates as words.
    int Simple(const std::vector<std::vector<Pt>>& contours)
    {
        QByteArray glyph;
        Word(glyph, int16_t(contours.size()));
        for (int i = 0; i < 4; ++i)
            Word(glyph, 0);
        // End points are indices running on through the glyph, so starting at -1 makes contours of
        // 4 and 2 points end at 3 and 5.
        int end = -1;
        for (const auto& contour : contours)
            Word(glyph, int16_t(end += int(contour.size())));
        // The instruction length, zero, so the flags follow directly.
        Word(glyph, 0);
        // One flag byte per point with just the on-curve bit. With the short, same and repeat bits
        // clear, the reader must take a two-byte delta per coordinate, which is what follows.
        for (const auto& contour : contours)
            for (const Pt& p : contour)
                glyph.append(char(p.flags ? 1 : 0));
        // All x deltas come before the y deltas. previous is reset per axis but not per contour: a
        // contour's first point is stored relative to the last point of the contour before.
        for (int axis = 0; axis < 2; ++axis) {
            int previous = 0;
            for (const auto& contour : contours)
                for (const Pt& p : contour) {
                    const int value = axis == 0 ? p.x : p.y;
                    Word(glyph, int16_t(value - previous));
                    previous = value;
                }
        }
        return Raw(glyph);
    }
    // Glyph bytes as given, after a header of numberOfContours and a zero box.
    int Raw(const QByteArray& glyph)
    {
        // Taken before appending, so it is the glyph's start; its position in the list becomes the
        // glyph number that is returned and that components refer to.
        m_Offsets.push_back(uint32_t(m_Glyf.size()));
        m_Glyf.append(glyph);
        // Keeps the next glyph on an even offset. The padding falls within this glyph's range, so
        // a damaged glyph may be followed by one zero byte.
        while (m_Glyf.size() % 2)
            m_Glyf.append('\0');
        return int(m_Offsets.size()) - 1;
    }
    // Ten bytes: the contour count and a zero bounding box. A count of -1 marks a composite, 0 an
    // empty glyph.
    static QByteArray Header(int16_t contours)
    {
        QByteArray bytes;
        Word(bytes, contours);
        bytes.append(8, '\0');
        return bytes;
    }
    // Appends big-endian, the byte order of font files.
    static void Word(QByteArray& bytes, int16_t value)
    {
        bytes.append(char(uint16_t(value) >> 8));
        bytes.append(char(value & 0xFF));
    }
    std::vector<Pt> Read(int glyph)
    {
        // Rebuilt on each call, so glyphs may still be added between reads. Format 1 means the
        // entries are plain byte offsets, and the closing entry gives the last glyph its end.
        m_Loca.indexToLocFormat = 1;
        m_Loca.entries = m_Offsets;
        m_Loca.entries.push_back(uint32_t(m_Glyf.size()));
        std::vector<CGlyphPoint> outline;
        GlyfReader(ByteReader(m_Glyf), m_Loca).ReadGlyph(m_Offsets[size_t(glyph)], outline);
        return Points(outline);
    }

private:
    QByteArray m_Glyf;
    std::vector<uint32_t> m_Offsets;
    LocaTable m_Loca;
};

// Packs one component record. The caller must size the arguments to the flags: words with 0x0001,
// otherwise two bytes, followed by the scale values the flags announce.
QByteArray Component(uint16_t flags, uint16_t glyph, const QByteArray& arguments)
{
    QByteArray bytes;
    GlyfBuilder::Word(bytes, int16_t(flags));
    GlyfBuilder::Word(bytes, int16_t(glyph));
    return bytes + arguments;
}

const std::vector<Pt> kSquare{{0, 0, 1}, {100, 0, 1}, {100, 100, 1}, {0, 100, 1}};

} // namespace

TEST(GlyfPointData, ShortCoordinatesAddOrSubtractBySign)
{
    // Flags 0x12 (x short, positive) then 0x02 (x short, negative); y same.
    GlyfPoints points;
    points.endPts = {2};
    // The set 0x20 bit without 0x04 repeats y at no cost in bytes, so the data ends after the x
    // bytes: 10, then 10 - 3 = 7, then 7 + 5 = 12.
    const uint8_t data[] = {0x33, 0x23, 0x33, 10, 3, 5};
    EXPECT_TRUE(DecodeGlyfPointData(data, points));
    EXPECT_EQ(points.x, (std::vector<int16_t>{10, 7, 12}));
    EXPECT_EQ(points.y, (std::vector<int16_t>{0, 0, 0}));
}

TEST(GlyfPointData, DecodingStopsAtTheEndOfTheData)
{
    GlyfPoints points;
    // A last index of 399 means 400 points. Each flag with its repeat count 255 covers 256 points,
    // so the second run must be cut off at 400 instead of writing on to 512.
    points.endPts = {399};
    // A repeated flag asking for words, and no coordinate bytes at all.
    const uint8_t data[] = {0x01 | 0x08, 255, 0x01 | 0x08, 255};
    EXPECT_FALSE(DecodeGlyfPointData(data, points));
    ASSERT_EQ(points.x.size(), 400u);
    // Point 300 lies in the second run. The arrays keep their full length though decoding failed,
    // with zeros for coordinates that could not be read.
    EXPECT_EQ(points.flags[300], 0x09);
    EXPECT_EQ(points.x[399], 0);
}

TEST(GlyfOutline, ContoursStartOnCurveAndShortOnesAreDropped)
{
    GlyfBuilder glyf;
    const int glyph = glyf.Simple({
        {{0, 0, 0}, {10, 0, 1}, {20, 10, 0}, {20, 20, 1}},  // control first: rotated
        {{50, 50, 1}, {60, 60, 1}},                          // two points: dropped
        {{0, 0, 0}, {5, 5, 0}, {9, 0, 0}},                   // controls only: kept as is
        {{1, 1, 1}, {2, 1, 1}, {2, 2, 0}},                   // three points: kept
    });
    // 0x100 marks a contour's first point and 0x200 its last. Rotation moves the leading control
    // (0, 0) to the end, where it takes 0x200. The contour of controls keeps its order, but its
    // first point comes back as 0x101, on-curve bit included.
    const std::vector<Pt> expected{
        {10, 0, 0x101}, {20, 10, 0}, {20, 20, 1}, {0, 0, 0x200},
        {0, 0, 0x101}, {5, 5, 0}, {9, 0, 0x200},
        {1, 1, 0x101}, {2, 1, 1}, {2, 2, 0x200},
    };
    EXPECT_EQ(glyf.Read(glyph), expected);
}

TEST(GlyfOutline, ComponentsAreTransformedThenMoved)
{
    GlyfBuilder glyf;
    const int square = glyf.Simple({kSquare});
    const int empty = glyf.Raw(GlyfBuilder::Header(0));
    struct Case {
        const char* what;
        QByteArray records;
        std::vector<Pt> points;
    };
    auto words = [](std::initializer_list<int> values) {
        QByteArray bytes;
        for (int v : values)
            GlyfBuilder::Word(bytes, int16_t(v));
        return bytes;
    };
    const auto sq = uint16_t(square);
    // Scales are 2.14, so 0x2000 is 0.5: in the first case (100, 0) becomes (50, 0), then (55,
    // -10) after the signed byte offsets 5 and -10. The quarter turn takes (100, 0) to (0, 100).
    // Flag 0x0002 is set in the first case alone, yet the fourth expects a move by 10 without it.
    // The explicit lengths keep zero bytes inside the literals.
    const Case cases[] = {
        {"one scale 0.5, byte offsets", Component(0x0008 | 0x0002, sq, QByteArray("\x05\xF6", 2) + words({0x2000})),
         {{5, -10, 0x101}, {55, -10, 1}, {55, 40, 1}, {5, 40, 0x201}}},
        {"x and y scales", Component(0x0040 | 0x0001, sq, words({0, 0, 0x2000, 0x4000})),
         {{0, 0, 0x101}, {50, 0, 1}, {50, 100, 1}, {0, 100, 0x201}}},
        {"two by two: a quarter turn", Component(0x0080, sq, QByteArray(2, '\0') + words({0, 0x4000, -0x4000, 0})),
         {{0, 0, 0x101}, {0, 100, 1}, {-100, 100, 1}, {-100, 0, 0x201}}},
        {"a record without more-components ends the list",
         Component(0x0020, sq, QByteArray(2, '\0')) + Component(0x0000, sq, QByteArray("\x0A\x00", 2))
             + Component(0x0000, sq, QByteArray("\x64\x00", 2)),
         {{0, 0, 0x101}, {100, 0, 1}, {100, 100, 1}, {0, 100, 0x201}, {10, 0, 0x101}, {110, 0, 1},
          {110, 100, 1}, {10, 100, 0x201}}},
        {"an empty component adds nothing", Component(0x0020, uint16_t(empty), QByteArray(2, '\0'))
                                                + Component(0, sq, QByteArray(2, '\0')),
         {{0, 0, 0x101}, {100, 0, 1}, {100, 100, 1}, {0, 100, 0x201}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy gives each case's composite the same glyph number and leaves the shared
        // builder unchanged.
        GlyfBuilder copy = glyf;
        const int composite = copy.Raw(GlyfBuilder::Header(-1) + c.records);
        EXPECT_EQ(copy.Read(composite), c.points);
    }
}

TEST(GlyfOutline, NestedCompositesAreFollowedAndCyclesStop)
{
    GlyfBuilder glyf;
    const int square = glyf.Simple({kSquare});
    // Glyph 1 places the square at x 1000; glyph 2 places glyph 1 at y 7 and
    // then itself; glyph 3 is glyph 2 again.
    QByteArray one = GlyfBuilder::Header(-1) + Component(0x0001, uint16_t(square), QByteArray("\x03\xE8\x00\x00", 4));
    const int placed = glyf.Raw(one);
    // The literal 2 is this glyph's own number, after the square (0) and placed (1). Adding a
    // glyph before it would turn the self-reference into something else.
    const int looping = glyf.Raw(GlyfBuilder::Header(-1) + Component(0x0020, uint16_t(placed), QByteArray("\x00\x07", 2))
                                 + Component(0, 2, QByteArray(2, '\0')));
    const int outer = glyf.Raw(GlyfBuilder::Header(-1) + Component(0, uint16_t(looping), QByteArray(2, '\0')));
    // Offsets add up through the levels, 1000 in x and 7 in y. The square appears once: the
    // self-reference adds no points and doesn't discard those already read.
    const std::vector<Pt> expected{{1000, 7, 0x101}, {1100, 7, 1}, {1100, 107, 1}, {1000, 107, 0x201}};
    EXPECT_EQ(glyf.Read(looping), expected);
    EXPECT_EQ(glyf.Read(outer), expected);
}

TEST(GlyfOutline, DamagedGlyphsGiveWhatCanBeRead)
{
    GlyfBuilder glyf;
    const int square = glyf.Simple({kSquare});
    // A component list cut short after its first record.
    const int cut = glyf.Raw(GlyfBuilder::Header(-1) + Component(0x0020, uint16_t(square), QByteArray(2, '\0'))
                             + QByteArray("\x00", 1));
    // A simple glyph whose end points run beyond its bytes.
    QByteArray broken = GlyfBuilder::Header(1);
    // An end point of 30000 claims 30,001 points, while the glyph stops after the instruction
    // length. No partly read points may come out.
    GlyfBuilder::Word(broken, 30000);
    GlyfBuilder::Word(broken, 0);
    const int huge = glyf.Raw(broken);
    // A component naming a glyph beyond the table.
    const int missing = glyf.Raw(GlyfBuilder::Header(-1) + Component(0, 999, QByteArray(2, '\0')));
    EXPECT_EQ(glyf.Read(cut).size(), 4u);
    EXPECT_TRUE(glyf.Read(missing).empty());
    EXPECT_TRUE(glyf.Read(huge).empty());
}
