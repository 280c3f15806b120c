// The cmap reader and lookups on real fonts, compared with fontTools.

#include "common/TestSupport.h"
#include "formats/CmapLookup.h"
#include "model/FontFileTables.h"
#include "model/GsubVerticalPairs.h"
#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"

#include <QFile>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <tuple>

namespace {

// Runs Python scripts with fontTools to get the expected glyphs of installed and generated fonts,
// then compares them with what CKivrelDoc and the format lookups return. The scripts print plain
// numbers, which are parsed into ordered maps and sets. For the large CJK font the font tables and
// the expected data are loaded once for all tests, while each test opens its own document.
// Variation sequences need one more step before lookups with a selector work: IndexEveryVariation
// has to copy the format-14 data into the document's index.
const QString kNotoCjkTtc = QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");

// Every mapping of the font's cmap subtables of formats 4, 12 and 14: a line
// "S format platform encoding" opens each subtable, then "code glyph" lines,
// or "base selector glyph default" for format 14.
const char* const kDumpCmap = R"(
import sys
from fontTools.ttLib import TTFont
font = TTFont(sys.argv[1], fontNumber=int(sys.argv[2]), lazy=True)
order = {n: i for i, n in enumerate(font.getGlyphOrder())}
best = font['cmap'].getBestCmap()
out = []
for t in font['cmap'].tables:
    if t.format in (4, 12):
        out.append("S %d %d %d" % (t.format, t.platformID, t.platEncID))
        out.extend("%d %d" % (c, order[n]) for c, n in sorted(t.cmap.items()))
    elif t.format == 14:
        out.append("S 14 %d %d" % (t.platformID, t.platEncID))
        for sel, pairs in sorted(t.uvsDict.items()):
            for base, n in pairs:
                g = order[n] if n is not None else order[best[base]]
                out.append("%d %d %d %d" % (base, sel, g, 1 if n is None else 0))
print("\n".join(out))
)";

using Mappings = std::map<uint32_t, uint16_t>;
using Variation = std::tuple<uint32_t, uint32_t, uint16_t, int>; // base, selector, glyph, default

// Subtables are keyed by format, platform and encoding. Format-14 data goes into the set instead,
// one entry per base and selector with the glyph already resolved.
struct FontToolsCmap {
    std::map<std::tuple<int, int, int>, Mappings> subtables;
    std::set<Variation> variations;
};

std::optional<FontToolsCmap> DumpWithFontTools(const QString& path, int face)
{
    const auto output = RunFontTools(QString::fromUtf8(kDumpCmap), {path, QString::number(face)});
    // Without output there is nothing to compare, so the caller gets an empty optional and must
    // assert on it.
    if (!output)
        return std::nullopt;
    FontToolsCmap result;
    std::istringstream lines(output->toStdString());
    std::string line;
    Mappings* current = nullptr;
    bool variations = false;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        // Only a header line starts with "S "; all other lines start with a digit.
        if (line.rfind("S ", 0) == 0) {
            std::string s;
            int format = 0, platform = 0, encoding = 0;
            fields >> s >> format >> platform >> encoding;
            variations = format == 14;
            // Indexing creates the entry, so a subtable without mappings still appears as an empty
            // map. For format 14 it stays empty, because the lines that follow go into the
            // variation set.
            current = &result.subtables[{format, platform, encoding}];
            continue;
        }
        if (variations) {
            uint32_t base = 0, selector = 0;
            int glyph = 0, isDefault = 0;
            fields >> base >> selector >> glyph >> isDefault;
            result.variations.insert({base, selector, static_cast<uint16_t>(glyph), isDefault});
        } else if (current) {
            uint32_t code = 0;
            int glyph = 0;
            fields >> code >> glyph;
            (*current)[code] = static_cast<uint16_t>(glyph);
        }
    }
    return result;
}

