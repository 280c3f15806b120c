// Whole-font reading and writing for the batch tools: the refusals of
// ReadFontFile, the collection face, the glyph transfer between documents
// (quadratic points into cubic curves, scaling), and a destination written
// with WriteFontFile that independent readers accept.

#include "common/FreeTypeOutline.h"
#include "common/PointTriple.h"
#include "common/TestSupport.h"
#include "formats/CmapLookup.h"
#include "formats/FontNumbers.h"
#include "model/DocumentWindows.h"
#include "model/KivrelDoc.h"
#include "model/SfntFixtures.h"
#include "platform/CodeConversion.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cmath>

namespace {

// The two TrueType sources are read from their system folders, so the transfer test needs both
// fonts installed there.
const QString kDejaVu = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
const QString kIpaex = QStringLiteral("/usr/share/fonts/opentype/ipaexfont-gothic/ipaexg.ttf");
const QString kTemplate = QStringLiteral(KIVREL_APP_DIR "/System/JapPr6N_2.bin");

// The mask picks the flag bits that take part in a comparison; by default all sixteen do.
std::vector<Pt> Points(const std::vector<CGlyphPoint>& outline, uint16_t mask = 0xFFFF)
{
    std::vector<Pt> points;
    for (const CGlyphPoint& p : outline)
        points.push_back({p.x, p.y, p.flags & mask});
    return points;
}

// Builds the flat form that ImportGlyphPoints takes: seven header values, the last being the
// number of points, then x, y and flags for each point. Four points make 7 + 12 = 19 values.
std::vector<int16_t> Block(int em, int advance, bool quadratic, const std::vector<Pt>& points)
{
    std::vector<int16_t> block{800, 200, int16_t(em), int16_t(advance), int16_t(quadratic), 0, int16_t(points.size())};
    for (const Pt& p : points) {
        block.push_back(int16_t(p.x));
        block.push_back(int16_t(p.y));
        block.push_back(int16_t(p.flags));
    }
    return block;
}

// A document of two empty glyphs at 1000 units per em, advances 500.
void MakeSmallDocument(CKivrelDoc& doc)
{
    doc.m_head.unitsPerEm = 1000;
    doc.m_maxp.numGlyphs = 2;
    doc.m_hhea.numberOfHMetrics = 2;
    doc.m_hmtx.hMetrics.assign(2, {500, 0});
    doc.AllocateGlyphRecords(2);
}

// Stands in for the face chooser and counts how often it is asked. An empty answer means that the
// user cancelled.
class CountingWindows : public CDocumentWindows {
public:
    std::optional<uint32_t> ChooseCollectionFace(const SfntCollection&, const ByteReader&) override
    {
        ++asked;
        return answer;
    }
    int asked = 0;
    std::optional<uint32_t> answer;
};

struct RealPoint {
    double x, y;
};

// One segment of an outline: a line (two points), a quadratic (three) or a cubic (four).
using Segment = std::vector<RealPoint>;

// Evaluates a segment at t from 0 to 1 by its Bernstein form. The number of points selects the
// degree, and whatever is neither a line nor a quadratic is read as a cubic, so it must have four
// points.
RealPoint At(const Segment& s, double t)
{
    const double u = 1 - t;
    if (s.size() == 2)
        return {u * s[0].x + t * s[1].x, u * s[0].y + t * s[1].y};
    if (s.size() == 3)
        return {u * u * s[0].x + 2 * u * t * s[1].x + t * t * s[2].x, u * u * s[0].y + 2 * u * t * s[1].y + t * t * s[2].y};
    return {u * u * u * s[0].x + 3 * u * u * t * s[1].x + 3 * u * t * t * s[2].x + t * t * t * s[3].x,
            u * u * u * s[0].y + 3 * u * u * t * s[1].y + 3 * u * t * t * s[2].y + t * t * t * s[3].y};
}

// The contours of an outline as segments, each closed back to its start;
// TrueType points imply an on-curve point between two control points.
std::vector<Segment> Segments(const std::vector<CGlyphPoint>& outline, double scale, bool quadratic)
{
    std::vector<Segment> segments;
    size_t start = 0;
    for (size_t end = 0; end < outline.size(); ++end) {
        // A contour is handled once its last point is reached; points after the final contour end
        // would yield no segment.
        if (!(outline[end].flags & PointFlag::ContourEnd))
            continue;
        std::vector<std::pair<RealPoint, bool>> points;
        for (size_t i = start; i <= end; ++i)
            points.push_back({{outline[i].x * scale, outline[i].y * scale}, outline[i].IsOnCurve()});
        // Repeating the first point lets the loop build the closing segment like any other. It
        // also completes a contour whose last point is a control point. The first point itself is
        // taken to lie on the curve.
        points.push_back(points.front());
        Segment current{points[0].first};
        for (size_t i = 1; i < points.size(); ++i) {
            const auto& [p, on] = points[i];
            // A second control point in a row ends the current quadratic at the middle of the two.
            // With controls (100,100) and (200,100) the segment closes at (150,100), and the next
            // one starts there. In cubic outlines two control points belong to one segment, so
            // they simply collect.
            if (quadratic && !on && current.size() == 2) {
                const RealPoint middle{(current[1].x + p.x) / 2, (current[1].y + p.y) / 2};
                current.push_back(middle);
                segments.push_back(current);
                current = {middle};
            }
            current.push_back(p);
            if (on) {
                // A contour whose last point repeats its start would close with a line of no
                // length, which is dropped so that both outlines give the same number of segments.
                // A curve that returns to its own start is kept.
                if (current.size() > 2 || current[0].x != p.x || current[0].y != p.y)
                    segments.push_back(current);
                current = {p};
            }
        }
        start = end + 1;
    }
    return segments;
}

// The largest distance between corresponding points of the two outlines.
double LargestDeviation(const std::vector<Segment>& quadratic, const std::vector<Segment>& cubic)
{
    // Outlines with different numbers of segments cannot be paired, so the result is larger than
    // any tolerance a test would use.
    if (quadratic.size() != cubic.size())
        return 1e9;
    double largest = 0;
    for (size_t i = 0; i < quadratic.size(); ++i) {
        // Raising a quadratic to a cubic keeps its parameter, so equal t names the same point on
        // both curves and the distance shows nothing but rounding.
        for (const double t : {0.0, 0.25, 0.5, 0.75, 1.0}) {
            const RealPoint a = At(quadratic[i], t);
            const RealPoint b = At(cubic[i], t);
            largest = std::max(largest, std::hypot(a.x - b.x, a.y - b.y));
        }
    }
    return largest;
}

class WholeFontTest : public RecordedMessagesTest {};

} // namespace

