// The CFF table built on save, checked in a whole font: ots-sanitize and
// fontTools accept it, FreeType draws the changed glyphs moved and every
// other glyph as before, unchanged charstrings keep their bytes, and the
// subroutines, font DICTs and FDSelect of the source stay.

#include "common/FreeTypeOutline.h"
#include "common/TestSupport.h"
#include "formats/ByteWriter.h"
#include "formats/CffBuilder.h"
#include "formats/CffReader.h"
#include "model/CffTestFont.h"
#include "model/KivrelDoc.h"
#include "model/SfntFixtures.h"
#include "platform/CodeConversion.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The face as a font of its own, with name and CFF as the last two tables,
// the place a save gives them.
QByteArray WithNameAndCffLast(const QByteArray& file, int face)
{
    const ByteReader reader(file);
    // A collection lists the directory position of each face as a 32-bit number from byte 12 on,
    // so face 1 is looked up at byte 16. A single font has its directory at 0, and `face` plays no
    // part.
    const uint32_t start = reader.u32At(0) == MakeSfntTag("ttcf") ? reader.u32At(12 + 4 * size_t(face)) : 0;
    const uint16_t numTables = reader.u16At(start + 4);
    std::vector<FixtureTable> tables;
    std::vector<FixtureTable> last;
    std::vector<QByteArray> tags;
    tags.reserve(numTables); // the tables point at these tag bytes
    for (uint16_t i = 0; i < numTables; ++i) {
        // A directory record takes 16 bytes after the 12-byte header, with the table offset at +8
        // and the length at +12. The offset counts from the start of the whole file even in a
        // collection, so `start` is not added to it.
        const size_t record = start + 12 + 16 * size_t(i);
        const QByteArray tag = file.mid(qsizetype(record), 4);
        const QByteArray bytes = file.mid(qsizetype(reader.u32At(record + 8)), qsizetype(reader.u32At(record + 12)));
        tags.push_back(tag);
        FixtureTable table{tags.back().constData(), bytes};
        (tag == "name" || tag == "CFF " ? last : tables).push_back(table);
    }
    // Descending order puts name before CFF, since 'n' sorts above 'C'. SaveWithMovedGlyphs needs
    // this: it places CFF right after name, and WriteCFFTable cuts the file at that place, so a
    // table behind it would be lost.
    std::sort(last.begin(), last.end(), [](const FixtureTable& a, const FixtureTable& b) { return qstrcmp(a.tag, b.tag) > 0; });
    tables.insert(tables.end(), last.begin(), last.end());
    return BuildSfnt(tables);
}

// CFF offsets count from 1, hence the subtraction: offsets 1, 3, 4 put glyph 1 two bytes into the
// data with a length of 1. The span owns nothing, so `file` must outlive it, and `glyph` must have
// a following offset.
std::span<const uint8_t> CharString(const CKivrelDoc& doc, const QByteArray& file, int glyph)
{
    const auto& offsets = doc.m_CFF.charStringOffsets;
    return ByteReader(file).sub(doc.m_CFF.charStringDataStart + offsets[glyph] - 1, offsets[glyph + 1] - offsets[glyph]).data();
}

// Gives a reference, so a caller can move a table by assigning to its offset. The tag must be in
// the font, because the index goes into the array unchecked.
sfnt_TableDirectoryEntry& Entry(CKivrelDoc& doc, SfntTag tag) { return doc.m_sfnt.entries[size_t(doc.TableIndex(tag))]; }

// The two images are compared with each other by ExpectSavedFontSound; changedOutlines[i] belongs
// to the i-th glyph of the list that was moved, not to glyph i.
struct SavedFont {
    QByteArray source;
    QByteArray saved;
    std::vector<std::vector<CGlyphPoint>> changedOutlines; // as encoded
};