// Every sequence of the format-14 data in the variation index, none dropped,
// so that selector lookups can be checked pair by pair.
std::set<Variation> IndexEveryVariation(CKivrelDoc& doc)
{
    std::set<Variation> read;
    for (const auto& record : doc.m_cmap.format14.records) {
        for (const auto& range : record.defaultUVS) {
            // additionalCount is the number of codes after the first, so the bound is inclusive: a
            // count of 0 still covers one character, and a count of 2 covers three.
            for (uint32_t k = 0; k <= range.additionalCount; ++k) {
                const uint32_t base = range.startUnicodeValue + k;
                // A default sequence stores no glyph of its own. It uses the plain cmap glyph of
                // the base, so the cmap must be open before this runs.
                const uint16_t glyph = doc.GetGlyphIndex(base, 0, CodeKind::Unicode, 0);
                read.insert({base, record.varSelector, glyph, 1});
                doc.AddIVSEntry(base, record.varSelector, glyph, 1);
            }
        }
        for (const auto& mapping : record.nonDefaultUVS) {
            // Non-default sequences bring their own glyph id and are flagged 0, matching the last
            // column the script prints.
            read.insert({mapping.unicodeValue, record.varSelector, mapping.glyphID, 0});
            doc.AddIVSEntry(mapping.unicodeValue, record.varSelector, mapping.glyphID, 0);
        }
    }
    return read;
}

// Compares a lookup over every code up to `last` with the expected mappings;
// codes the mappings lack must give no glyph.
template <typename Lookup>
void ExpectSameOverAllCodes(const Mappings& expected, uint32_t last, Lookup lookup, const char* what)
{
    // Every mismatch is counted but only the first five are printed, so a broken lookup does not
    // flood the log with over a million lines.
    int mismatches = 0;
    for (uint32_t c = 0; c <= last; ++c) {
        const auto it = expected.find(c);
        // Codes missing from the expected map are checked as well, which catches a lookup that
        // invents glyphs in the gaps.
        const uint16_t want = it != expected.end() ? it->second : kNoGlyph;
        const uint16_t got = lookup(c);
        if (got != want && ++mismatches <= 5)
            ADD_FAILURE() << what << ": code " << std::hex << c << " gives " << got << ", fontTools " << want;
    }
    EXPECT_EQ(mismatches, 0) << what;
}

// The font and the fontTools result are static and shared, as producing them is slow, and the
// tests only read them. The document is an ordinary member: each test runs on a new fixture
// object, so entries added to its variation index do not reach the next test.
class NotoSansCjkJp : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        font = LoadFontFile(kNotoCjkTtc, 0);
        // A failed assertion only leaves this function, with one or both optionals still empty.
        // SetUp checks them again for each test.
        ASSERT_TRUE(font) << "fonts-noto-cjk is not installed";
        expected = DumpWithFontTools(kNotoCjkTtc, 0);
        ASSERT_TRUE(expected) << "fontTools could not read the font";
    }
    static void TearDownTestSuite()
    {
        // Frees the shared data after the last test of the suite instead of at process exit.
        font.reset();
        expected.reset();
    }
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the bodies can use both
        // optionals without checking.
        ASSERT_TRUE(font && expected);
        OpenCmap(doc, *font);
    }

    static inline std::optional<FontFileTables> font;
    static inline std::optional<FontToolsCmap> expected;
    CKivrelDoc doc;
};

TEST_F(NotoSansCjkJp, EveryFormat4CodeMapsAsFontToolsSays)
{
    ASSERT_TRUE(doc.m_cmap.slot4.present);
    EXPECT_TRUE(doc.m_cmap.SlotIs(doc.m_cmap.slot4, 3, 1));
    // at() throws if fontTools found no such subtable, so a missing one cannot pass as an empty
    // map.
    const Mappings& want = expected->subtables.at({4, 3, 1});
    // Guards against a dump that was cut short, which would make the comparison say little.
    ASSERT_GT(want.size(), 40000u);
    // Calls the format-4 lookup directly, because GetGlyphIndex would answer from format 12 in
    // this font. 0xFFFF is the highest code format 4 can hold.
    ExpectSameOverAllCodes(want, 0xFFFF, [this](uint32_t c) {
        return LookupFormat4(doc.m_cmap.format4, c, doc.m_cmap.segmentsAfterTerminator);
    }, "format 4");
}

TEST_F(NotoSansCjkJp, EveryFormat12CodeMapsAsFontToolsSays)
{
    ASSERT_TRUE(doc.m_cmap.slot12.present);
    const Mappings& want = expected->subtables.at({12, 3, 10});
    ASSERT_GT(want.size(), 40000u);
    // The document looks every code up in format 12 when the font has it.
    ExpectSameOverAllCodes(want, 0x10FFFF, [this](uint32_t c) {
        return doc.GetGlyphIndex(c, 0, CodeKind::Unicode, 0);
    }, "format 12");
    // The map is ordered by code, so its first and last keys are the ends of the range the
    // document must report.
    EXPECT_EQ(doc.m_cmapFirstCode, want.begin()->first);
    EXPECT_EQ(doc.m_cmapLastCode, want.rbegin()->first);
}

