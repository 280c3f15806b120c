// The outline metafile writer and the bounds-checked metafile reader.

#include "formats/EmfReader.h"
#include "formats/EmfWriter.h"
#include "formats/LittleEndian.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Outline = std::vector<CGlyphPoint>;

// A square (lines) and a contour that ends on a control point, so that its
// closing curve returns to the start.
Outline TwoContours()
{
    // In the flags 0x0100 marks a contour's first point, 0x0200 its last and 1 a point on the
    // curve. The last point here, flagged 0x0200 without the 1, is a control point, so the final
    // curve can only end at (500, -100).
    return {
        {100, 100, 0x0101}, {400, 100, 1},  {400, 400, 1},   {100, 400, 0x0201},
        {500, -100, 0x0101}, {700, -100, 1}, {800, 0, 0},    {800, 200, 0},
        {700, 300, 1},       {600, 300, 0},  {500, 200, 0x0200},
    };
}

// The walk's whole coordinates, as the test fixtures' small ones fit 16 bits.
Outline Narrow(const std::vector<MetafilePoint>& points)
{
    Outline result;
    for (const MetafilePoint& p : points)
        result.emplace_back(int(p.x), int(p.y), p.flags);
    return result;
}

Outline StructureOf(const Outline& outline)
{
    // Only the start, end and on-curve bits (0x0301) are kept, so outlines compare equal whatever
    // other flag bits they carry.
    Outline result;
    for (const CGlyphPoint& p : outline)
        result.emplace_back(p.x, p.y, p.flags & 0x0301);
    return result;
}

// A metafile of header and records, each record given as its type and body words.
QByteArray MakeEmf(const std::vector<std::pair<uint32_t, std::vector<uint32_t>>>& records)
{
    // The header is borrowed from a drawing the writer accepts: its two points differ in both x
    // and y, as a line without height would give an empty result. Its totals stay those of that
    // drawing, not of the records appended below.
    QByteArray header = WriteOutlineEmf({{0, 0, 0x0101}, {10, 10, 0x0201}}, 880, 120);
    header.truncate(164); // the header record alone
    LittleEndianWriter out;
    for (const auto& [type, words] : records) {
        out.u32(type);
        // A record's size counts its own type and size words: a Rectangle of four words takes 8 +
        // 16 = 24 bytes.
        out.u32(uint32_t(8 + 4 * words.size()));
        for (uint32_t w : words)
            out.u32(w);
    }
    return header + out.data();
}

uint32_t Pack16(int x, int y)
{
    // Going through uint16_t keeps a negative x out of y's half: Pack16(-1, 2) is 0x0002FFFF,
    // where a sign-extended x would set all the upper bits.
    return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16;
}

TEST(EmfWriter, ContoursReadBackAsWrittenWithTheClosingCurve)
{
    const Outline source = TwoContours();
    const QByteArray emf = WriteOutlineEmf(source, 880, 120);
    ASSERT_FALSE(emf.isEmpty());
    std::vector<MetafilePoint> raw;
    ASSERT_TRUE(ReadEmfContours(BytesOf(emf), raw));
    // The walk keeps y downwards; the metafile's mapping has it upwards.
    Outline flipped = source;
    for (CGlyphPoint& p : flipped)
        p.y = int16_t(-p.y);
    // Equality also needs the closing curve's return to (500, -100) to be left out of the points
    // read, since the source does not repeat its start.
    EXPECT_EQ(StructureOf(Narrow(raw)), StructureOf(flipped));
}

TEST(EmfWriter, SizesAndCountsInTheHeaderMatchTheRecords)
{
    const QByteArray emf = WriteOutlineEmf(TwoContours(), 880, 120);
    const LittleEndianReader in(BytesOf(emf));
    uint32_t bytes = 0, records = 0, frameRight = 0, frameBottom = 0;
    in.u32(48, bytes);
    in.u32(52, records);
    in.u32(32, frameRight);
    in.u32(36, frameBottom);
    EXPECT_EQ(bytes, uint32_t(emf.size()));
    uint32_t walked = 0;
    // Each step goes by the record's own size field, 4 bytes into it, so the count is made
    // independently of the header's.
    for (uint64_t at = 0; at < uint64_t(emf.size()); ++walked) {
        uint32_t size = 0;
        ASSERT_TRUE(in.u32(at + 4, size));
        ASSERT_EQ(size % 4, 0u);
        at += size;
    }
    EXPECT_EQ(walked, records);
    // Width 700 and height 500 of an em of 1000 shown 4 inches high.
    EXPECT_EQ(frameRight, 700u * 10160 / 1000);
    // The frame is in hundredths of a millimetre, where 4 inches are 10160, giving 7112 by 5080.
    // The width runs to the control points at x = 800, though the curve itself reaches only 775.
    EXPECT_EQ(frameBottom, 500u * 10160 / 1000);
}