// Reads the font, moves the given glyphs by (10, 0), builds the CFF table and
// writes it (with the rebuilt name table) at the end of a copy of the file.
SavedFont SaveWithMovedGlyphs(const QByteArray& source, int fontKind, const std::vector<int>& moved)
{
    // The checks in here are EXPECT, not ASSERT, because a fatal gtest assertion can only stand in
    // a function that returns void. A failed step therefore does not stop the ones after it.
    SavedFont result;
    result.source = source;
    const ByteReader reader(source);
    CKivrelDoc doc;
    ReadFontTables(doc, source);
    const sfnt_TableDirectoryEntry* cff = doc.FindTable(SfntTag::CFF);
    EXPECT_EQ(doc.ReadCFFTable(reader, cff->offset, cff->length), 1);
    doc.AllocateGlyphRecords(doc.m_maxp.numGlyphs);
    doc.m_FontKind = fontKind;
    doc.ReadNameStrings();
    EXPECT_TRUE(doc.LoadCharStringsForSave(source));
    for (int glyph : moved) {
        CCharData& record = doc.m_CharData[size_t(glyph)];
        EXPECT_EQ(doc.ReadCharString(reader, uint16_t(glyph), record), 1);
        for (CGlyphPoint& p : record.m_Outline)
            p.x = int16_t(p.x + 10);
        record.m_bModified = 1;
    }
    EXPECT_TRUE(doc.PrepareNamesForSave());
    EXPECT_TRUE(doc.PrepareCFFForSave());
    // Collected after PrepareCFFForSave, so that the outlines are those the charstrings were made
    // from, and in the order of `moved`, which is how they are looked up later.
    for (int glyph : moved)
        result.changedOutlines.push_back(doc.m_CharData[size_t(glyph)].m_Outline);
    if (fontKind == FontKind::Latin)
        EXPECT_TRUE(doc.BuildNameKeyedCFFBlocks());
    else
        EXPECT_TRUE(doc.BuildCIDKeyedCFFBlocks(fontKind));

    result.saved = source;
    const sfnt_TableDirectoryEntry& name = Entry(doc, SfntTag::name);
    // The CFF table starts at the first multiple of four at or after the end of name: an end at
    // 121 gives 124, an end at 124 stays. The name entry has to be final by now, and the checksums
    // come last because they cover the bytes written before.
    Entry(doc, SfntTag::CFF).offset = (name.offset + name.length + 3) & ~3u;
    doc.WriteNameTable(result.saved);
    doc.WriteCFFTable(result.saved);
    doc.WriteChecksums(result.saved);
    EXPECT_TRUE(NothingShown());
    return result;
}

QString WriteTemp(const QTemporaryDir& folder, const QString& name, const QByteArray& bytes)
{
    const QString path = folder.filePath(name);
    // The file is flushed and closed when `out` goes out of scope, so its content is complete
    // before the path reaches another program.
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    out.write(bytes);
    return path;
}

// fontTools: the same glyph order as the source, every charstring (or every
// 97th of a big font) drawn, and the charstring width of the moved glyphs
// equal to their hmtx advance.
const char kFontToolsCheck[] = R"(
import sys
from fontTools.ttLib import TTFont
from fontTools.pens.recordingPen import RecordingPen
source, saved = TTFont(sys.argv[1]), TTFont(sys.argv[2])
moved = [int(g) for g in sys.argv[3:]]
order = saved.getGlyphOrder()
assert order == source.getGlyphOrder(), 'glyph order differs'
cff = saved['CFF '].cff
top = cff[cff.fontNames[0]]
step = 1 if len(order) < 20000 else 97
for gid in sorted(set(range(0, len(order), step)) | set(moved)):
    cs = top.CharStrings[order[gid]]
    cs.draw(RecordingPen())
    if gid in moved:
        assert cs.width == saved['hmtx'][order[gid]][0], (gid, cs.width, saved['hmtx'][order[gid]][0])
print('ok', cff.fontNames[0])
)";

std::vector<CGlyphPoint> Moved(std::vector<CGlyphPoint> outline, int dx)
{
    for (CGlyphPoint& p : outline)
        p.x = int16_t(p.x + dx);
    return outline;
}

