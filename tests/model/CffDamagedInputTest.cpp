// Damaged fonts: every charstring and table byte may be wrong. Decoding and
// reading must end cleanly, glyph by glyph, whatever the bytes say (run under
// the sanitizer build to see that nothing is read out of bounds).

#include "common/TestSupport.h"
#include "formats/Type2Charstring.h"
#include "model/CffTestFont.h"
#include "model/KivrelDoc.h"

#include <gtest/gtest.h>

#include <random>

namespace {

const QString kNoto = QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");

TEST(DamagedCharstrings, DecodeOrFailWithoutReadingOutside)
{
    const auto font = LoadCffTestFont(kNoto, 0);
    ASSERT_TRUE(font);
    CKivrelDoc doc;
    ASSERT_EQ(doc.ReadCFFTable(font->file(), font->cffOffset, font->cffLength), 1);
    const CffTable& cff = doc.m_CFF;

    std::mt19937 random(9);
    int malformed = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        const auto glyph = static_cast<uint16_t>(random() % (cff.charStringOffsets.size() - 1));
        const uint64_t start = cff.charStringDataStart + cff.charStringOffsets[glyph] - 1;
        const auto length = static_cast<size_t>(cff.charStringOffsets[glyph + 1] - cff.charStringOffsets[glyph]);
        // A copy of exactly the charstring's bytes, so that the sanitizer sees any read past it.
        std::vector<uint8_t> bytes(font->bytes.begin() + static_cast<qsizetype>(start),
                                   font->bytes.begin() + static_cast<qsizetype>(start + length));
        for (int flips = 1 + static_cast<int>(random() % 4); flips > 0 && !bytes.empty(); --flips)
            bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
        if (trial % 3 == 0 && !bytes.empty())
            bytes.resize(random() % bytes.size());

        const int fd = doc.GetFDIndex(glyph);
        const Type2Subroutines subrs{&cff.globalSubrs, &CffPrivateOwner(cff, static_cast<size_t>(fd)).subrs};
        bool real = false;
        std::vector<CGlyphPoint> outline;
        if (DecodeType2Charstring(bytes, subrs, real, outline) == Type2DecodeResult::Malformed)
            ++malformed;
    }
    // The damage must have reached the error paths, not only harmless operands.
    EXPECT_GT(malformed, 100);
}

class DamagedCffTable : public RecordedMessagesTest {};

TEST_F(DamagedCffTable, ReadsOrRefusesWithoutReadingOutside)
{
    const auto font = LoadCffTestFont(QStringLiteral("/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf"));
    ASSERT_TRUE(font);
    const QByteArray table = font->bytes.mid(static_cast<qsizetype>(font->cffOffset), static_cast<qsizetype>(font->cffLength));

    std::mt19937 random(16);
    for (int trial = 0; trial < 300; ++trial) {
        QByteArray damaged = table;
        // Damage the structure before the charstrings: header, INDEX heads, DICTs.
        for (int flips = 1 + static_cast<int>(random() % 3); flips > 0; --flips)
            damaged[static_cast<qsizetype>(random() % 200)] = static_cast<char>(random());
        CKivrelDoc doc;
        doc.ReadCFFTable(ByteReader(damaged), 0, static_cast<uint64_t>(damaged.size()));
        CCharData record;
        const auto glyphs = static_cast<int>(std::min<size_t>(doc.m_CFF.charStringOffsets.size(), 50));
        for (int glyph = 0; glyph + 1 < glyphs; ++glyph)
            doc.ReadCharString(ByteReader(damaged), static_cast<uint16_t>(glyph), record);
        recorder().clear();
    }
}

} // namespace