TEST_F(WholeFontTest, FilesThatAreNotFontsOrDamagedAreRefused)
{
    struct Case {
        QString path;
        const char* message;
    };
    const Case cases[] = {
        {FixturePath(QStringLiteral("NimbusSans-Regular.pfb")), "ファイル %1 が不適当です"},
        {FixturePath(QStringLiteral("truncated.otf")), "ファイル %1 は有効なフォント ファイルではありません"},
        {FixturePath(QStringLiteral("beyond-eof.otf")), "ファイル %1 は有効なフォント ファイルではありません"},
        {FixturePath(QStringLiteral("offset-wrap.otf")), "ファイル %1 は有効なフォント ファイルではありません"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        CKivrelDoc doc;
        EXPECT_FALSE(doc.ReadFontFile(ReadWholeFile(c.path), c.path));
        // The message must name the file through its placeholder. The Type 1 font gets a text of
        // its own, and the three damaged files share another.
        EXPECT_TRUE(ShownOnce(0, QString::fromUtf8(c.message).arg(c.path)));
    }
}

TEST_F(WholeFontTest, ACollectionAsksForItsFaceAndCancelEndsQuietly)
{
    CountingWindows windows;
    // The chooser is global and this one lives on the stack, so the previous one is put back at
    // the end of the test.
    CDocumentWindows* previous = InstallDocumentWindows(&windows);
    const QString path = FixturePath(QStringLiteral("collection.ttc"));
    const QByteArray image = ReadWholeFile(path);
    CKivrelDoc cancelled;
    // No answer is set yet, so the chooser cancels: the read fails, but no message appears.
    EXPECT_FALSE(cancelled.ReadFontFile(image, path));
    EXPECT_EQ(windows.asked, 1);
    EXPECT_TRUE(NothingShown());
    windows.answer = 1;
    CKivrelDoc chosen;
    EXPECT_TRUE(chosen.ReadFontFile(image, path));
    EXPECT_EQ(windows.asked, 2);
    // Faces count from 0, so answer 1 is the second face. A font opened from a collection is not
    // editable.
    EXPECT_EQ(chosen.m_ttc.faceIndex, 1u);
    EXPECT_FALSE(chosen.m_bEditable);
    InstallDocumentWindows(previous);
}

TEST_F(WholeFontTest, QuadraticPointsImportAsCubicCurves)
{
    CKivrelDoc doc;
    MakeSmallDocument(doc);
    ASSERT_TRUE(doc.ImportGlyphPoints(1, Block(1000, 600, true, {{0, 0, 0x101}, {100, 100, 0}, {200, 100, 0}, {300, 0, 0x201}})));
    // The implied point (150,100) becomes a real on-curve point, and each cubic control lies two
    // thirds of the way from an end point to the quadratic control. From (0,0) towards (100,100)
    // that is 66.7, rounded to 67; from (150,100) towards (100,100) it is 116.7, rounded to 117.
    const std::vector<Pt> expected{{0, 0, 0x101}, {67, 67, 0}, {117, 100, 0}, {150, 100, 1},
                                   {183, 100, 0}, {233, 67, 0}, {300, 0, 0x201}};
    EXPECT_EQ(Points(doc.m_CharData[1].m_Outline), expected);
    EXPECT_EQ(doc.GetAdvanceWidth(1), 600);
    EXPECT_TRUE(doc.m_CharData[1].m_bModified);
    EXPECT_TRUE(doc.m_CharData[1].m_bOutlineLoaded);

    // A contour that ends on a control point closes with a curve to its start.
    ASSERT_TRUE(doc.ImportGlyphPoints(1, Block(1000, 600, true, {{0, 0, 0x101}, {300, 0, 1}, {300, 300, 0x200}})));
    // The control (300,300) serves the curve from (300,0) back to the start at (0,0), giving
    // (300,200) and (200,200). The start is not repeated, so the contour still ends on a control
    // point, and that point carries the end flag.
    const std::vector<Pt> closing{{0, 0, 0x101}, {300, 0, 1}, {300, 200, 0}, {200, 200, 0x200}};
    EXPECT_EQ(Points(doc.m_CharData[1].m_Outline), closing);
}

TEST_F(WholeFontTest, ScalingRoundsHalvesAwayFromZeroAndSparesFixedWidths)
{
    CKivrelDoc doc;
    MakeSmallDocument(doc);
    const std::vector<Pt> points{{128, -128, 0x101}, {384, 1, 1}, {2048, 2048, 0x201}};
    ASSERT_TRUE(doc.ImportGlyphPoints(0, Block(2048, 1229, false, points)));
    // At 1000/2048, 128 becomes 62.5 and rounds to 63, while -128 becomes -62.5 and rounds to -63.
    // 384 gives 187.5 and so 188; 1 gives 0.49 and so 0. The advance 1229 gives 600.1 and so 600.
    EXPECT_EQ(Points(doc.m_CharData[0].m_Outline), (std::vector<Pt>{{63, -63, 0x101}, {188, 0, 1}, {1000, 1000, 0x201}}));
    EXPECT_EQ(doc.GetAdvanceWidth(0), 600);

    // A glyph of fixed width takes the outline but keeps its own advance of 500.
    doc.m_CharData[1].m_Flags |= CharFlag::FixedWidth;
    ASSERT_TRUE(doc.ImportGlyphPoints(1, Block(2048, 1229, false, points)));
    EXPECT_EQ(doc.GetAdvanceWidth(1), 500);
    EXPECT_EQ(doc.m_CharData[1].m_Outline.size(), 3u);
}

TEST_F(WholeFontTest, BlocksThatCannotBeScaledAreRefused)
{
    CKivrelDoc doc;
    MakeSmallDocument(doc);
    const std::vector<Pt> points{{0, 0, 0x101}, {1000, 0, 1}, {1000, 1000, 0x201}};
    // An em of 0 gives no scale at all. With an em of 16 the coordinate 1000 would become 62500,
    // beyond the 32767 that a 16-bit coordinate can hold.
    EXPECT_FALSE(doc.ImportGlyphPoints(0, Block(0, 500, false, points)));
    EXPECT_FALSE(doc.ImportGlyphPoints(0, Block(16, 500, false, points)));
    // A refused block leaves no partial outline and does not mark the glyph as modified.
    EXPECT_TRUE(doc.m_CharData[0].m_Outline.empty());
    EXPECT_FALSE(doc.m_CharData[0].m_bModified);
    // An empty block is accepted, and the glyph stays empty.
    EXPECT_TRUE(doc.ImportGlyphPoints(0, {}));
    EXPECT_TRUE(doc.m_CharData[0].m_Outline.empty());
}

TEST_F(WholeFontTest, GlyphsOfTrueTypeFontsMoveIntoANewFontThatReadersAccept)
{
    CKivrelDoc dest;
    // The image stays in use after reading: WriteFontFile takes it as its source and replaces it
    // with the new font.
    QByteArray image = ReadWholeFile(kTemplate);
    ASSERT_TRUE(dest.ReadFontFile(image, kTemplate));
    ASSERT_FALSE(dest.m_bTrueTypeSource);
    struct Source {
        QString path;
        std::vector<std::pair<uint32_t, uint32_t>> ranges;
    };
    const Source sources[] = {{kDejaVu, {{0x21, 0x7E}}}, {kIpaex, {{0x3041, 0x3093}, {0x4E00, 0x4E80}}}};
    std::vector<uint16_t> imported;
    for (const Source& s : sources) {
        const QByteArray bytes = ReadWholeFile(s.path);
        CKivrelDoc source;
        ASSERT_TRUE(source.ReadFontFile(bytes, s.path));
        // Brings the source outline to the destination's units, so that both can be compared in
        // the latter.
        const double scale = double(dest.m_head.unitsPerEm) / source.m_head.unitsPerEm;
        for (const auto& [first, last] : s.ranges) {
            for (uint32_t code = first; code <= last; ++code) {
                const uint16_t to = dest.GetGlyphIndex(code, 0, CodeKind::Unicode, 0);
                // Codes that either font lacks are skipped; the count after the loops makes sure
                // that enough glyphs remain.
                if (!source.HasGlyfDataForCode(code, 0, CodeKind::Unicode, 0) || to == kNoGlyph)
                    continue;
                const uint16_t from = source.GetGlyphIndex(code, 0, CodeKind::Unicode, 0);
                // A reference into the source document: the outline is read into the glyph's own
                // record first, and the export of the same glyph follows.
                std::vector<CGlyphPoint>& outline = source.m_CharData[from].m_Outline;
                source.ReadGlyfGlyph(outline, code, 0, CodeKind::Unicode, 0, ByteReader(bytes));
                ASSERT_TRUE(dest.ImportGlyphPoints(to, source.ExportGlyphPoints(from, source.GetAdvanceWidth(from), true)));
                // The source is walked as quadratics and the result as cubics. Rounding the
                // coordinates to whole units may move the curve a little, so one unit of deviation
                // is allowed.
                EXPECT_LE(LargestDeviation(Segments(outline, scale, true), Segments(dest.m_CharData[to].m_Outline, 1, false)), 1.0)
                    << "U+" << std::hex << code;
                imported.push_back(to);
            }
        }
    }
    // The ranges hold 94 + 83 + 129 = 306 codes. Without this check a font that matched hardly any
    // of them would pass almost untested.
    ASSERT_GT(imported.size(), 200u);

    QSignalSpy progress(&dest, &CKivrelDoc::loadProgress);
    ASSERT_TRUE(dest.WriteFontFile(image, false));
    EXPECT_TRUE(NothingShown());
    // The last progress value is -1, which ends the progress display.
    EXPECT_EQ(progress.last().at(0).toInt(), -1);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("batch.otf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(image);
    // Closed first, so that the whole font is on disk when the outside checkers open it.
    file.close();
    EXPECT_TRUE(Sanitizes(path));
    // Draws every glyph, not just the imported ones, so a charstring that cannot be interpreted
    // makes the script fail.
    RunPython(QStringLiteral("import sys\n"
                             "from fontTools.ttLib import TTFont\n"
                             "from fontTools.pens.recordingPen import RecordingPen\n"
                             "f = TTFont(sys.argv[1]); gs = f.getGlyphSet()\n"
                             "for n in f.getGlyphOrder(): gs[n].draw(RecordingPen())\n"),
              {path});
    const FreeTypeOutlineFace face(image);
    ASSERT_TRUE(face.IsOpen());
    for (const uint16_t glyph : imported) {
        const auto outline = face.ClosedOutline(glyph);
        ASSERT_TRUE(outline) << glyph;
        // The mask keeps the on-curve bit and the two bits that mark the start and end of a
        // contour. Coordinates must match exactly, since the font is written from these very
        // points.
        EXPECT_EQ(Points(*outline, 0x0301), Points(dest.m_CharData[glyph].m_Outline, 0x0301)) << glyph;
    }
}

TEST_F(WholeFontTest, WritingUpgradesOlderFormatVersionsOnly)
{
    struct Case {
        double revision;
        double written;
    };
    // A revision of 5.0 is raised to 7.8, while 9.0 is already higher and must not be lowered.
    for (const Case c : {Case{5.0, 7.8}, Case{9.0, 9.0}}) {
        SCOPED_TRACE(c.revision);
        QByteArray image = ReadWholeFile(kTemplate);
        CKivrelDoc doc;
        ASSERT_TRUE(doc.ReadFontFile(image, kTemplate));
        // The revision is held twice, as a fixed-point number in the head table and as a double,
        // and the test sets both so that they agree.
        doc.m_head.fontRevision = uint32_t(DoubleToFixed(c.revision));
        doc.m_dFontRevision = c.revision;
        ASSERT_TRUE(doc.WriteFontFile(image, false));
        CKivrelDoc written;
        ASSERT_TRUE(written.ReadFontFile(image, kTemplate));
        // Compared in fixed point, because 7.8 has no exact binary value and a comparison as
        // doubles could fail on rounding.
        EXPECT_EQ(written.m_head.fontRevision, uint32_t(DoubleToFixed(c.written)));
    }
}

TEST_F(WholeFontTest, WritingFailsWholeAndRestoresTheStatusBar)
{
    CKivrelDoc trueType;
    QByteArray source = ReadWholeFile(FixturePath(QStringLiteral("mort.ttf")));
    ASSERT_TRUE(trueType.ReadFontFile(source, QStringLiteral("mort.ttf")));
    const QByteArray before = source;
    // A document read from a TrueType font cannot be written this way, and the caller's image must
    // come back unchanged.
    EXPECT_FALSE(trueType.WriteFontFile(source, true));
    EXPECT_EQ(source, before);

    CKivrelDoc doc;
    QByteArray image = ReadWholeFile(kTemplate);
    ASSERT_TRUE(doc.ReadFontFile(image, kTemplate));
    // An image whose glyphs cannot be read: the write stops and stores nothing.
    QByteArray damaged = image.left(image.size() / 2);
    const QByteArray damagedBefore = damaged;
    QSignalSpy progress(&doc, &CKivrelDoc::loadProgress);
    EXPECT_FALSE(doc.WriteFontFile(damaged, false));
    EXPECT_EQ(damaged, damagedBefore);
    ASSERT_FALSE(progress.isEmpty());
    // The value -1 must come last on failure too, or the progress display would stay up after the
    // error message.
    EXPECT_EQ(progress.last().at(0).toInt(), -1);
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("フォントを書き出せませんでした。ファイルは変更されていません。")));
}