// Returns void so that ASSERT can end it early: the later steps index arrays and dereference
// entries that the earlier ones have checked.
void ExpectSavedFontSound(const SavedFont& font, const std::vector<int>& moved)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString sourcePath = WriteTemp(folder, "source.otf", font.source);
    const QString savedPath = WriteTemp(folder, "saved.otf", font.saved);
    EXPECT_TRUE(Sanitizes(savedPath));

    // The script takes its arguments by position: source, saved, then the moved glyphs. A failed
    // assertion ends it before it prints "ok", which is what the check below looks for.
    QStringList args{sourcePath, savedPath};
    for (int glyph : moved)
        args << QString::number(glyph);
    EXPECT_TRUE(RunPython(kFontToolsCheck, args).startsWith("ok "));

    // Unchanged charstrings keep their bytes; the subroutines, font DICTs and
    // FDSelect come back as they were.
    CKivrelDoc before, after;
    ReadFontTables(before, font.source);
    ReadFontTables(after, font.saved);
    const auto* cffBefore = before.FindTable(SfntTag::CFF);
    const auto* cffAfter = after.FindTable(SfntTag::CFF);
    ASSERT_EQ(before.ReadCFFTable(ByteReader(font.source), cffBefore->offset, cffBefore->length), 1);
    ASSERT_EQ(after.ReadCFFTable(ByteReader(font.saved), cffAfter->offset, cffAfter->length), 1);
    EXPECT_EQ(after.m_CFF.globalSubrs, before.m_CFF.globalSubrs);
    EXPECT_EQ(after.m_CFF.localSubrs, before.m_CFF.localSubrs);
    ASSERT_EQ(after.m_CFF.fdArray.size(), before.m_CFF.fdArray.size());
    for (size_t fd = 0; fd < after.m_CFF.fdArray.size(); ++fd)
        EXPECT_EQ(after.m_CFF.fdArray[fd].subrs, before.m_CFF.fdArray[fd].subrs) << "FD " << fd;
    // With a single font DICT there is no choice for FDSelect to record, so the ranges are
    // compared only when there are several.
    if (before.m_CFF.fdArray.size() > 1)
        EXPECT_EQ(after.m_CFF.fdSelect, before.m_CFF.fdSelect);
    const int numGlyphs = int(before.m_CFF.charStringOffsets.size()) - 1;
    ASSERT_EQ(int(after.m_CFF.charStringOffsets.size()) - 1, numGlyphs);
    // Differences are counted and checked once after the loop, so a broken build of a large font
    // gives one failure and not tens of thousands. The four-iterator std::equal also counts a
    // charstring whose length changed.
    int differing = 0;
    for (int glyph = 0; glyph < numGlyphs; ++glyph) {
        if (std::find(moved.begin(), moved.end(), glyph) != moved.end())
            continue;
        const auto a = CharString(before, font.source, glyph);
        const auto b = CharString(after, font.saved, glyph);
        differing += !std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
    EXPECT_EQ(differing, 0);

    // FreeType draws the moved glyphs moved and every other glyph as before.
    FreeTypeOutlineFace ftBefore(font.source), ftAfter(font.saved);
    ASSERT_TRUE(ftBefore.IsOpen() && ftAfter.IsOpen());
    ASSERT_EQ(ftAfter.NumGlyphs(), numGlyphs);
    std::vector<CGlyphPoint> a, b;
    int redrawn = 0;
    for (int glyph = 0; glyph < numGlyphs; ++glyph) {
        ASSERT_TRUE(ftAfter.Outline(glyph, b)) << glyph;
        const auto at = std::find(moved.begin(), moved.end(), glyph);
        if (at != moved.end()) {
            // Two comparisons are needed. The first shows that the file holds the outline that was
            // encoded; the second, moved back by 10, ties it to the source, so an outline already
            // wrong before encoding is noticed too. For `moved` {2, 5}, glyph 5 is compared with
            // changedOutlines[1].
            ASSERT_TRUE(ftBefore.Outline(glyph, a));
            EXPECT_EQ(NormalisedOutline(b), NormalisedOutline(font.changedOutlines[size_t(at - moved.begin())]));
            EXPECT_EQ(NormalisedOutline(Moved(b, -10)), NormalisedOutline(a)) << "glyph " << glyph;
            continue;
        }
        // Compared point by point without normalising, since an untouched charstring must be drawn
        // exactly as before.
        ASSERT_TRUE(ftBefore.Outline(glyph, a));
        redrawn += a != b;
    }
    EXPECT_EQ(redrawn, 0);
}

// One font to rebuild. `face` matters for collections only, `fontKind` decides between the
// name-keyed and the CID-keyed builder, and an empty `moved` rebuilds the table with no glyph
// changed.
struct BuildCase {
    const char* font;
    int face;
    int fontKind;
    std::vector<int> moved;
};

class CffBuiltOnSave : public ::testing::TestWithParam<BuildCase> {};