// The open leaves the format-12 groups in the file: the lookups it makes
// itself (the first glyph) read them from the mapped file, later ones read
// them from the file on first use, and the cmap it would save is the one
// read in full.
TEST_F(NotoSansCjkJp, GroupsLeftInTheFileByTheOpenMapAsFontToolsSays)
{
    CKivrelDoc opened;
    // Both fields are set before the load, and face 0 is the face the fixture loaded, so the
    // expected mappings apply to this document too.
    opened.m_LoadContext.byAutomation = true;
    opened.m_LoadContext.automationFace = 0;
    ASSERT_TRUE(opened.LoadFontFile(kNotoCjkTtc));
    const Mappings& want = expected->subtables.at({12, 3, 10});
    // After an open the current glyph is the one the cmap gives U+3042.
    EXPECT_EQ(opened.m_CurrentGlyph, want.at(0x3042));
    ExpectSameOverAllCodes(want, 0x10FFFF, [&opened](uint32_t c) {
        return opened.GetGlyphIndex(c, 0, CodeKind::Unicode, 0);
    }, "format 12 after the open");
    // The fixture's document serves as the reference: both must write identical bytes.
    EXPECT_EQ(opened.WriteCmapTable(), doc.WriteCmapTable());
}

TEST_F(NotoSansCjkJp, EveryVariationSequenceMapsAsFontToolsSays)
{
    ASSERT_TRUE(doc.m_cmap.slot14.present);
    // This has to come before the loop below, since a lookup with a selector consults only the
    // index.
    const std::set<Variation> read = IndexEveryVariation(doc);
    ASSERT_GT(expected->variations.size(), 10000u);
    // Compared as a bool so that a failure prints the two sizes and not more than ten thousand
    // tuples.
    EXPECT_TRUE(read == expected->variations) << read.size() << " read, " << expected->variations.size()
                                              << " from fontTools";
    int mismatches = 0;
    for (const auto& [base, selector, glyph, isDefault] : expected->variations) {
        const uint16_t got = doc.GetGlyphIndex(base, selector, CodeKind::Unicode, 0);
        if (got != glyph && ++mismatches <= 5)
            ADD_FAILURE() << std::hex << base << " " << selector << " gives " << got << ", fontTools " << glyph;
    }
    EXPECT_EQ(mismatches, 0);
}

TEST_F(NotoSansCjkJp, IsAJapaneseFontWithAUnicodeCmap)
{
    EXPECT_EQ(doc.m_cmapCodeKind, CodeKind::Unicode);
    EXPECT_TRUE(doc.DetectFontKind());
    EXPECT_EQ(doc.m_FontKind, FontKind::Japanese);
    // Set again because the check above is not fatal: the conversions below depend on the kind and
    // should be judged even if detection went wrong.
    doc.m_FontKind = FontKind::Japanese;
    // Shift-JIS 0x82A0 and JIS 0x2422 both stand for U+3042, so all three queries must meet at one
    // glyph.
    EXPECT_EQ(doc.GetGlyphIndex(0x82A0, 0, CodeKind::ShiftJis, 0), doc.GetGlyphIndex(0x3042, 0, 0, 0));
    EXPECT_EQ(doc.GetGlyphIndex(0x2422, 0, CodeKind::Jis, 0), doc.GetGlyphIndex(0x3042, 0, 0, 0));
}

