// Fonts with TrueType outlines as batch sources: read whole with
// ReadFontFile, every encoded glyph read from glyf and checked against
// FreeType's own points, and the vertical forms from mort or GSUB.

#include "common/FreeTypeOutline.h"
#include "common/PointTriple.h"
#include "common/TestSupport.h"
#include "formats/CmapLookup.h"
#include "model/KivrelDoc.h"
#include "model/SfntFixtures.h"
#include "platform/CodeConversion.h"

#include <QFile>
#include <QProcess>

#include <map>

namespace {

// Both fonts are read from where the system installs them, so the tests that use them fail on a
// machine without these files.
const QString kDejaVu = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
const QString kIpaex = QStringLiteral("/usr/share/fonts/opentype/ipaexfont-gothic/ipaexg.ttf");

// FreeType's points in the reader's form: each contour rotated to its first
// on-curve point, contours of one or two points dropped. FreeType itself
// moves a glyph by (lsb - header xMin), as the reader does.
std::vector<Pt> FreeTypePoints(const FreeTypeOutlineFace& face, uint16_t glyph)
{
    // FreeType gives one flat list of points for the glyph, and in ends the index of the last
    // point of each contour.
    std::vector<CGlyphPoint> points;
    std::vector<int> ends;
    EXPECT_TRUE(face.RawPoints(glyph, points, ends));
    std::vector<Pt> result;
    int start = 0;
    for (const int end : ends) {
        const int size = end - start + 1;
        if (size > 2) {
            // The search runs only within this contour. If it finds no on-curve point, first ends
            // up past end and is set back to start, so the contour keeps the order it has in the
            // file.
            int first = start;
            while (first <= end && !points[size_t(first)].IsOnCurve())
                ++first;
            if (first > end)
                first = start;
            for (int k = 0; k < size; ++k) {
                // Indexes past the contour's end wrap round to its start. With start 4, end 7 and
                // first 6 the size is 4, and k = 0 to 3 takes points 6, 7, 4 and 5.
                const CGlyphPoint& p = points[size_t(first + k <= end ? first + k : first + k - size)];
                const int on = p.IsOnCurve() ? 1 : 0;
                // The first point is expected as 0x101 even when the contour has no on-curve point
                // at all. The last point carries 0x200 beside its own on-curve bit, and the points
                // between carry that bit alone.
                const int flags = k == 0 ? 0x101 : k == size - 1 ? 0x200 | on : on;
                result.push_back({p.x, p.y, flags});
            }
        }
        // The next contour begins here even when this one was dropped for having too few points.
        start = end + 1;
    }
    return result;
}

// Passes the flags on unmasked, so the expected points have to account for every bit the reader
// sets.
std::vector<Pt> SourcePoints(const std::vector<CGlyphPoint>& outline)
{
    std::vector<Pt> points;
    for (const CGlyphPoint& p : outline)
        points.push_back({p.x, p.y, p.flags});
    return points;
}

class TrueTypeSourceTest : public RecordedMessagesTest {};

struct CorpusCase {
    QString path;
    // The number of glyphs compared must be greater than this, which catches a font of which only
    // a part was reached.
    int glyphsAtLeast;
    // A negative number leaves the count of shifted glyphs unchecked.
    int shifted; // glyphs whose lsb differs from their xMin
};

TEST_F(TrueTypeSourceTest, EveryEncodedGlyphMatchesFreeTypesPoints)
{
    const CorpusCase cases[] = {{kDejaVu, 5000, 6}, {kIpaex, 11000, -1}};
    for (const CorpusCase& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const QByteArray image = ReadWholeFile(c.path);
        CKivrelDoc doc;
        ASSERT_TRUE(doc.ReadFontFile(image, c.path));
        EXPECT_TRUE(NothingShown());
        EXPECT_TRUE(doc.m_bTrueTypeSource);
        const FreeTypeOutlineFace face(image);
        const ByteReader file(image);
        const uint32_t glyfStart = doc.FindTable(SfntTag::glyf)->offset;
        // Several codes can lead to one glyph. It is compared once, under the lowest code that
        // maps to it.
        std::vector<bool> seen(doc.m_maxp.numGlyphs);
        int compared = 0;
        int shifted = 0;
        std::vector<CGlyphPoint> outline;
        for (uint32_t code = 0; code <= 0xFFFF; ++code) {
            const uint16_t glyph = doc.GetGlyphIndex(code, 0, CodeKind::Unicode, 0);
            if (glyph == kNoGlyph || seen[glyph])
                continue;
            seen[glyph] = true;
            ASSERT_EQ(glyph, face.GlyphOf(code)) << code;
            doc.ReadGlyfGlyph(outline, code, 0, CodeKind::Unicode, 0, file);
            int shift = 0;
            // A glyph without glyf data has no header to take xMin from, so its shift stays 0.
            if (doc.HasGlyfData(glyph)) {
                // The glyph header starts with the 16-bit number of contours, hence the 2 bytes
                // skipped to reach xMin. The cast restores the sign: 0xFFF6 is read as -10.
                const int16_t xMin = int16_t(file.u16At(glyfStart + doc.GetLocaOffset(glyph) + 2));
                shift = doc.GetLeftSideBearing(glyph) - xMin;
            }
            // Counts a glyph only if it has points, since a shift moves nothing in an empty
            // outline.
            shifted += shift != 0 && !outline.empty();
            ASSERT_EQ(SourcePoints(outline), FreeTypePoints(face, glyph)) << "U+" << std::hex << code;
            ++compared;
        }
        EXPECT_GT(compared, c.glyphsAtLeast);
        if (c.shifted >= 0)
            EXPECT_EQ(shifted, c.shifted);
    }
}

TEST_F(TrueTypeSourceTest, VerticalFormsComeFromTheMortPairs)
{
    // In this font U+3042 maps to glyph 1, whose vertical form is glyph 2. The last argument of
    // GetGlyphIndex and of the ForCode methods asks for the vertical form when it is 1.
    const QByteArray image = ReadWholeFile(FixturePath(QStringLiteral("mort.ttf")));
    CKivrelDoc doc;
    ASSERT_TRUE(doc.ReadFontFile(image, QStringLiteral("mort.ttf")));
    ASSERT_TRUE(doc.m_mort.present);
    EXPECT_EQ(doc.GetGlyphIndex(0x3042, 0, CodeKind::Unicode, 0), 1);
    EXPECT_EQ(doc.GetGlyphIndex(0x3042, 0, CodeKind::Unicode, 1), 2);
    // A substitute beyond the glyphs, and a glyph without a pair: none.
    EXPECT_EQ(doc.GetGlyphIndex(0x3044, 0, CodeKind::Unicode, 1), kNoGlyph);
    EXPECT_EQ(doc.GetGlyphIndex(0x304B, 0, CodeKind::Unicode, 1), kNoGlyph);

    EXPECT_FALSE(doc.HasGlyfData(0));
    EXPECT_TRUE(doc.HasGlyfDataForCode(0x3042, 0, CodeKind::Unicode, 1));
    EXPECT_FALSE(doc.HasGlyfDataForCode(0x3000, 0, CodeKind::Unicode, 0));
    // Three answers are told apart here: 0 for index 0xFFFF, -1 for the index just past the last
    // glyph, and otherwise the start of the following glyph's data, which for glyph 1 is the
    // offset of glyph 2.
    EXPECT_EQ(doc.GetNextLocaOffset(0xFFFF), 0);
    EXPECT_EQ(doc.GetNextLocaOffset(uint16_t(doc.m_maxp.numGlyphs)), -1);
    EXPECT_EQ(doc.GetNextLocaOffset(1), int64_t(doc.GetLocaOffset(2)));
    EXPECT_EQ(doc.GetLocaOffsetForCode(0x3042, 0, CodeKind::Unicode, 1), doc.GetLocaOffset(2));
    EXPECT_EQ(doc.GetLeftSideBearingForCode(0x3042, CodeKind::Unicode, 1), 120);

    // The vertical form read by its code: its own points.
    std::vector<CGlyphPoint> outline;
    doc.ReadGlyfGlyph(outline, 0x3042, 0, CodeKind::Unicode, 1, ByteReader(image));
    ASSERT_FALSE(outline.empty());
    EXPECT_EQ(outline.front().x, 120);
    // The vector still holds the points of the read before, so this also checks that a code
    // without data empties it.
    doc.ReadGlyfGlyph(outline, 0x3000, 0, CodeKind::Unicode, 0, ByteReader(image));
    EXPECT_TRUE(outline.empty());
}

TEST_F(TrueTypeSourceTest, IpaexVerticalFormsAreItsGsubVertPairs)
{
    // Collects the single substitutions behind the font's vert features as glyph index pairs,
    // printed as "a:b". Lookups of type 7 only wrap another subtable, which is unwrapped first.
    // With setdefault the first pair found for a glyph wins over later ones.
    const QString pairsText = RunPython(QStringLiteral(
        "import sys\n"
        "from fontTools.ttLib import TTFont\n"
        "f = TTFont(sys.argv[1]); order = {n: i for i, n in enumerate(f.getGlyphOrder())}\n"
        "gsub = f['GSUB'].table; pairs = {}\n"
        "for record in gsub.FeatureList.FeatureRecord:\n"
        "    if record.FeatureTag != 'vert': continue\n"
        "    for index in record.Feature.LookupListIndex:\n"
        "        lookup = gsub.LookupList.Lookup[index]\n"
        "        for sub in lookup.SubTable:\n"
        "            sub = sub.ExtSubTable if lookup.LookupType == 7 else sub\n"
        "            for a, b in sub.mapping.items(): pairs.setdefault(order[a], order[b])\n"
        "print(' '.join('%d:%d' % p for p in sorted(pairs.items())))\n"),
        {kIpaex});
    std::map<uint16_t, uint16_t> vert;
    for (const QString& pair : pairsText.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        vert[uint16_t(pair.section(QLatin1Char(':'), 0, 0).toUInt())] = uint16_t(pair.section(QLatin1Char(':'), 1).toUInt());
    // Without this, a script that printed nothing would leave an empty map, and the loop below
    // would expect no vertical form anywhere.
    ASSERT_GT(vert.size(), 100u);

    CKivrelDoc doc;
    ASSERT_TRUE(doc.ReadFontFile(ReadWholeFile(kIpaex), kIpaex));
    // With no mort table the vertical forms can only come from GSUB.
    ASSERT_FALSE(doc.m_mort.present);
    int withVertical = 0;
    for (uint32_t code = 0x20; code <= 0xFFFF; ++code) {
        const uint16_t glyph = doc.GetGlyphIndex(code, 0, CodeKind::Unicode, 0);
        if (glyph == kNoGlyph)
            continue;
        const auto found = vert.find(glyph);
        // A glyph without a pair must give kNoGlyph for the vertical request, not its horizontal
        // glyph again.
        const uint16_t expected = found == vert.end() ? kNoGlyph : found->second;
        ASSERT_EQ(doc.GetGlyphIndex(code, 0, CodeKind::Unicode, 1), expected) << "U+" << std::hex << code;
        withVertical += expected != kNoGlyph;
    }
    EXPECT_GT(withVertical, 100);
}

} // namespace