TEST_P(CffBuiltOnSave, KeepsEveryOtherGlyphAndMovesTheChangedOnes)
{
    const BuildCase& c = GetParam();
    const QString path = QString(c.font).startsWith('/') ? QString(c.font) : FixturePath(c.font);
    const QByteArray file = ReadWholeFile(path);
    ASSERT_FALSE(file.isEmpty()) << path.toStdString();
    const QByteArray source = WithNameAndCffLast(file, c.face);
    ExpectSavedFontSound(SaveWithMovedGlyphs(source, c.fontKind, c.moved), c.moved);
}

// Among the cases, 65534 is the last glyph of a 65,535-glyph face, and the second subrs.otf entry
// moves nothing, so there every charstring must keep its bytes.
INSTANTIATE_TEST_SUITE_P(
    Fonts, CffBuiltOnSave,
    ::testing::Values(BuildCase{"aj1-small.otf", 0, FontKind::Japanese, {2, 34, 842, 8721, 15982}},
                      // Glyphs 1 and 5 call local and global subroutines of
                      // other font DICTs than glyph 2's.
                      BuildCase{"subrs.otf", 0, FontKind::Identity, {2, 5}},
                      BuildCase{"latin-253.otf", 0, FontKind::Latin, {34, 66, 250}},
                      BuildCase{"latin-256.otf", 0, FontKind::Latin, {34, 255}},
                      BuildCase{"kana.otf", 0, FontKind::Kana, {5, 100}},
                      BuildCase{kNotoCjk, 0, FontKind::Japanese, {1, 1200, 20000, 65534}},
                      BuildCase{"subrs.otf", 0, FontKind::Identity, {}}),
    [](const ::testing::TestParamInfo<BuildCase>& info) {
        // gtest accepts only letters, digits and underscores in these names and wants them unique:
        // "latin-253.otf" becomes "latin_253", and the suffix keeps the two subrs.otf cases apart.
        QString name = QString(info.param.font).section('/', -1).section('.', 0, 0);
        name.replace('-', '_');
        return (name + (info.param.moved.empty() ? "_unchanged" : "")).toStdString();
    });

TEST(CffBlocks, CharsetsFollowTheFontKind)
{
    // A range is a first string id and the number of glyphs after it, and glyph 0 is not listed.
    // So e3 stands for 228 glyphs and 17 for 24, which with glyph 0 makes 253; in the 256-glyph
    // form the second range has 27.
    const QByteArray latin253 = QByteArray::fromHex("01" "0001e3" "018717");
    const QByteArray latin256 = QByteArray::fromHex("01" "0001e3" "018a1a");
    EXPECT_EQ(LatinCharset(253), latin253);
    EXPECT_EQ(LatinCharset(256), latin256);
    // Fewer glyphs than the templates: only the glyphs the font has are named.
    EXPECT_EQ(LatinCharset(20), QByteArray::fromHex("01" "0001" "12"));
    EXPECT_EQ(LatinCharset(229), QByteArray::fromHex("01" "0001" "e3"));
    EXPECT_EQ(LatinCharset(240), QByteArray::fromHex("01" "0001e3" "01870a"));
    // A font with glyph 0 alone has nothing to name, which leaves just the format byte.
    EXPECT_EQ(LatinCharset(1), QByteArray::fromHex("01"));
    EXPECT_EQ(KanaCharset().size(), 34);
    // Format 2 has a two-byte count, so one range is enough: 3e6d is 15981 further glyphs after
    // the first, 15983 with glyph 0.
    EXPECT_EQ(IdentityCharset(15983), QByteArray::fromHex("02" "0001" "3e6d"));
    EXPECT_EQ(SingleCharCharset(), QByteArray::fromHex("00" "0001" "0187"));
}