TEST(EmfWriter, NothingDrawableGivesNoMetafileAndAZeroEmNoFault)
{
    EXPECT_TRUE(WriteOutlineEmf({}, 880, 120).isEmpty());
    EXPECT_TRUE(WriteOutlineEmf({{0, 0, 0x0101}, {100, 0, 0x0201}}, 880, 120).isEmpty());
    // Ascent equal to minus descent would divide by zero.
    EXPECT_FALSE(WriteOutlineEmf(TwoContours(), 0, 0).isEmpty());
    // Here the em height, ascent plus descent, is 500 - 500 = 0, with neither value zero by
    // itself.
    EXPECT_FALSE(WriteOutlineEmf(TwoContours(), 500, -500).isEmpty());
}

TEST(EmfReader, RectangleIsScaledToTheEmHeight)
{
    const QByteArray emf = MakeEmf({{EmfRecord::Rectangle, {0, 0, 100, 200}}, {EmfRecord::Eof, {0, 16, 20}}});
    Outline outline;
    ASSERT_TRUE(ConvertEmfToOutline(BytesOf(emf), 880, 120, 1000, outline));
    // The height of 200 fills the em of 880 + 120, a scale of 5, so the width of 100 becomes 500.
    // Metafile y runs downwards: the top edge lands on 880 and the bottom on 880 - 1000 = -120.
    const Outline expected {{0, 880, 0x0101}, {500, 880, 1}, {500, -120, 1}, {0, -120, 0x0201}};
    EXPECT_EQ(outline, expected);
}

TEST(EmfReader, RepeatedFiguresAndTinyFiguresGo)
{
    const std::vector<uint32_t> rect {0, 0, 100, 200};
    const QByteArray emf = MakeEmf({{EmfRecord::Rectangle, rect},
                                    {EmfRecord::Rectangle, rect},
                                    {EmfRecord::MoveToEx, {300, 300}},
                                    {EmfRecord::LineTo, {310, 300}},
                                    {EmfRecord::Eof, {0, 16, 20}}});
    Outline outline;
    ASSERT_TRUE(ConvertEmfToOutline(BytesOf(emf), 880, 120, 1000, outline));
    // Four points are one rectangle; keeping the repeat would make eight, and keeping the short
    // line would add its points too.
    EXPECT_EQ(outline.size(), 4u);
}

TEST(EmfReader, PolylineEndingOnItsStartClosesWithoutRepeatingIt)
{
    // The body is four words of bounds, the point count, then one packed word for each point.
    const QByteArray emf = MakeEmf({{EmfRecord::Polyline16,
                                     {0, 0, 0, 0, 4, Pack16(0, 0), Pack16(100, 0), Pack16(100, 100), Pack16(0, 0)}},
                                    {EmfRecord::Eof, {0, 16, 20}}});
    std::vector<MetafilePoint> raw;
    ASSERT_TRUE(ReadEmfContours(BytesOf(emf), raw));
    // The fourth point only repeats the first, so the end flag moves to the third. The y values
    // stay as recorded, because this walk does not flip them.
    const Outline expected {{0, 0, 0x0101}, {100, 0, 1}, {100, 100, 0x0201}};
    EXPECT_EQ(Narrow(raw), expected);
}

TEST(EmfReader, DrawingWithoutHeightOrHeaderIsRefused)
{
    Outline outline;
    // All three points lie at y = 5, which leaves no height to scale to the em.
    const QByteArray flat = MakeEmf({{EmfRecord::Polygon16,
                                      {0, 0, 0, 0, 3, Pack16(0, 5), Pack16(100, 5), Pack16(200, 5)}}});
    EXPECT_FALSE(ConvertEmfToOutline(BytesOf(flat), 880, 120, 1000, outline));
    EXPECT_FALSE(ConvertEmfToOutline(BytesOf(QByteArray("not a metafile at all, not at all")), 880, 120, 0, outline));
    EXPECT_TRUE(outline.empty());
}

