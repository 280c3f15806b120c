// Metafiles into contours: hand-built enhanced, Windows and placeable
// metafiles for each rule of the walk, metafiles written by independent
// writers (libEMF, libUEMF), the outline copy format pasted back, and every
// truncation and a run of byte changes read without a fault.

#include "common/TestSupport.h"
#include "formats/EmfReader.h"
#include "formats/EmfWriter.h"
#include "formats/LittleEndian.h"
#include "formats/MetafileFaults.h"
#include "formats/WmfReader.h"
#include "geometry/ContourDirection.h"

#include <QFile>

#include <gtest/gtest.h>

#include <random>

namespace {

using Outline = std::vector<CGlyphPoint>;
using Words = std::vector<uint32_t>;

// The em the tests scale into: 880 above the baseline and 120 below it, 1000 units in all. The
// expected outlines in the tests depend on both numbers, so a change here means working each of
// them out again.
constexpr int kAscent = 880;
constexpr int kDescent = 120;

// Puts x in the low half and y in the high half, so that written little-endian x comes first. The
// casts to uint16_t come before the widening: a negative x would otherwise carry its sign bits
// into y's half.
uint32_t PackPoint16(int x, int y)
{
    return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16;
}

// An enhanced metafile: a minimal header record, then records of type and body words.
QByteArray Emf(const std::vector<std::pair<uint32_t, Words>>& records)
{
    // The header comes to 88 bytes, as its size field says: type and size (8), bounds and frame
    // (32), signature (4), eleven zero words (44). The record's own size counts its 8-byte head,
    // so a rectangle of four words gives 24. No end record is added; a case that wants one lists
    // Eof itself.
    LittleEndianWriter out;
    out.u32(EmfRecord::Header);
    out.u32(88);
    for (int i = 0; i < 8; ++i)
        out.u32(0); // bounds and frame
    out.u32(EmfRecord::Signature);
    for (int i = 0; i < 11; ++i)
        out.u32(0);
    for (const auto& [type, words] : records) {
        out.u32(type);
        out.u32(uint32_t(8 + 4 * words.size()));
        for (uint32_t w : words)
            out.u32(w);
    }
    return out.data();
}

// A Windows metafile: the 18-byte header, then records of function and parameter words.
QByteArray Wmf(const std::vector<std::pair<uint16_t, std::vector<uint16_t>>>& records)
{
    // Sizes here count 16-bit words, not bytes, and include the record's three-word head: a
    // rectangle with four parameters gives 7. The file size and largest record fields stay 0. The
    // closing record, three words long with function 0, ends the metafile.
    LittleEndianWriter out;
    for (uint16_t w : {1, 9, 0x0300, 0, 0, 0, 0, 0, 0})
        out.u16(w);
    for (const auto& [function, params] : records) {
        out.u32(uint32_t(3 + params.size()));
        out.u16(function);
        for (uint16_t p : params)
            out.u16(p);
    }
    out.u32(3);
    out.u16(0);
    return out.data();
}

// Puts the 22-byte placeable header before a metafile: key (4), handle (2), box (8), units per
// inch (2), reserved (4) and checksum (2). The checksum stays 0, and the tests expect such a
// header to be accepted.
QByteArray Placeable(int16_t left, int16_t top, int16_t right, int16_t bottom, uint16_t unitsPerInch,
                     const QByteArray& wmf)
{
    LittleEndianWriter out;
    out.u32(0x9AC6CDD7);
    out.u16(0);
    for (int16_t v : {left, top, right, bottom})
        out.u16(uint16_t(v));
    out.u16(unitsPerInch);
    out.u32(0);
    out.u16(0);
    return out.data() + wmf;
}

const std::vector<uint16_t> kWmfRectangle {200, 100, 0, 0}; // bottom, right, top, left

// Gives nullopt where the import refuses the bytes, so a refused metafile can't be mistaken for
// one that gave an outline without points.
std::optional<Outline> Convert(const QByteArray& bytes)
{
    Outline outline;
    if (!ConvertEmfToOutline(BytesOf(bytes), kAscent, kDescent, 0, outline))
        return std::nullopt;
    return outline;
}

// The contours' sizes, in order.
std::vector<int> ContourSizes(const Outline& outline)
{
    std::vector<int> sizes;
    for (const CGlyphPoint& p : outline) {
        // A start flag opens a new count and the point is then added to it. The check for an empty
        // list keeps points ahead of the first start flag from reaching back() on an empty vector.
        if (p.HasFlag(PointFlag::ContourStart))
            sizes.push_back(0);
        if (!sizes.empty())
            ++sizes.back();
    }
    return sizes;
}

// A file that can't be opened is reported by name but doesn't stop the caller, which goes on with
// whatever readAll() returns.
QByteArray ReadFixture(const char* name)
{
    QFile file(QStringLiteral(KIVREL_METAFILE_DIR "/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// A drawing 100 wide and 200 high scaled by 5 to fill the 1000-unit em: the width becomes 500, and
// the top edge, y = 0 in the metafile, lands on 880 because y is turned over. In the flags, 1
// marks an on-curve point, 0x0100 the start of a contour and 0x0200 its end.
const Outline kRectangle {{0, 880, 0x0101}, {500, 880, 1}, {500, -120, 1}, {0, -120, 0x0201}};

TEST(MetafileImport, EachRuleOfTheWalkOnHandBuiltMetafiles)
{
    using namespace EmfRecord;
    const Words rect {0, 0, 100, 200};
    // Four words of bounds, left at 0, then the point count and the packed points. The other
    // 16-bit figure records in these tests begin with the same four words.
    const Words square {0, 0, 0, 0, 4, PackPoint16(0, 0), PackPoint16(100, 0), PackPoint16(100, 100), PackPoint16(0, 100)};
    struct Case {
        const char* name;
        QByteArray bytes;
        std::vector<int> contours;
    };
    // Record 61 is close-figure: the line-to after it still joins the open contour, making 3 + 1 =
    // 4 points, and the move starts the next. A polygon set lists its figure count, total points
    // and points per figure (2, 7, 4, 3) before the points. An ellipse is four on-curve points
    // with two controls for each arc. Windows move-to (0x0214) and line-to (0x0213) take y before
    // x; the last line there returns to (200, 0), so three points remain.
    const Case cases[] = {
        {"the same path filled and stroked is one contour",
         Emf({{BeginPath, {}}, {Polygon16, square}, {EndPath, {}}, {BeginPath, {}}, {Polygon16, square}, {EndPath, {}}}),
         {4}},
        {"a lone line-to starts its own contour",
         Emf({{LineTo, {0, 0}}, {LineTo, {100, 0}}, {LineTo, {50, 100}}, {Eof, {}}}), {3}},
        {"a polyline ending on its start closes without repeating it",
         Emf({{Polyline16, {0, 0, 0, 0, 4, PackPoint16(0, 0), PackPoint16(100, 0), PackPoint16(50, 100), PackPoint16(0, 0)}}}), {3}},
        {"one- and two-point figures vanish",
         Emf({{MoveToEx, {500, 500}}, {LineTo, {600, 500}}, {Polygon16, {0, 0, 0, 0, 1, PackPoint16(9, 9)}}, {Rectangle, rect}}),
         {4}},
        {"close-figure is ignored until the next move",
         Emf({{MoveToEx, {0, 0}}, {LineTo, {100, 0}}, {LineTo, {100, 100}}, {61, {}}, {LineTo, {0, 100}},
              {MoveToEx, {300, 0}}, {LineTo, {400, 0}}, {LineTo, {400, 100}}}),
         {4, 3}},
        {"a polygon set gives one contour per figure",
         Emf({{PolyPolygon16, {0, 0, 0, 0, 2, 7, 4, 3, PackPoint16(0, 0), PackPoint16(100, 0), PackPoint16(100, 100), PackPoint16(0, 100),
                               PackPoint16(200, 0), PackPoint16(300, 0), PackPoint16(250, 100)}}}),
         {4, 3}},
        {"an ellipse is twelve points of four arcs", Emf({{Ellipse, rect}}), {12}},
        {"a Windows metafile polygon and lines",
         Wmf({{0x0324, {3, 0, 0, 100, 0, 50, 100}}, {0x0214, {0, 200}}, {0x0213, {0, 300}}, {0x0213, {100, 250}},
              {0x0213, {0, 200}}}),
         {3, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Outline> outline = Convert(c.bytes);
        // Stops the whole test, not just this case, since the next line reads the optional.
        ASSERT_TRUE(outline);
        EXPECT_EQ(ContourSizes(*outline), c.contours);
    }
}

// The three kinds of metafile must give the same points for the same figure. In the large drawing
// the scale is 1000 / 200000; cut to 16 bits, its sides would become 34464 and 3392 and the
// proportions would be lost.
TEST(MetafileImport, TheRectangleSpansTheEmInEveryKindOfMetafile)
{
    EXPECT_EQ(Convert(Emf({{EmfRecord::Rectangle, {0, 0, 100, 200}}})), kRectangle);
    EXPECT_EQ(Convert(Wmf({{0x041B, kWmfRectangle}})), kRectangle);
    EXPECT_EQ(Convert(Placeable(0, 0, 100, 200, 1440, Wmf({{0x041B, kWmfRectangle}}))), kRectangle);
    // 32-bit records are read whole: a drawing far beyond 16 bits keeps its shape.
    EXPECT_EQ(Convert(Emf({{EmfRecord::Rectangle, {0, 0, 100000, 200000}}})), kRectangle);
    // The drawing is also moved so that its left edge lies at x = 0: 70000 becomes 0 and 70100
    // becomes 100 * 5 = 500.
    EXPECT_EQ(Convert(Emf({{EmfRecord::MoveToEx, {70000, 0}},
                           {EmfRecord::LineTo, {70100, 0}},
                           {EmfRecord::LineTo, {70100, 200}},
                           {EmfRecord::LineTo, {70000, 200}}})),
              (Outline {{0, 880, 0x0101}, {500, 880, 1}, {500, -120, 1}, {0, -120, 0x0201}}));
}

TEST(MetafileImport, ACubicWithBothControlsOnAnEndBecomesALine)
{
    // The Bezier record continues from the current point (0, 0) with two controls and an end, all
    // at (100, 0). Kept as a curve it would add two off-curve points and make five in all; as a
    // line it leaves the three corners.
    const QByteArray bytes =
        Emf({{EmfRecord::MoveToEx, {0, 0}},
             {EmfRecord::PolyBezierTo16, {0, 0, 0, 0, 3, PackPoint16(100, 0), PackPoint16(100, 0), PackPoint16(100, 0)}},
             {EmfRecord::LineTo, {50, 100}}});
    const std::optional<Outline> outline = Convert(bytes);
    ASSERT_TRUE(outline);
    ASSERT_EQ(outline->size(), 3u);
    for (const CGlyphPoint& p : *outline)
        EXPECT_TRUE(p.IsOnCurve());
}

TEST(MetafileImport, PlaceableHeadersMustGiveAPicture)
{
    const QByteArray body = Wmf({{0x041B, {720, 1440, 0, 0}}});
    const QByteArray good = Placeable(0, 0, 1440, 720, 1440, body);
    const std::optional<MetafileExtents> extents = PlaceableMetafileExtents(BytesOf(good));
    ASSERT_TRUE(extents);
    // 1440 units at 1440 to the inch are one inch, 2540 hundredths of a millimetre; 720 units are
    // half of that. In the outline the height of 720 fills the em, so the width, twice the height,
    // becomes 2000.
    EXPECT_EQ(extents->x, 2540);
    EXPECT_EQ(extents->y, 1270);
    EXPECT_EQ(Convert(good), (Outline {{0, 880, 0x0101}, {2000, 880, 1}, {2000, -120, 1}, {0, -120, 0x0201}}));
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // The two cuts lie on either side of the header's end: 21 bytes lack its last byte, 22 hold it
    // whole with nothing after it. The flat polygon has all its points at y = 5, which leaves no
    // height to scale to the em.
    const Case refused[] = {
        {"0 units per inch", Placeable(0, 0, 1440, 720, 0, body)},
        {"inverted box", Placeable(1440, 0, 0, 720, 1440, body)},
        {"shorter than its header", good.left(21)},
        {"header without a metafile", good.left(22)},
        {"a drawing without height", Emf({{EmfRecord::Polygon16, {0, 0, 0, 0, 3, PackPoint16(0, 5), PackPoint16(9, 5), PackPoint16(4, 5)}}})},
        {"no metafile at all", QByteArray("GIF89a and more bytes than a header needs to be read")},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        // One point is put in beforehand, so that a refusal which cleared the outline or added to
        // it would show in the size.
        Outline outline {{1, 2, 0x0301}};
        EXPECT_FALSE(ConvertEmfToOutline(BytesOf(c.bytes), kAscent, kDescent, 0, outline));
        EXPECT_EQ(outline.size(), 1u) << "untouched";
    }
}

TEST(MetafileImport, CountsAndLengthsThatLieFailTheWholeImport)
{
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const QByteArray rect = Wmf({{0x041B, kWmfRectangle}});
    QByteArray longRecord = rect;
    // Byte 18 is the first after the file header and the low byte of the record's size, which is 7
    // words when intact.
    longRecord[18] = char(0x40); // the rectangle record claims 64 words
    QByteArray shortRecord = rect;
    shortRecord[18] = char(2); // fewer words than a record's own head
    // Each count asks for more than its record holds: 40 points need 80 words where six follow,
    // and 4000 figures need 4000 counts where one follows. In the enhanced case the figure's 3
    // points exceed the declared total of 1. A bad count must fail the import, not merely drop the
    // figure.
    const Case cases[] = {
        {"polygon count beyond its record", Wmf({{0x0324, {40, 0, 0, 100, 0, 50, 100}}})},
        {"polygon set counts beyond the record", Wmf({{0x0538, {2, 3, 900, 0, 0, 100, 0, 50, 100}}})},
        {"polygon set figure count beyond the record", Wmf({{0x0538, {4000, 3}}})},
        {"record longer than the file", longRecord},
        {"record shorter than its head", shortRecord},
        {"move without coordinates", Wmf({{0x0214, {7}}})},
        {"enhanced figure larger than the total",
         Emf({{EmfRecord::PolyPolygon16, {0, 0, 0, 0, 1, 1, 3, PackPoint16(0, 0), PackPoint16(0, 0)}}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Convert(c.bytes));
    }
}

// A damaged record is named by its number and by where it starts in the
// file, the placeable header counted, so the user can find it.
TEST(MetafileImport, ADamagedRecordIsNamedByItsNumberAndItsPlaceInTheFile)
{
    const QByteArray wmf = Wmf({{0x041B, kWmfRectangle}, {0x041B, kWmfRectangle}});
    const QByteArray emf = Emf({{EmfRecord::Rectangle, {0, 0, 100, 200}}, {EmfRecord::Rectangle, {0, 0, 100, 200}}});
    // The offsets follow from the builders: a Windows rectangle record is 7 words, 14 bytes, and
    // an enhanced one 8 + 16 = 24 bytes. The Windows size field opens the record, while the
    // enhanced one comes after the four-byte type.
    const struct {
        const char* kind;
        QByteArray bytes;
        qsizetype second;    // where the second figure's record starts
        qsizetype sizeField; // where in the record its size lies
    } cases[] = {
        {"Windows metafile", wmf, 18 + 14, 0},
        {"placeable metafile", Placeable(0, 0, 1440, 720, 1440, wmf), 22 + 18 + 14, 0},
        {"enhanced metafile", emf, 88 + 24, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        QByteArray damaged = c.bytes;
        // The second figure's record claims more than the file holds.
        damaged[c.second + c.sizeField] = char(0x7C);
        // With the byte before it, this makes the size 0x7F7C, 32636, in words or in bytes by the
        // kind of metafile. Either way it is far past the end of these small files. It is also a
        // multiple of 4, so an enhanced record isn't at fault for its alignment.
        damaged[c.second + c.sizeField + 1] = char(0x7F);
        Outline outline;
        const MetafileReading reading = ReadMetafileOutline(BytesOf(damaged), kAscent, kDescent, outline);
        EXPECT_EQ(reading.fault, MetafileFault::DamagedRecord);
        // Records are numbered from 1. The Windows and placeable headers aren't counted as
        // records, so the second figure is 2 there and 3 in the enhanced metafile.
        EXPECT_EQ(reading.record, c.sizeField ? 3u : 2u) << "the enhanced header is a record of its own";
        EXPECT_EQ(reading.offset, uint64_t(c.second));
        EXPECT_EQ(MetafileFaultMessage(reading),
                  QStringLiteral("メタファイルの %1 番目のレコード (先頭から %2 バイト目) が壊れているため、取り込めません。"
                                 "レコードの大きさか点の数が、レコードやファイルに収まりません。")
                      .arg(reading.record)
                      .arg(c.second));
        // The first rectangle is intact and was read before the fault, yet nothing of it may reach
        // the caller.
        EXPECT_TRUE(outline.empty());
    }
}

TEST(MetafileImport, MetafilesOfIndependentWritersGiveTheirFigures)
{
    struct Case {
        const char* file;
        std::vector<int> contours;
    };
    const Case cases[] = {
        {"rectangle.emf", {4}}, {"ellipse.emf", {12}}, {"bezier.emf", {6}}, {"polypolygon.emf", {4, 3}},
        {"lines.emf", {3}},     {"path.emf", {4}},     {"rectangle.wmf", {4}}, {"polygon.wmf", {3, 3}},
        {"placeable.wmf", {4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::optional<Outline> outline = Convert(ReadFixture(c.file));
        ASSERT_TRUE(outline);
        EXPECT_EQ(ContourSizes(*outline), c.contours);
        for (const CGlyphPoint& p : *outline) {
            // Only the left side is bounded, because the width follows the drawing's proportions:
            // the placeable file reaches x = 2000.
            EXPECT_GE(p.x, 0);
            EXPECT_TRUE(p.y >= -kDescent && p.y <= kAscent) << p.y;
        }
    }
    EXPECT_EQ(Convert(ReadFixture("rectangle.emf")), kRectangle);
    EXPECT_EQ(Convert(ReadFixture("rectangle.wmf")), kRectangle);
    EXPECT_EQ(Convert(ReadFixture("placeable.wmf")),
              (Outline {{0, 880, 0x0101}, {2000, 880, 1}, {2000, -120, 1}, {0, -120, 0x0201}}));
    const Outline bezier = *Convert(ReadFixture("bezier.emf"));
    // Two cubics that form a closed contour: each on-curve point is followed by two controls, and
    // the second curve ends on the first point, which isn't repeated.
    const bool onCurve[] = {true, false, false, true, false, false};
    for (size_t i = 0; i < bezier.size(); ++i)
        EXPECT_EQ(bezier[i].IsOnCurve(), onCurve[i]) << i;
}

TEST(MetafileImport, ACopiedOutlinePastesBackAsTheSameContoursScaledToTheEm)
{
    // Spans -120..880 from x = 0, so that scaling to the em changes nothing.
    const Outline copied {{0, -120, 0x0101}, {400, -120, 1}, {400, 880, 1}, {0, 880, 0x0201},
                          {100, 100, 0x0101}, {300, 100, 1}, {350, 200, 0}, {350, 300, 0},
                          {300, 400, 1},      {200, 400, 0}, {100, 300, 0x0200}};
    // The writer gets the same ascent and descent that Convert reads with; otherwise the points
    // would come back shifted or scaled. The comparison covers point order and flags too,
    // including a contour that ends on an off-curve point.
    const QByteArray emf = WriteOutlineEmf(copied, kAscent, kDescent);
    const std::optional<Outline> pasted = Convert(emf);
    ASSERT_TRUE(pasted);
    EXPECT_EQ(*pasted, copied);
}

// Every truncation and a fixed run of byte changes: FALSE, or contours
// inside the em, never a fault (the sanitizer build checks the reads).
TEST(MetafileImport, TruncatedAndChangedMetafilesAreReadSafely)
{
    std::vector<QByteArray> fixtures {
        Emf({{EmfRecord::Rectangle, {0, 0, 100, 200}}, {EmfRecord::Ellipse, {0, 0, 50, 80}}}),
        Emf({{EmfRecord::PolyPolygon16, {0, 0, 0, 0, 2, 7, 4, 3, PackPoint16(0, 0), PackPoint16(100, 0), PackPoint16(100, 100),
                                         PackPoint16(0, 100), PackPoint16(200, 0), PackPoint16(300, 0), PackPoint16(250, 100)}},
             {EmfRecord::PolyBezierTo16, {0, 0, 0, 0, 3, PackPoint16(100, 0), PackPoint16(100, 0), PackPoint16(100, 0)}}}),
        Wmf({{0x0538, {2, 3, 3, 0, 0, 100, 0, 50, 100, 200, 0, 300, 0, 250, 100}}, {0x0325, {2, 0, 0, 9, 9}}}),
        Placeable(0, 0, 1440, 720, 1440, Wmf({{0x041B, {720, 1440, 0, 0}}, {0x0418, {720, 1440, 0, 0}}})),
        WriteOutlineEmf({{0, 0, 0x0101}, {100, 0, 1}, {100, 200, 0}, {0, 200, 0x0200}}, kAscent, kDescent),
    };
    for (const char* name : {"rectangle.emf", "ellipse.emf", "bezier.emf", "polypolygon.emf", "lines.emf", "path.emf",
                             "rectangle.wmf", "polygon.wmf", "placeable.wmf"})
        fixtures.push_back(ReadFixture(name));
    // The lambda returns nothing because ASSERT_TRUE needs a void function; a failure there leaves
    // only this check, and the run goes on with the next bytes.
    auto check = [](const QByteArray& bytes) {
        Outline outline;
        if (!ConvertEmfToOutline(BytesOf(bytes), kAscent, kDescent, 0, outline)) {
            EXPECT_TRUE(outline.empty());
            return;
        }
        for (const CGlyphPoint& p : outline)
            ASSERT_TRUE(p.x >= 0 && p.y >= -kDescent && p.y <= kAscent);
    };
    // A fixed seed gives the same changes on each run, so a failure can be repeated. Adding,
    // removing or reordering fixtures shifts the changes made to those after them.
    std::mt19937 random(51);
    for (const QByteArray& fixture : fixtures) {
        // Takes each length from 0 up to one byte short, so the empty input is tried as well.
        for (qsizetype size = 0; size < fixture.size(); ++size)
            check(fixture.left(size));
        for (int round = 0; round < 2000; ++round) {
            QByteArray changed = fixture;
            // One to four bytes are overwritten. The same place may be drawn twice or get the
            // value it had, so fewer may really differ.
            const int changes = 1 + int(random() % 4);
            for (int i = 0; i < changes; ++i)
                changed[qsizetype(random() % uint32_t(changed.size()))] = char(random() & 0xFF);
            check(changed);
        }
    }
}

// Unlike ReadFixture, this reports nothing when the file can't be opened and gives empty bytes, so
// the caller has to notice.
QByteArray ReadHostileFixture(const char* name)
{
    QFile file(FixturePath(QString::fromLatin1(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Drawings of 100,000 polygons or 200,000 rectangles are refused at once and
// say why; 16,000 rectangles import, and their directions are fixed, at once.
TEST(MetafileImport, DrawingsBeyondThePointLimitAreRefusedAndLargeOnesImport)
{
    for (const char* name : {"emf-polygons.emf", "emf-rectangles.emf"}) {
        SCOPED_TRACE(name);
        const QByteArray emf = ReadHostileFixture(name);
        ASSERT_FALSE(emf.isEmpty());
        Outline outline;
        // Starts as the opposite of what is expected, as does the one for the grid below, so the
        // test passes only if the call sets the flag itself, on success as well as on refusal.
        bool tooMany = false;
        EXPECT_FALSE(ConvertEmfToOutline(BytesOf(emf), kAscent, kDescent, 1000, outline, &tooMany));
        EXPECT_TRUE(tooMany);
        EXPECT_TRUE(outline.empty());
    }
    EXPECT_TRUE(MetafileTooManyPointsMessage().contains(QStringLiteral("65536")));
    const QByteArray grid = ReadHostileFixture("emf-rect-grid.emf");
    Outline outline;
    bool tooMany = true;
    ASSERT_TRUE(ConvertEmfToOutline(BytesOf(grid), kAscent, kDescent, 1000, outline, &tooMany));
    EXPECT_FALSE(tooMany);
    // 16,000 rectangles of 4 points, just under the 65536 that the message names; 200,000
    // rectangles would come to 800,000.
    EXPECT_EQ(outline.size(), 64000u);
    Outline fixed = outline;
    FixContourDirections(fixed);
    EXPECT_EQ(fixed.size(), outline.size());
}

// Duplicate contours are dropped however many there are; the first copy stays.
TEST(MetafileImport, DuplicateContoursAreDroppedKeepingTheFirst)
{
    using namespace PointFlag;
    std::vector<MetafilePoint> points;
    // Adds a contour of three points starting at x. Calls with the same x give identical contours,
    // and steps of 10 keep different ones apart.
    auto square = [&points](int64_t x) {
        points.push_back({x, 0, OnCurveContourStart});
        points.push_back({x + 1, 0, OnCurve});
        points.push_back({x + 1, 1, uint16_t(OnCurve | ContourEnd)});
    };
    for (int round = 0; round < 3; ++round)
        for (int64_t x = 0; x < 1000; ++x)
            square(x * 10);
    RemoveDuplicateContours(points);
    // Three rounds of 1000 contours make 9000 points, of which one round's 3000 remain. The order
    // is kept: point 3 starts the second contour at x = 10, and the last point is 999 * 10 + 1 =
    // 9991.
    ASSERT_EQ(points.size(), 3000u);
    EXPECT_EQ(points[3].x, 10);
    EXPECT_EQ(points.back().x, 9991);
}

} // namespace
