// Font DICTs' local subroutines left in the font file by the open: checked as
// if read, read where they lie when a glyph of their DICT is decoded, and
// taken from the save base before anything is written.

#include "common/TestSupport.h"
#include "formats/CffBuilder.h"
#include "formats/CffIndex.h"
#include "formats/CffReader.h"
#include "model/CffTestFont.h"
#include "model/KivrelDoc.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

const QString kNotoCjkSubrs = QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");

// subrs.otf: glyph 1 (U+3042, the first shown) in font DICT 0, glyphs 2 and 5
// in DICT 1, glyphs 3, 6 and 7 in DICT 2, each DICT with subroutines of its own.
constexpr uint16_t kOtherDictGlyphs[] = {2, 3, 5, 6, 7};

using Bytes = std::vector<uint8_t>;

struct IndexCase {
    const char* name;
    Bytes bytes;
    bool damaged;
};

// What ReadCffIndexHeader makes of an INDEX: count, data length and the
// position after it, or nothing when it throws.
struct IndexReading {
    size_t count = 0;
    size_t dataLength = 0;
    size_t end = 0;
    bool operator==(const IndexReading&) const = default;
};

template <typename Read>
std::optional<IndexReading> Reading(const Bytes& bytes, Read read)
{
    ByteReader reader{std::span<const uint8_t>(bytes)};
    try {
        IndexReading result = read(reader);
        result.end = reader.pos();
        return result;
    } catch (const ByteReadError&) {
        return std::nullopt;
    }
}

TEST(CffIndexExtent, SkippingAnIndexChecksItAsReadingItDoes)
{
    const IndexCase cases[] = {
        {"empty", {0, 0, 0xEE}, false},
        {"one-byte offsets", {0, 2, 1, 1, 3, 4, 0xA, 0xB, 0xC, 0xEE}, false},
        {"three-byte offsets", {0, 2, 3, 0, 0, 1, 0, 0, 3, 0, 0, 4, 0xA, 0xB, 0xC}, false},
        {"offset size 0", {0, 1, 0, 1, 2, 0xA}, true},
        {"offset size 5", {0, 1, 5, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2, 0xA}, true},
        {"first offset 0", {0, 1, 1, 0, 2, 0xA, 0xB}, true},
        {"descending offset", {0, 2, 1, 1, 3, 2, 0xA, 0xB}, true},
        {"three-byte offset descending", {0, 3, 3, 0, 0, 1, 0, 0, 3, 0, 0, 2, 0, 0, 4, 0xA, 0xB, 0xC}, true},
        {"last three-byte offset descending", {0, 2, 3, 0, 0, 1, 0, 0, 3, 0, 0, 2, 0xA, 0xB}, true},
        {"offsets cut short", {0, 3, 1, 1, 2}, true},
        {"data cut short", {0, 1, 1, 1, 9, 0xA}, true},
    };
    for (const IndexCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = Reading(c.bytes, [](ByteReader& reader) {
            const CffIndexHeader index = ReadCffIndexHeader(reader);
            return IndexReading{index.Count(), index.DataLength(), 0};
        });
        const auto skipped = Reading(c.bytes, [](ByteReader& reader) {
            const CffIndexExtent extent = SkipCffIndex(reader);
            return IndexReading{extent.count, extent.dataLength, 0};
        });
        EXPECT_EQ(read.has_value(), !c.damaged);
        EXPECT_EQ(skipped, read);
    }
}

TEST(DeferredFontDictSubrs, AreReadLaterExactlyAsTheyWouldHaveBeenAtOnce)
{
    const auto font = LoadCffTestFont(kNotoCjkSubrs, 0);
    ASSERT_TRUE(font);
    CffTable whole, deferred;
    ASSERT_TRUE(ReadCffTable(font->file(), font->cffOffset, font->cffLength, whole));
    ASSERT_TRUE(ReadCffTable(font->file(), font->cffOffset, font->cffLength, deferred, true));
    ASSERT_EQ(deferred.fdArray.size(), whole.fdArray.size());
    EXPECT_EQ(deferred.globalSubrs, whole.globalSubrs);
    for (size_t fd = 0; fd < whole.fdArray.size(); ++fd) {
        SCOPED_TRACE(fd);
        CFF_Subr& subrs = deferred.fdArray[fd].subrs;
        EXPECT_EQ(subrs.Count(), whole.fdArray[fd].subrs.Count());
        EXPECT_EQ(subrs.Deferred(), subrs.Count() > 0);
        EXPECT_TRUE(subrs.data.empty());
        ReadDeferredSubrs(font->file(), subrs);
        EXPECT_FALSE(subrs.Deferred());
        EXPECT_EQ(subrs, whole.fdArray[fd].subrs);
    }
}

TEST(DeferredFontDictSubrs, AFileThatNoLongerHoldsThemIsAReadErrorAndNothingIsWritten)
{
    const auto font = LoadCffTestFont(kNotoCjkSubrs, 0);
    ASSERT_TRUE(font);
    CffTable deferred;
    ASSERT_TRUE(ReadCffTable(font->file(), font->cffOffset, font->cffLength, deferred, true));
    CFF_Subr& ideographs = deferred.fdArray[12].subrs;
    ASSERT_TRUE(ideographs.Deferred());
    // Offsets without their bytes would break every glyph calling them.
    EXPECT_THROW(BuildSubrIndex(&ideographs), std::logic_error);

    const QByteArray blank(font->bytes.size(), '\0');
    EXPECT_THROW(ReadDeferredSubrs(ByteReader(blank), ideographs), ByteReadError);
    EXPECT_THROW(ViewDeferredSubrs(ByteReader(blank), ideographs), ByteReadError);
    EXPECT_TRUE(ideographs.Deferred());
}