TEST(CffBlocks, HoldManyStringsAndALongFontName)
{
    // Beyond 255 strings, 2,000 bytes of strings and a 254-byte name, where
    // fixed buffers and one-byte offsets would end.
    CffBuildSource source;
    source.cidKeyed = true;
    source.fontName = QByteArray(300, 'N');
    for (int i = 0; i < 300; ++i)
        source.strings.push_back(QByteArray(20, char('a' + i % 26)));
    // String ids below 391 are the standard strings, so 391, 392 and 393 mean the first three
    // entries of source.strings. The last is the FontName of the single font DICT, read back at
    // the end.
    source.top.ROSRegistry = 391;
    source.top.ROSOrdering = 392;
    // The source holds pointers to this and to `offsets`, so both must live until BuildCffBlocks
    // has run.
    const CFF_Subr none;
    source.globalSubrs = &none;
    source.privates.push_back({CFF_PrivateDICT(), &none, 393});
    source.charset = IdentityCharset(1);
    source.fdSelect = BuildFDSelect({}, 1, 1);
    // One charstring of one byte. The blocks end where the charstring data begins, so the endchar
    // appended after them is that byte.
    const std::vector<uint32_t> offsets{1, 2};
    source.charStringOffsets = &offsets;

    QByteArray table;
    for (const QByteArray& block : BuildCffBlocks(source))
        table += block;
    table += char(14); // endchar
    CffTable cff;
    ASSERT_TRUE(ReadCffTable(ByteReader(table), 0, uint64_t(table.size()), cff));
    EXPECT_EQ(cff.fontName, source.fontName);
    ASSERT_EQ(cff.strings.GetSize(), 300);
    EXPECT_EQ(cff.strings.ElementAt(299), source.strings[299]);
    EXPECT_EQ(cff.charStringOffsets, offsets);
    ASSERT_EQ(cff.fdArray.size(), 1u);
    EXPECT_EQ(cff.fdArray[0].fontDict.FontName, 393);
}

TEST(CffBlocks, TableIsCutAtItsOffsetAndPaddedToFourBytes)
{
    CKivrelDoc doc;
    doc.m_sfnt.numTables = 1;
    // The entry says offset 8 and length 9, the size of "abcd" and "efghi" together. The image is
    // cut after "12345678", grows to 17 bytes and is padded with three zeros to 20.
    doc.m_sfnt.entries[0] = {MakeSfntTag("CFF "), 0, 8, 9};
    doc.m_sfnt.tableIndex[size_t(SfntTag::CFF)] = 0;
    doc.m_CFFBlocks[kCffHeader] = "abcd";
    doc.m_CharStringsData = "efghi";
    QByteArray image = "12345678old table";
    doc.WriteCFFTable(image);
    // The size is given because the literal holds zero bytes, at which a QByteArray made from the
    // bare pointer would end.
    EXPECT_EQ(image, QByteArray("12345678abcdefghi\0\0\0", 20));
    EXPECT_TRUE(doc.m_CFFBlocks[kCffHeader].isEmpty());
    EXPECT_TRUE(doc.m_CharStringsData.isEmpty());
}

TEST(CffBlocks, MergedCharStringsTakeTheNewBytesAndKeepEveryOtherGlyphs)
{
    // Glyphs "aa", "b", "ccc", "d".
    const QByteArray data = "aabcccd";
    // Offsets count from 1 and have one entry more than there are glyphs. In the third case "b"
    // becomes empty and "d" grows to three bytes, so glyph 1 starts and ends at 3 and the total
    // ends at 9.
    const std::vector<uint32_t> offsets{1, 3, 4, 7, 8};
    const struct {
        const char* name;
        CharStringReplacements replacements;
        QByteArray merged;
        std::vector<uint32_t> offsets;
    } cases[] = {
        {"none", {}, "aabcccd", {1, 3, 4, 7, 8}},
        {"first glyph", {{0, "X"}}, "Xbcccd", {1, 2, 3, 6, 7}},
        {"emptied and grown, last glyph", {{1, ""}, {3, "YYY"}}, "aacccYYY", {1, 3, 3, 6, 9}},
        {"every glyph", {{0, "1"}, {1, "2"}, {2, "3"}, {3, "4"}}, "1234", {1, 2, 3, 4, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MergedCharStringOffsets(offsets, c.replacements), c.offsets);
        // The text already in `out` must stay, as the merged data is appended to it.
        QByteArray out = "head";
        AppendMergedCharStrings(out, data, offsets, c.replacements);
        EXPECT_EQ(out, "head" + c.merged);
    }
}

TEST(CffBlocks, MonospacedFontsAreMarkedFixedPitch)
{
    // The document has no font read into it: PrepareCFFForSave alone must carry the flag into the
    // Top DICT, before blocks are built from it.
    CKivrelDoc doc;
    doc.m_bMonospaced = true;
    ASSERT_TRUE(doc.PrepareCFFForSave());
    EXPECT_EQ(doc.m_CFF.topDict.isFixedPitch, 1);
}

} // namespace