TEST(CmapOfDebianFonts, FontKindOfLatinAndJapaneseFonts)
{
    // The kind follows from the cmap and not from the font's name: the symbol font in the list is
    // expected to count as Latin.
    const struct {
        const char* path;
        int kind;
    } cases[] = {
        {"/usr/share/fonts/opentype/ipaexfont-gothic/ipaexg.ttf", FontKind::Japanese},
        {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", FontKind::Latin},
        {"/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf", FontKind::Latin},
        {"/usr/share/fonts/opentype/urw-base35/StandardSymbolsPS.otf", FontKind::Latin},
    };
    for (const auto& c : cases) {
        const auto font = LoadFontFile(QString::fromUtf8(c.path));
        ASSERT_TRUE(font) << c.path;
        CKivrelDoc doc;
        OpenCmap(doc, *font);
        EXPECT_TRUE(doc.DetectFontKind()) << c.path;
        EXPECT_EQ(doc.m_FontKind, c.kind) << c.path;
    }
}

// Generated fixtures, one per font kind.
TEST(CmapOfFixtures, FontKindOfTheSixKinds)
{
    const struct {
        const char* name;
        int kind;
    } cases[] = {
        {"aj1-small.otf", FontKind::Japanese}, {"latin-253.otf", FontKind::Latin},
        {"symbol.otf", FontKind::Symbol},      {"kana.otf", FontKind::Kana},
        {"gaiji.kvl", FontKind::Gaiji},        {"identity.otf", FontKind::Identity},
    };
    // Checks for all the fixtures before any work starts, so a missing one is reported by name and
    // not as a load failure halfway through.
    for (const auto& c : cases) {
        if (!QFile::exists(FixturePath(QString::fromUtf8(c.name))))
            FAIL() << "fixture " << c.name << " not generated";
    }
    // Prints 1 only for a CFF font whose ROS is Adobe, Identity, 0. Fonts without a CFF table, or
    // without a ROS in it, print 0.
    const char* const rosScript = R"(
import sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1], lazy=True)
ros = None
if 'CFF ' in f:
    top = f['CFF '].cff.topDictIndex[0]
    ros = getattr(top, 'ROS', None)
print(1 if ros is not None and tuple(ros) == ('Adobe', 'Identity', 0) else 0)
)";
    for (const auto& c : cases) {
        const QString path = FixturePath(QString::fromUtf8(c.name));
        const auto font = LoadFontFile(path);
        ASSERT_TRUE(font) << c.name;
        const auto identity = RunFontTools(QString::fromUtf8(rosScript), {path});
        ASSERT_TRUE(identity) << c.name;
        CKivrelDoc doc;
        // The identity fact comes from the script and must be in place before DetectFontKind,
        // which needs it to tell Identity from Japanese. trimmed() drops the newline that print
        // adds.
        doc.m_FontFacts.cffRosAdobeIdentity0 = identity->trimmed() == "1";
        OpenCmap(doc, *font);
        EXPECT_TRUE(doc.DetectFontKind()) << c.name;
        EXPECT_EQ(doc.m_FontKind, c.kind) << c.name;
    }
}

// Expected glyphs of aj1-small.otf for queries of every code kind: Shift-JIS
// codes decoded with Python's cp932 codec, JIS codes through the standard
// JIS-to-Shift-JIS arithmetic, each then looked up in fontTools' best cmap.
const char* const kCodeKindQueries = R"(
import sys
from fontTools.ttLib import TTFont
font = TTFont(sys.argv[1], lazy=True)
order = {n: i for i, n in enumerate(font.getGlyphOrder())}
best = font['cmap'].getBestCmap()
def glyph(u):
    return order[best[u]] if u in best else 65535
def decode(b):
    try:
        s = b.decode('cp932')
    except UnicodeDecodeError:
        return None
    return ord(s) if len(s) == 1 else None
out = []
for u in sorted(best):
    out.append("3 %d %d" % (u, glyph(u)))
for lead in list(range(0x81, 0xA0)) + list(range(0xE0, 0xFD)):
    for trail in range(0x40, 0xFD):
        if trail == 0x7F:
            continue
        u = decode(bytes([lead, trail]))
        if u is not None:
            out.append("1 %d %d" % (lead << 8 | trail, glyph(u)))
for row in range(0x21, 0x7F):
    for cell in range(0x21, 0x7F):
        r = row - 0x21
        lead = r // 2 + 0x81 + (0x40 if r >= 62 else 0)
        trail = cell + (0x20 if cell >= 0x60 else 0x1F) if row % 2 == 1 else cell + 0x7E
        u = decode(bytes([lead, trail]))
        if u is not None:
            out.append("2 %d %d" % (row << 8 | cell, glyph(u)))
print("\n".join(out))
)";