TEST(EmfReader, CountsThatLieAboutTheRecordAreNotRead)
{
    struct Case {
        const char* name;
        uint32_t type;
        std::vector<uint32_t> body;
    };
    // The figure count 0x40000000 is chosen for its size in bytes: times 4 it is 2^32, which wraps
    // to 0 in 32 bits and would pass a bounds check done in that width.
    const Case cases[] = {
        {"points beyond the record", EmfRecord::PolylineTo16, {0, 0, 0, 0, 1000, Pack16(1, 2)}},
        {"huge count", EmfRecord::Polygon16, {0, 0, 0, 0, 0x7FFFFFFF, Pack16(1, 2)}},
        {"figure counts beyond the record", EmfRecord::PolyPolygon16, {0, 0, 0, 0, 0x40000000, 2, 1}},
        {"figure larger than the total", EmfRecord::PolyPolygon16,
         {0, 0, 0, 0, 1, 1, 3, Pack16(0, 0), Pack16(0, 0)}},
        {"short move", EmfRecord::MoveToEx, {5}},
        {"short rectangle", EmfRecord::Rectangle, {0, 0, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The sound rectangle after the bad record gives a reader that merely skipped the bad one
        // something to draw, so it would succeed and be caught.
        const QByteArray emf = MakeEmf({{c.type, c.body}, {EmfRecord::Rectangle, {0, 0, 100, 200}}});
        std::vector<MetafilePoint> raw;
        EXPECT_FALSE(ReadEmfContours(BytesOf(emf), raw));
        // A record that lies about its size fails the whole conversion.
        Outline outline;
        EXPECT_FALSE(ConvertEmfToOutline(BytesOf(emf), 880, 120, 0, outline));
        EXPECT_TRUE(outline.empty());
    }
}

TEST(EmfReader, EveryTruncationOfAMetafileIsReadSafely)
{
    const QByteArray emf = WriteOutlineEmf(TwoContours(), 880, 120);
    for (qsizetype size = 0; size <= emf.size(); ++size) {
        Outline outline;
        // The result is ignored because a cut file may convert or not; whatever points come out
        // must still lie within the em.
        ConvertEmfToOutline(BytesOf(emf.left(size)), 880, 120, 0, outline);
        for (const CGlyphPoint& p : outline)
            ASSERT_TRUE(p.y >= -120 && p.y <= 880) << size;
    }
    // A record size beyond the data fails the walk.
    QByteArray lying = emf;
    // These are bytes 0 and 2 of the little-endian size of the first record after the 164-byte
    // header, making it at least 0x100F0, or 65776. That is a multiple of 4, so alignment is no
    // reason to refuse it.
    lying[164 + 4] = char(0xF0);
    lying[164 + 6] = char(0x01);
    std::vector<MetafilePoint> raw;
    EXPECT_FALSE(ReadEmfContours(BytesOf(lying), raw));
}

// The coordinates of the SVG's paths in order; a path that goes on where the
// last one ended (the converter starts one per record) is joined to it.
std::vector<double> PathNumbers(const QString& svg)
{
    std::vector<double> numbers;
    // The word boundary keeps attributes such as id="..." from being taken for path data.
    static const QRegularExpression pathData(QStringLiteral("\\bd=\"([^\"]*)\""));
    static const QRegularExpression number(QStringLiteral("-?\\d+(?:\\.\\d+)?"));
    for (auto m = pathData.globalMatch(svg); m.hasNext();) {
        std::vector<double> path;
        for (auto n = number.globalMatch(m.next().captured(1)); n.hasNext();)
            path.push_back(n.next().captured(0).toDouble());
        // Exact comparison of doubles works here because equal text parses to equal values. After
        // 10 20 30 20, a path of 30 20 30 40 adds only 30 40.
        const bool continues = numbers.size() >= 2 && path.size() >= 2 && path[0] == numbers.end()[-2] &&
                               path[1] == numbers.back();
        numbers.insert(numbers.end(), path.begin() + (continues ? 2 : 0), path.end());
    }
    return numbers;
}

TEST(EmfWriter, AnIndependentConverterDrawsTheSameContours)
{
    QTemporaryDir dir;
    const QString emfPath = dir.filePath(QStringLiteral("outline.emf"));
    const QString svgPath = dir.filePath(QStringLiteral("outline.svg"));
    QFile file(emfPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(WriteOutlineEmf(TwoContours(), 880, 120));
    file.close();
    QProcess convert;
    convert.start(QStringLiteral("emf2svg-conv"), {QStringLiteral("-i"), emfPath, QStringLiteral("-o"), svgPath});
    // This also returns false when the converter cannot be started, so the test fails, rather than
    // skips, on a machine without it.
    ASSERT_TRUE(convert.waitForFinished(30000));
    ASSERT_EQ(convert.exitCode(), 0) << convert.readAllStandardError().toStdString();
    QFile svgFile(svgPath);
    ASSERT_TRUE(svgFile.open(QIODevice::ReadOnly));
    const QString svg = QString::fromUtf8(svgFile.readAll());
    const std::vector<double> numbers = PathNumbers(svg);
    // The converter maps font units through one scale with y flipped: the
    // path's points, in order, are ours under that map.
    const Outline source = TwoContours();
    Outline expected;
    for (const Outline& contour : {Outline(source.begin(), source.begin() + 4), Outline(source.begin() + 4, source.end())}) {
        expected.insert(expected.end(), contour.begin(), contour.end());
        expected.push_back(contour.front()); // drawn back to its start
    }
    // The contours of 4 and 7 points each gain a closing point: 13 points, 26 numbers.
    ASSERT_EQ(numbers.size(), expected.size() * 2) << svg.toStdString();
    // The first edge, from (100, 100) to (400, 100), gives the scale over 300 units. Measuring
    // every point from the first one below cancels the converter's offset, leaving only scale and
    // flip to check.
    const double scale = (numbers[2] - numbers[0]) / (expected[1].x - expected[0].x);
    ASSERT_GT(scale, 0);
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(numbers[2 * i] - numbers[0], (expected[i].x - expected[0].x) * scale, 0.01) << i;
        EXPECT_NEAR(numbers[2 * i + 1] - numbers[1], -(expected[i].y - expected[0].y) * scale, 0.01) << i;
    }
}

} // namespace
