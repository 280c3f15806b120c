// The glyph transfer of the batch copy on the generated Adobe-Japan1 font
// and a TrueType font: variation sequences, scaling between ems, empty
// glyphs, kerning pairs across glyph orders, vertical forms and the CID kind.

#include "common/TestSupport.h"
#include "exchange/GlyphTransfer.h"
#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"

#include <QFile>

#include <map>
#include <memory>

namespace {

const QString kIpaexGothic = QStringLiteral("/usr/share/fonts/opentype/ipaexfont-gothic/ipaexg.ttf");

// The raw bytes stay beside the parsed document because CGlyphTransfer is given both for its
// source.
struct LoadedFont {
    QByteArray bytes;
    CKivrelDoc doc;
};

// Returns null when the document cannot be read from the bytes, so a test that loads its own font
// asserts the pointer before using it.
std::unique_ptr<LoadedFont> Load(const QString& path)
{
    auto font = std::make_unique<LoadedFont>();
    font->bytes = ReadWholeFile(path);
    if (!font->doc.ReadFontFile(font->bytes, path))
        return nullptr;
    return font;
}

std::unique_ptr<LoadedFont> LoadSmall()
{
    return Load(FixturePath(QStringLiteral("aj1-small.otf")));
}

constexpr uint16_t kIdeographic = 7652; // U+845B E0101 in the small font
constexpr uint16_t kComma = 634;        // U+3001
// The vertical form that m_vert pairs with kComma. In the small font glyph indexes equal CIDs, so
// these constants serve as either.
constexpr uint16_t kVerticalComma = 7887;

class GlyphTransferTest : public RecordedMessagesTest {
protected:
    // Source and destination are two separate loads of one font. Each test then changes one side
    // or replaces it, so a difference in the result comes from that change.
    void SetUp() override
    {
        RecordedMessagesTest::SetUp();
        source = LoadSmall();
        destination = LoadSmall();
        ASSERT_TRUE(source && destination);
    }
    // Builds a new transfer from the fonts held at that moment, so a test replaces source or
    // destination first. Tests that read PairsLeftOut() keep the object in a local, since the next
    // call here returns another one.
    CGlyphTransfer Transfer(BatchFilterSettings filter = {})
    {
        return CGlyphTransfer(source->doc, source->bytes, destination->doc, filter);
    }
    // Indexes come out ascending, and a glyph written twice is listed once, so expected lists must
    // be in rising order too.
    std::vector<uint16_t> ModifiedGlyphs() const
    {
        std::vector<uint16_t> glyphs;
        for (size_t g = 0; g < destination->doc.m_CharData.size(); ++g)
            if (destination->doc.m_CharData[g].m_bModified)
                glyphs.push_back(uint16_t(g));
        return glyphs;
    }
    std::unique_ptr<LoadedFont> source;
    std::unique_ptr<LoadedFont> destination;
};

TEST_F(GlyphTransferTest, ASequenceWithADefaultEntryStandsForThePlainCode)
{
    EXPECT_EQ(Transfer().SelectorsToCopy(0x845B, 0x845B, CodeKind::Unicode),
              (std::vector<uint32_t>{0xE0100, 0xE0101}));
    // Clearing the default flag in the source alone gives E0100 an entry of its own there. It no
    // longer stands for the plain code, so selector 0 joins the list, at its end.
    for (CUnicodeIVS& base : source->doc.m_UnicodeIVS)
        for (CIVSVariationSelectorInfo& s : base.selectors)
            if (base.base == 0x845B && s.selector == 0xE0100)
                s.isDefault = 0;
    EXPECT_EQ(Transfer().SelectorsToCopy(0x845B, 0x845B, CodeKind::Unicode),
              (std::vector<uint32_t>{0xE0100, 0xE0101, 0}));

    // The destination still has E0100 as a default entry, so that sequence and the plain code both
    // land on this glyph. Three selectors therefore modify just two glyphs.
    const uint16_t plain = destination->doc.GetGlyphIndex(0x845B, 0, CodeKind::Unicode, 0);
    EXPECT_EQ(Transfer().CopyGlyph(0x845B, 0x845B, CodeKind::Unicode, true, false, false), TransferResult::Copied);
    EXPECT_EQ(ModifiedGlyphs(), (std::vector<uint16_t>{plain, kIdeographic}));
    EXPECT_TRUE(NothingShown());
}

TEST_F(GlyphTransferTest, ValuesScaleFrom1000To2048RoundedAwayFromZeroOriginsOfFormsTruncated)
{
    CKivrelDoc& src = source->doc;
    CKivrelDoc& dst = destination->doc;
    // The factor is 2048 / 1000 = 2.048. It is set before the transfer is built, so the test does
    // not depend on when the transfer reads it.
    dst.m_head.unitsPerEm = 2048;
    src.m_Ascent = 886;
    src.SetVertOriginY(kVerticalComma, 886);
    src.SetPalt({kComma, -13, -500});
    // Glyph 34 is A in both fonts, and 500 * 2.048 is exactly 1024.
    src.SetAdvanceWidth(34, 500);

    CGlyphTransfer transfer = Transfer();
    ASSERT_EQ(transfer.CopyGlyph(0x41, 0x41, CodeKind::Unicode, true, true, false), TransferResult::Copied);
    EXPECT_EQ(dst.GetAdvanceWidth(34), 1024);
    ASSERT_EQ(transfer.CopyGlyph(0x3001, 0x3001, CodeKind::Unicode, true, true, false), TransferResult::Copied);
    GPOS_palt palt;
    ASSERT_TRUE(dst.GetPalt(kComma, palt));
    // -13 * 2.048 = -26.624, which truncation would turn into -26.
    EXPECT_EQ(palt.placement, -27);
    EXPECT_EQ(palt.advance, -1024);
    // 886 * 2.048 = 1814.528. The plain glyph's origin is rounded to 1815, while the vertical form
    // and the sequence glyph below have theirs cut to 1814.
    EXPECT_EQ(dst.m_CharData[kComma].m_VertOriginY, 1815);
    EXPECT_EQ(dst.m_CharData[kVerticalComma].m_VertOriginY, 1814);
    ASSERT_EQ(transfer.CopySequenceGlyph(0x845B, 0xE0101, 0x845B, 0xE0101, false), TransferResult::Copied);
    EXPECT_EQ(dst.m_CharData[kIdeographic].m_VertOriginY, 1814);

    // The outline itself is the source's times 2.048.
    const auto& from = src.m_CharData[kComma].m_Outline;
    const auto& to = dst.m_CharData[kComma].m_Outline;
    // Must stop the test on a mismatch, because the loop indexes both outlines by the source's
    // size.
    ASSERT_EQ(from.size(), to.size());
    for (size_t i = 0; i < from.size(); ++i) {
        EXPECT_EQ(to[i].x, int(std::round(from[i].x * 2.048)));
        EXPECT_EQ(to[i].y, int(std::round(from[i].y * 2.048)));
    }
}

TEST_F(GlyphTransferTest, AnEmptySourceGlyphLeavesTheDestinationAlone)
{
    // An empty glyph is tried by character and by CID. Both report Nothing, and no destination
    // glyph may be flagged as modified, so an outline already there is not wiped by a blank.
    EXPECT_EQ(Transfer().CopyGlyph(0x20, 0x20, CodeKind::Unicode, true, true, false), TransferResult::Nothing);
    EXPECT_EQ(Transfer().CopyGlyph(1, 1, CodeKind::Cid, true, false, false), TransferResult::Nothing);
    EXPECT_TRUE(ModifiedGlyphs().empty());
}

TEST_F(GlyphTransferTest, SecondGlyphIdsAreKeptOnlyBelowTheDestinationsGlyphCount)
{
    // 9000 lies between the two glyph counts tried below: it is dropped at 8720 and kept at 9354.
    // 55 fits both.
    source->doc.SetKernPairs(34, {{55, -80}, {9000, -40}});
    struct Case {
        int glyphs;
        std::vector<GPOS_kern2> expected;
    } const cases[] = {{8720, {{55, -80}}}, {9354, {{55, -80}, {9000, -40}}}};
    for (const Case& c : cases) {
        // A fresh destination for each count, so pairs copied in the first round cannot satisfy
        // the second.
        destination = LoadSmall();
        destination->doc.AllocateGlyphRecords(c.glyphs);
        ASSERT_EQ(Transfer().CopyGlyph(34, 34, CodeKind::Cid, true, false, false), TransferResult::Copied);
        std::vector<GPOS_kern2> pairs;
        ASSERT_TRUE(destination->doc.GetKernPairs(34, pairs));
        EXPECT_EQ(pairs, c.expected) << c.glyphs;
    }
}

TEST_F(GlyphTransferTest, SecondGlyphsOfAnotherGlyphOrderGoThroughTheirCharacters)
{
    source = Load(kIpaexGothic);
    ASSERT_TRUE(source);
    // Taken only after source is replaced: assigning the pointer destroys the old font, and an
    // earlier reference would dangle.
    CKivrelDoc& src = source->doc;
    ASSERT_TRUE(src.m_bTrueTypeSource);
    ASSERT_TRUE(src.FindTable(SfntTag::GPOS));
    const uint16_t a = src.GetGlyphIndex(0x41, 0, CodeKind::Unicode, 0);
    const uint16_t v = src.GetGlyphIndex(0x56, 0, CodeKind::Unicode, 0);
    uint16_t unmapped = uint16_t(src.m_CharData.size() - 1);
    // Walks down from the last glyph to one that has neither a character nor a role as a vertical
    // form, so nothing can carry it to the destination and its pair must vanish.
    while (unmapped > 0 && (src.GlyphToUnicode(unmapped) != 0 || src.IsVerticalFormGlyph(unmapped)))
        --unmapped;
    // Fails if the search ran down to 0, and keeps the two pairs below in rising order of second
    // glyph.
    ASSERT_GT(unmapped, v);
    src.SetKernPairs(a, {{v, -80}, {unmapped, -10}});
    ASSERT_EQ(Transfer().CopyGlyph(0x41, 0x41, CodeKind::Unicode, true, true, true), TransferResult::Copied);
    std::vector<GPOS_kern2> pairs;
    ASSERT_TRUE(destination->doc.GetKernPairs(34, pairs));
    // The destination's em is 1000. With a source em of 2048, for example, -80 becomes -39.06 and
    // so -39.
    const int scaled = int(std::round(-80 * 1000.0 / src.m_head.unitsPerEm));
    EXPECT_EQ(pairs, (std::vector<GPOS_kern2>{{55, int16_t(scaled)}}));
}

// M PLUS 1 orders its glyphs its own way (A 1, semicolon 649, less 748),
// and is a Japanese font as the destination is: its pairs still reach the
// destination through their characters, never as the destination's glyphs
// 649 and 748 (￣ and ∩ there).
TEST_F(GlyphTransferTest, PairsOfAFontOfAnotherGlyphOrderGoThroughTheirCharacters)
{
    source = Load(QStringLiteral("/usr/share/fonts/opentype/mplus/Mplus1-Regular.otf"));
    ASSERT_TRUE(source);
    const CKivrelDoc& src = source->doc;
    const CKivrelDoc& dst = destination->doc;
    ASSERT_EQ(src.m_FontKind, FontKind::Japanese);
    const uint16_t a = src.GetGlyphIndex(0x41, 0, CodeKind::Unicode, 0);
    std::vector<GPOS_kern2> given;
    ASSERT_TRUE(src.GetKernPairs(a, given));
    CGlyphTransfer transfer = Transfer();
    ASSERT_EQ(transfer.CopyGlyph(0x41, 0x41, CodeKind::Unicode, true, false, false), TransferResult::Copied);
    std::vector<GPOS_kern2> pairs;
    ASSERT_TRUE(destination->doc.GetKernPairs(34, pairs));
    // Every source pair arrives under the destination's glyph of its
    // character, or is left out because the destination has none.
    std::map<uint32_t, int16_t> expected;
    size_t leftOut = 0;
    for (const GPOS_kern2& pair : given) {
        const uint32_t code = src.GlyphToUnicode(pair.second);
        // GetGlyphIndex answers a missing character with an index past the glyph records, hence
        // the comparison with their count.
        if (code && dst.GetGlyphIndex(code, 0, CodeKind::Unicode, 0) < dst.m_CharData.size())
            expected.emplace(code, pair.value);
        else
            ++leftOut;
    }
    std::map<uint32_t, int16_t> arrived;
    // Both sides are keyed by character, so the order of the pairs does not matter. Values are
    // compared unscaled, which needs fonts of equal em.
    for (const GPOS_kern2& pair : pairs)
        arrived.emplace(dst.GlyphToUnicode(pair.second), pair.value);
    EXPECT_EQ(arrived, expected);
    // Names two pairs that must be there, so the comparison above cannot pass on empty maps.
    EXPECT_TRUE(arrived.contains(0x3B) && arrived.contains(0x3C));
    EXPECT_EQ(transfer.PairsLeftOut().size(), leftOut);
}

// A vertical form that the code map gives its horizontal glyph's character
// (identity.otf's form of 、) is the destination's vertical form of that
// character, not its horizontal glyph.
TEST_F(GlyphTransferTest, AVerticalFormSecondGlyphIsTheDestinationsVerticalForm)
{
    source = Load(FixturePath(QStringLiteral("identity.otf")));
    ASSERT_TRUE(source);
    CKivrelDoc& src = source->doc;
    const uint16_t ka = src.GetGlyphIndex(0x304B, 0, CodeKind::Unicode, 0);
    const uint16_t form = src.GetVertGlyph(src.GetGlyphIndex(0x3001, 0, CodeKind::Unicode, 0));
    // GetVertGlyph gives 0xFFFF where there is no form, and this stops the test before that value
    // is used as a glyph.
    ASSERT_LT(form, src.m_CharData.size());
    ASSERT_EQ(src.GlyphToUnicode(form), 0x3001u);
    src.SetVkrnPairs(ka, {{form, -30}});
    ASSERT_EQ(Transfer().CopyGlyph(0x304B, 0x304B, CodeKind::Unicode, true, false, false), TransferResult::Copied);
    std::vector<GPOS_kern2> pairs;
    ASSERT_TRUE(destination->doc.GetVkrnPairs(destination->doc.GetGlyphIndex(0x304B, 0, CodeKind::Unicode, 0), pairs));
    // Going by character alone would give kComma, 634, since the form and the horizontal glyph
    // share U+3001 in the source.
    EXPECT_EQ(pairs, (std::vector<GPOS_kern2>{{kVerticalComma, -30}}));
}

// Between two CID-keyed Adobe-Japan1 fonts a second glyph goes by its CID,
// whatever each font's glyph order (kana.otf holds CID 852 as glyph 21,
// 7887 as 180 and 8264 as 208), also where the source maps no character
// to it (8264). A CID the destination lacks is left out and kept for the
// job to name.
TEST_F(GlyphTransferTest, BetweenFontsOfOneCollectionSecondGlyphsGoByCid)
{
    destination = Load(FixturePath(QStringLiteral("kana.otf")));
    ASSERT_TRUE(destination);
    const uint16_t ka = 852;
    // Source indexes are CIDs here. 854, 7887 and 8264 become glyphs 23, 180 and 208 of the
    // destination, and 100 has no glyph there.
    source->doc.SetKernPairs(ka, {{100, -10}, {854, -20}, {kVerticalComma, -30}, {8264, -40}});
    CGlyphTransfer transfer = Transfer();
    ASSERT_EQ(transfer.CopyGlyph(0x304B, 0x304B, CodeKind::Unicode, true, false, false), TransferResult::Copied);
    std::vector<GPOS_kern2> pairs;
    ASSERT_TRUE(destination->doc.GetKernPairs(21, pairs));
    EXPECT_EQ(pairs, (std::vector<GPOS_kern2>{{23, -20}, {180, -30}, {208, -40}}));
    ASSERT_EQ(transfer.PairsLeftOut().size(), 1u);
    // The record mixes two numberings: first is the destination's glyph, sourceSecond the
    // source's.
    EXPECT_EQ(transfer.PairsLeftOut()[0].first, 21);
    EXPECT_EQ(transfer.PairsLeftOut()[0].sourceSecond, 100);
}

TEST_F(GlyphTransferTest, WithoutASourceVerticalFormTheHorizontalGlyphFillsTheDestinationForm)
{
    // The pair stays in the table but points past the font's glyphs, which GetVertGlyph reports as
    // no form. The destination keeps its own pair, so it still has a form to fill.
    for (CLMT_vert& pair : source->doc.m_vert)
        if (pair.horizontal == kComma)
            pair.vertical = 60000;
    ASSERT_EQ(source->doc.GetVertGlyph(kComma), 0xFFFF);
    // Given to the form beforehand to show that filling it also removes its old palt entry and
    // kerning, which belonged to the replaced outline.
    destination->doc.SetPalt({kVerticalComma, -100, -500});
    destination->doc.SetKernPairs(kVerticalComma, {{843, -20}});
    ASSERT_EQ(Transfer().CopyGlyph(0x3001, 0x3001, CodeKind::Unicode, true, true, false), TransferResult::Copied);
    EXPECT_EQ(destination->doc.m_CharData[kVerticalComma].m_Outline, destination->doc.m_CharData[kComma].m_Outline);
    EXPECT_FALSE(destination->doc.HasPalt(kVerticalComma));
    std::vector<GPOS_kern2> pairs;
    EXPECT_FALSE(destination->doc.GetKernPairs(kVerticalComma, pairs));
}

TEST_F(GlyphTransferTest, TheCidKindCopiesNeitherFormsNorSequences)
{
    ASSERT_EQ(Transfer().CopyGlyph(kComma, kComma, CodeKind::Cid, true, true, false), TransferResult::Copied);
    const uint16_t plain = destination->doc.GetGlyphIndex(0x845B, 0, CodeKind::Unicode, 0);
    ASSERT_EQ(Transfer().CopyGlyph(plain, plain, CodeKind::Cid, true, true, false), TransferResult::Copied);
    // Both copies write to one destination, so the flags add up. The vertical comma and
    // kIdeographic, which copies by character reach, must be absent.
    EXPECT_EQ(ModifiedGlyphs(), (std::vector<uint16_t>{kComma, plain}));
}

TEST_F(GlyphTransferTest, ASequencePairCopiesTheOutlineOnly)
{
    // The destination glyph's own pair has to survive the copy.
    destination->doc.SetKernPairs(kIdeographic, {{843, -20}});
    ASSERT_EQ(Transfer().CopySequenceGlyph(0x845B, 0xE0100, 0x845B, 0xE0101, false), TransferResult::Copied);
    std::vector<GPOS_kern2> pairs;
    ASSERT_TRUE(destination->doc.GetKernPairs(kIdeographic, pairs));
    EXPECT_EQ(pairs, (std::vector<GPOS_kern2>{{843, -20}}));
    // E0100 is a default entry in the source, so its outline is that of the plain character's
    // glyph, and it lands on the destination's E0101 glyph.
    const uint16_t plain = source->doc.GetGlyphIndex(0x845B, 0, CodeKind::Unicode, 0);
    EXPECT_EQ(destination->doc.m_CharData[kIdeographic].m_Outline, source->doc.m_CharData[plain].m_Outline);
}

TEST_F(GlyphTransferTest, ACidBeyondTheSourceIsSkippedLikeAMissingGlyph)
{
    // A CID past the source's glyph records must be turned away before it is used as an index.
    EXPECT_EQ(Transfer().CopyGlyph(20000, 20000, CodeKind::Cid, true, false, false), TransferResult::Nothing);
    EXPECT_TRUE(ModifiedGlyphs().empty());
}

} // namespace
