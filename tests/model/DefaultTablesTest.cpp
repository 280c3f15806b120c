// A font built from nothing with the default hhea, OS/2 and post tables.

#include "formats/SfntImage.h"
#include "model/SfntFixtures.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>

namespace {

// Gives the document a directory of these tags, in this order, with lengths
// still to be filled.
void SetDirectory(CKivrelDoc& doc, const std::vector<const char*>& tags)
{
    // Starting from a fresh directory drops earlier entries and table positions.
    doc.m_sfnt = SfntDirectory();
    doc.m_sfnt.sfntVersion = MakeSfntTag("OTTO");
    doc.m_sfnt.numTables = uint16_t(tags.size());
    for (size_t i = 0; i < tags.size(); ++i) {
        // Packs the four characters with the first in the highest byte, so "OS/2" becomes
        // 0x4F532F32. The uint8_t casts keep a negative char from spreading its sign bits over the
        // others.
        const uint32_t tag = (uint32_t(uint8_t(tags[i][0])) << 24) | (uint32_t(uint8_t(tags[i][1])) << 16)
            | (uint32_t(uint8_t(tags[i][2])) << 8) | uint8_t(tags[i][3]);
        doc.m_sfnt.entries[i].tag = tag;
        // A tag with no known position still keeps its entry, but gets no slot in tableIndex.
        if (const int known = KnownTagPosition(tag); known >= 0)
            doc.m_sfnt.tableIndex[size_t(known)] = int(i);
    }
}

// Places the tables one after the other, 4-byte aligned, after the directory.
void LayOut(CKivrelDoc& doc)
{
    // Lengths must be final before this runs, as each offset depends on those before it. Three
    // tables start at 12 + 48 = 60; lengths of 96 and 36 then put the next two at 156 and 192. A
    // length of 6 takes up 8 bytes.
    uint32_t offset = uint32_t(12 + 16 * doc.m_sfnt.numTables);
    for (int i = 0; i < doc.m_sfnt.numTables; ++i) {
        doc.m_sfnt.entries[size_t(i)].offset = offset;
        offset += (doc.m_sfnt.entries[size_t(i)].length + 3) & ~3u;
    }
}

// The tag must be one that SetDirectory was given, because the index is used unchecked.
sfnt_TableDirectoryEntry& DirectoryEntry(CKivrelDoc& doc, SfntTag tag)
{
    return doc.m_sfnt.entries[size_t(doc.TableIndex(tag))];
}

TEST(DefaultTables, HaveTheirFixedSizesAndFollowTheGlyphCount)
{
    CKivrelDoc doc;
    // The directory and glyph count come first: the SetDefault calls fill in the entries' lengths,
    // which LayOut needs, and hhea takes its metric count from numGlyphs.
    SetDirectory(doc, {"OS/2", "hhea", "post"});
    doc.m_maxp.numGlyphs = 3;
    doc.SetDefaultHheaTable();
    doc.SetDefaultOS2Table();
    doc.SetDefaultPostTable();
    EXPECT_EQ(doc.m_hhea.numberOfHMetrics, 3);
    LayOut(doc);

    QByteArray image;
    doc.WriteHheaTable(image);
    doc.WriteOS2Table(image);
    doc.WritePostTable(image);
    EXPECT_EQ(image.size(), 12 + 16 * 3 + 96 + 36 + 32);
    const QByteArray file = image;
    CKivrelDoc reread;
    // The image has no directory written into its first 60 bytes, so the second document borrows
    // the first one's to find the tables.
    reread.m_sfnt = doc.m_sfnt;
    reread.ReadHheaTable(ByteReader(file));
    reread.ReadOS2Table(ByteReader(file));
    EXPECT_EQ(reread.m_hhea.ascender, 880);
    EXPECT_EQ(reread.m_OS2.achVendID, (std::array<uint8_t, 4> {'Q', 'N', 'D', 'L'}));
    EXPECT_EQ(reread.m_OS2.ulUnicodeRange2, 0x68C7FEFFu);
    EXPECT_EQ(reread.m_Descent, 120);
}

TEST(DefaultTables, FontAssembledAroundARealCffPassesTheSanitizer)
{
    const QByteArray source = ReadWholeFile(QString::fromLatin1(kUrwRoman));
    ASSERT_FALSE(source.isEmpty());
    CKivrelDoc urw;
    ReadFontTables(urw, source);
    auto sourceTable = [&](SfntTag tag) {
        const sfnt_TableDirectoryEntry* entry = urw.FindTable(tag);
        return source.mid(entry->offset, entry->length);
    };

    CKivrelDoc doc;
    // Tags stand in ascending byte order, capitals before small letters, as an sfnt directory
    // requires for binary search.
    SetDirectory(doc, {"CFF ", "OS/2", "cmap", "head", "hhea", "hmtx", "maxp", "name", "post"});
    doc.m_maxp.version = 0x00005000;
    doc.m_maxp.numGlyphs = urw.m_maxp.numGlyphs;
    doc.SetDefaultHheaTable();
    doc.SetDefaultOS2Table();
    doc.SetDefaultPostTable();
    doc.m_head = urw.m_head;
    doc.m_name = urw.m_name;
    // One full metric per glyph matches the count SetDefaultHheaTable took from numGlyphs, and
    // makes hmtx four bytes per glyph.
    for (uint16_t glyph = 0; glyph < doc.m_maxp.numGlyphs; ++glyph)
        doc.m_hmtx.hMetrics.push_back({urw.GetAdvanceWidth(glyph), 0});

    const std::map<SfntTag, QByteArray> copied = {{SfntTag::CFF, sourceTable(SfntTag::CFF)},
        {SfntTag::cmap, sourceTable(SfntTag::cmap)}};
    for (const auto& [tag, bytes] : copied)
        DirectoryEntry(doc, tag).length = uint32_t(bytes.size());
    DirectoryEntry(doc, SfntTag::head).length = HeadTable::kSize;
    DirectoryEntry(doc, SfntTag::hmtx).length = uint32_t(4 * doc.m_hmtx.hMetrics.size());
    // A version 0.5 maxp holds just the four-byte version and the two-byte glyph count.
    DirectoryEntry(doc, SfntTag::maxp).length = 6;
    DirectoryEntry(doc, SfntTag::name).length = urw.FindTable(SfntTag::name)->length;
    // For nine tables the largest power of two not above the count is 8 = 2^3, giving a range of
    // 128, a selector of 3 and a shift of 144 - 128 = 16.
    doc.m_sfnt.searchRange = 8 * 16;
    doc.m_sfnt.entrySelector = 3;
    doc.m_sfnt.rangeShift = 9 * 16 - 8 * 16;
    LayOut(doc);

    QByteArray image;
    doc.WriteOffsetTable(image, false);
    doc.WriteTableDirectory(image, false);
    for (const auto& [tag, bytes] : copied)
        WriteBytesAt(image, DirectoryEntry(doc, tag).offset, bytes);
    WriteFontTables(doc, image);
    doc.WriteMaxpTable(image);
    // Checksums come after the table writes because they cover the finished bytes. Zero padding
    // added afterwards leaves the sums alone, since a short last word counts as filled with zeros.
    doc.WriteChecksums(image);
    image.resize((image.size() + 3) & ~qsizetype(3), '\0');

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("generated.otf"));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(image);
    out.close();

    EXPECT_TRUE(Sanitizes(path));

    // The checksums agree with an independent reader too.
    CKivrelDoc reread;
    ReadFontTables(reread, image);
    EXPECT_EQ(reread.ReportChecksums(ByteReader(image)).size(), 1);
    // With checkChecksums=2 fontTools raises on a mismatch instead of logging it, so the expected
    // line would not be printed.
    EXPECT_EQ(RunPython(QStringLiteral(R"(
import sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1], checkChecksums=2)
print(f['hhea'].numberOfHMetrics == f['maxp'].numGlyphs, len(f.reader['OS/2']), len(f.reader['post']))
)"), {path}), QStringLiteral("True 96 32"));
}

} // namespace