// The charstring bytes of a glyph of a font image.
QByteArray CharStringBytes(const QByteArray& image, uint16_t glyph)
{
    // Opens the image afresh, so the range comes from the image itself and not from a document
    // still being edited. Empty bytes mean that the font or the range could not be read.
    CKivrelDoc doc;
    if (!doc.ReadFontFile(image, QStringLiteral("image")))
        return {};
    uint64_t start = 0, length = 0;
    if (!doc.GetCharStringRange(ByteReader(image), glyph, start, length))
        return {};
    return image.mid(qsizetype(start), qsizetype(length));
}

// う of deep-subrs.otf is drawn through subroutine calls nested 12 deep,
// past the decoder's limit; its box holds the font's. Marked modified with
// its outline still empty (its width changed), it is kept all the same.
TEST_F(WholeFontTest, AGlyphThatCannotBeDecodedIsWrittenAsTheImageHoldsItAndNamed)
{
    constexpr uint16_t kUndecodable = 3;
    const QByteArray source = ReadWholeFile(FixturePath(QStringLiteral("deep-subrs.otf")));
    // Two failed lookups would both give empty bytes and compare as equal later on, so the glyph
    // must be found here first.
    ASSERT_FALSE(CharStringBytes(source, kUndecodable).isEmpty());
    // The three ways to reach the write: nothing edited, glyph 1 given a new outline, or the
    // undecodable glyph given a new width and no outline.
    enum class Change { None, AnotherGlyphDrawn, ItsWidthOnly };
    for (const Change change : {Change::None, Change::AnotherGlyphDrawn, Change::ItsWidthOnly}) {
        SCOPED_TRACE(int(change));
        // A fresh copy for each case, because writing replaces the image.
        QByteArray image = source;
        CKivrelDoc doc;
        ASSERT_TRUE(doc.ReadFontFile(image, QStringLiteral("deep-subrs.otf")));
        if (change == Change::AnotherGlyphDrawn) {
            ASSERT_TRUE(doc.ImportGlyphPoints(1, Block(1000, 500, false, {{100, 100, 0x0101}, {300, 100, 1}, {300, 300, 0x0201}})));
        }
        if (change == Change::ItsWidthOnly) {
            doc.SetAdvanceWidth(kUndecodable, 900);
            // Modified with an empty outline could be taken for a glyph the user has cleared; the
            // write must keep the old charstring instead.
            doc.m_CharData[kUndecodable].m_bModified = 1;
        }
        ASSERT_TRUE(doc.WriteFontFile(image, false));
        EXPECT_TRUE(ShownOnce(0, QStringLiteral("次の文字のデータは読み込めないため、ファイルにあるまま保存します。\nCID=3(う)")));
        EXPECT_EQ(CharStringBytes(image, kUndecodable), CharStringBytes(source, kUndecodable));
        // Compares two truth values: the bytes of glyph 1 differ exactly when that glyph was
        // drawn.
        EXPECT_EQ(CharStringBytes(image, 1) != CharStringBytes(source, 1), change == Change::AnotherGlyphDrawn);
        CKivrelDoc written, read;
        ASSERT_TRUE(written.ReadFontFile(image, QStringLiteral("written")));
        ASSERT_TRUE(read.ReadFontFile(source, QStringLiteral("source")));
        const ExtentValues writtenExtents = written.HeldFontExtents(), sourceExtents = read.HeldFontExtents();
        // The font's box is う's, whatever its width.
        for (const size_t field : {kBoxXMin, kBoxYMin, kBoxXMax, kBoxYMax})
            EXPECT_EQ(writtenExtents[field], sourceExtents[field]) << field;
        // The width of 900 may alter the extents that depend on advances, so all the fields are
        // compared only where that width was left alone. The triangle drawn in glyph 1 does not
        // change them.
        if (change != Change::ItsWidthOnly)
            EXPECT_EQ(writtenExtents, sourceExtents);
    }
}