TEST(CmapOfFixtures, LookupsOfEveryCodeKindOnAj1Small)
{
    const QString path = FixturePath(QStringLiteral("aj1-small.otf"));
    if (!QFile::exists(path))
        FAIL() << "fixture aj1-small.otf not generated";
    const auto font = LoadFontFile(path);
    ASSERT_TRUE(font);
    // Each output line is a code kind, a code and the wanted glyph. For JIS 0x2422 the script
    // computes row offset 3, lead 3 / 2 + 0x81 = 0x82 and trail 0x22 + 0x7E = 0xA0, which is
    // Shift-JIS 0x82A0.
    const auto output = RunFontTools(QString::fromUtf8(kCodeKindQueries), {path});
    ASSERT_TRUE(output);
    const auto variations = DumpWithFontTools(path, 0);
    ASSERT_TRUE(variations);

    // With the vertical flag the glyph is fontTools' 'vrt2' substitute of
    // the cmap glyph, and none when the glyph has no substitute.
    const auto pairs = ReadVerticalPairsWithFontTools(path);
    ASSERT_TRUE(pairs);
    const std::map<uint16_t, uint16_t> rotated = FirstPairMap(pairs->vrt2);
    const auto rotatedOf = [&rotated](uint16_t glyph) {
        const auto found = rotated.find(glyph);
        return found != rotated.end() ? found->second : kNoGlyph;
    };

    CKivrelDoc doc;
    OpenCmap(doc, *font);
    // Fatal, because the Shift-JIS and JIS queries are converted according to the font kind found
    // here.
    ASSERT_TRUE(doc.DetectFontKind());
    // Vertical queries read these two lists from the document. They come from the same fontTools
    // result as the expected map, so the test checks how they are used, not how they are read from
    // the font.
    doc.m_vert = pairs->vert;
    doc.m_vrt2 = pairs->vrt2;
    std::istringstream lines(output->toStdString());
    int kind = 0;
    uint32_t code = 0;
    int glyph = 0;
    // One counter serves the horizontal and the vertical comparison, so at most five failures are
    // printed for both together.
    int mismatches = 0;
    std::set<int> kindsWithVerticalForms;
    while (lines >> kind >> code >> glyph) {
        // The kind number from the script is passed on unchanged, so its 1, 2 and 3 have to match
        // the ShiftJis, Jis and Unicode constants.
        const uint16_t got = doc.GetGlyphIndex(code, 0, kind, 0);
        if (got != glyph && ++mismatches <= 5)
            ADD_FAILURE() << "kind " << kind << " code " << std::hex << code << " gives " << got << ", want " << glyph;
        // The script prints 65535 for a character the font lacks, which equals kNoGlyph. Such a
        // code must have no vertical glyph either.
        const uint16_t wantVertical = glyph == kNoGlyph ? kNoGlyph : rotatedOf(static_cast<uint16_t>(glyph));
        const uint16_t gotVertical = doc.GetGlyphIndex(code, 0, kind, 1);
        if (gotVertical != wantVertical && ++mismatches <= 5)
            ADD_FAILURE() << "vertical: kind " << kind << " code " << std::hex << code << " gives " << gotVertical
                          << ", want " << wantVertical;
        if (wantVertical != kNoGlyph)
            kindsWithVerticalForms.insert(kind);
    }
    EXPECT_EQ(mismatches, 0);
    // Shows that each code kind met at least one real vertical substitute; otherwise the vertical
    // checks could pass by comparing none with none.
    EXPECT_EQ(kindsWithVerticalForms, (std::set<int>{CodeKind::ShiftJis, CodeKind::Jis, CodeKind::Unicode}));

    // A CID query is no character code: the cmap has nothing for it.
    EXPECT_EQ(doc.GetGlyphIndex(100, 0, CodeKind::Cid, 0), kNoGlyph);
    EXPECT_EQ(doc.GetGlyphIndex(100, 0, CodeKind::Cid, 1), kNoGlyph);

    // Also fills the variation index, so it must stay ahead of the loop.
    EXPECT_TRUE(IndexEveryVariation(doc) == variations->variations);
    for (const auto& [base, selector, want, isDefault] : variations->variations) {
        EXPECT_EQ(doc.GetGlyphIndex(base, selector, CodeKind::Unicode, 0), want) << std::hex << base << " " << selector;
        // With both a selector and the vertical flag, the sequence is resolved first and its glyph
        // is then substituted, not the glyph of the plain base character.
        EXPECT_EQ(doc.GetGlyphIndex(base, selector, CodeKind::Unicode, 1), rotatedOf(want))
            << "vertical " << std::hex << base << " " << selector;
    }
}

} // namespace