class FontDictSubrsInDocument : public RecordedMessagesTest {
protected:
    // A copy of subrs.otf in a private folder, which the tests may overwrite.
    QString Copy()
    {
        const QString path = m_dir.filePath(QStringLiteral("subrs.otf"));
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(FixturePath("subrs.otf"), path));
        return path;
    }
    static bool Open(CKivrelDoc& doc, const QString& path)
    {
        doc.m_LoadContext.byAutomation = true;
        return doc.LoadFontFile(path);
    }
    // The glyph's outline with the whole CFF table read at once.
    static std::vector<CGlyphPoint> ReadAtOnce(const QString& path, uint16_t glyph)
    {
        const auto font = LoadCffTestFont(path);
        CKivrelDoc doc;
        if (!font || doc.ReadCFFTable(font->file(), font->cffOffset, font->cffLength) != 1)
            return {};
        CCharData record;
        doc.ReadCharString(font->file(), glyph, record);
        return record.m_Outline;
    }
    static const CFF_Subr& SubrsOf(const CKivrelDoc& doc, uint16_t glyph)
    {
        return CffPrivateOwner(doc.m_CFF, size_t(doc.GetFDIndex(glyph))).subrs;
    }
    QTemporaryDir m_dir;
};

TEST_F(FontDictSubrsInDocument, StayInTheFileWhileEveryGlyphLoadsAsReadAtOnce)
{
    const QString path = Copy();
    CKivrelDoc doc;
    ASSERT_TRUE(Open(doc, path));
    ASSERT_EQ(doc.m_CurrentGlyph, 1);
    EXPECT_FALSE(doc.m_CharData[1].m_Outline.empty());
    EXPECT_TRUE(SubrsOf(doc, 1).Deferred());

    for (const uint16_t glyph : kOtherDictGlyphs) {
        SCOPED_TRACE(glyph);
        ASSERT_TRUE(doc.LoadGlyph(glyph));
        EXPECT_TRUE(SubrsOf(doc, glyph).Deferred());
        const std::vector<CGlyphPoint> expected = ReadAtOnce(path, glyph);
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(NormalisedOutline(doc.m_CharData[glyph].m_Outline), NormalisedOutline(expected));
    }
    EXPECT_TRUE(NothingShown());
}

// The file check hands over charstring bytes without their file: the
// subroutines still come from the document's own font file.
TEST_F(FontDictSubrsInDocument, BytesDecodedWithoutTheirFileStillFindTheSubroutines)
{
    const QString path = Copy();
    CKivrelDoc doc;
    ASSERT_TRUE(Open(doc, path));
    const auto font = LoadCffTestFont(path);
    ASSERT_TRUE(font);
    for (const uint16_t glyph : {uint16_t(3), uint16_t(5)}) {
        SCOPED_TRACE(glyph);
        ASSERT_TRUE(SubrsOf(doc, glyph).Deferred());
        uint64_t start = 0, length = 0;
        ASSERT_TRUE(doc.GetCharStringRange(font->file(), glyph, start, length));
        const auto bytes = font->file().sub(start, length).data();
        CCharData record;
        ASSERT_EQ(doc.DecodeCharString(bytes, glyph, record), 1);
        EXPECT_EQ(NormalisedOutline(record.m_Outline), NormalisedOutline(ReadAtOnce(path, glyph)));
    }
}

// Saved over its own file while two DICTs' subroutines are still in it: the
// saved font holds them unchanged, and the glyphs calling them come out as
// they went in.
TEST_F(FontDictSubrsInDocument, SavingOverTheOwnFileKeepsSubroutinesNotYetRead)
{
    const QString path = Copy();
    const auto before = LoadCffTestFont(path);
    ASSERT_TRUE(before);
    CKivrelDoc doc;
    ASSERT_TRUE(Open(doc, path));
    doc.m_bEditable = true;
    CCharData& first = doc.m_CharData[1];
    for (CGlyphPoint& point : first.m_Outline)
        point.x = int16_t(point.x + 10);
    first.m_bModified = 1;
    doc.SetModifiedFlag(true);
    ASSERT_TRUE(doc.WriteFontFile(path));
    EXPECT_TRUE(NothingShown());

    CKivrelDoc original, saved;
    ASSERT_EQ(original.ReadCFFTable(before->file(), before->cffOffset, before->cffLength), 1);
    const auto after = LoadCffTestFont(path);
    ASSERT_TRUE(after);
    ASSERT_EQ(saved.ReadCFFTable(after->file(), after->cffOffset, after->cffLength), 1);
    ASSERT_EQ(saved.m_CFF.fdArray.size(), original.m_CFF.fdArray.size());
    for (size_t fd = 0; fd < original.m_CFF.fdArray.size(); ++fd)
        EXPECT_EQ(saved.m_CFF.fdArray[fd].subrs, original.m_CFF.fdArray[fd].subrs) << "FD " << fd;

    for (const uint16_t glyph : kOtherDictGlyphs) {
        SCOPED_TRACE(glyph);
        ASSERT_TRUE(doc.LoadGlyph(glyph));
        const std::vector<CGlyphPoint> expected = ReadAtOnce(path, glyph);
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(NormalisedOutline(doc.m_CharData[glyph].m_Outline), NormalisedOutline(expected));
    }
}

} // namespace
