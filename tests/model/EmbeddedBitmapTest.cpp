// Embedded bitmaps: every index and image format of the test font against
// fontTools' reading of the same tables, glyphs without a bitmap, and tables
// whose offsets point outside their data.

#include "common/TestSupport.h"
#include "model/FontFileTables.h"
#include "model/KivrelDoc.h"

#include <QFile>
#include <QTemporaryDir>

#include <set>

namespace {

// One line per glyph with a bitmap: strike, glyph, image format, width,
// height, the six metrics (small metrics placed by the strike's flags) and
// the rows as hex, byte-aligned. Image data located by fontTools.
const char* const kDumpBitmaps = R"(import sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1])
raw = f.reader['EBDT']
def s8(b): return b - 256 if b > 127 else b
def unpack(bits, w, h):
    rb = (w + 7) // 8; out = bytearray(rb * h)
    for y in range(h):
        for x in range(w):
            b = y * w + x
            if bits[b // 8] & (0x80 >> (b % 8)):
                out[y * rb + x // 8] |= 0x80 >> (x % 8)
    return out
for s, strike in enumerate(f['EBLC'].strikes):
    flags = strike.bitmapSizeTable.flags
    for sub in strike.indexSubTables:
        for name, (start, end) in zip(sub.names, sub.locations):
            if start == end:
                continue
            d = raw[start:end]; fmt = sub.imageFormat
            if fmt in (1, 2):
                h, w = d[0], d[1]; small = [s8(d[2]), s8(d[3]), d[4]]
                mv = small + [0, 0, 0] if flags & 1 else ([0, 0, 0] + small if flags & 2 else [0] * 6)
                img = d[5:]
            elif fmt in (6, 7):
                h, w = d[0], d[1]; mv = [s8(d[2]), s8(d[3]), d[4], s8(d[5]), s8(d[6]), d[7]]; img = d[8:]
            else:
                m = sub.metrics; h, w = m.height, m.width
                mv = [m.horiBearingX, m.horiBearingY, m.horiAdvance, m.vertBearingX, m.vertBearingY, m.vertAdvance]; img = d
            rows = img[: ((w + 7) // 8) * h] if fmt in (1, 6) else unpack(img, w, h)
            print(s, f.getGlyphID(name), fmt, w, h, *mv, bytes(rows).hex())
)";

// Each test gets its own freshly loaded document, so a test may change doc.m_EBLC or cut
// doc.m_EBDT without disturbing the others. Lookups work on these members as they stand at the
// call, which is what lets the damage tests alter them after loading.
class EmbeddedBitmapTest : public RecordedMessagesTest {
protected:
    void SetUp() override
    {
        RecordedMessagesTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test works on a
        // document that failed to load.
        ASSERT_TRUE(doc.LoadFontFile(FixturePath("bitmaps.otf")));
    }
    // For glyphs that must have a bitmap. A function returning a value cannot use ASSERT, so a
    // failed lookup is recorded and the test goes on with whatever was filled in; tests that
    // expect no bitmap call GetEmbeddedBitmap directly.
    EmbeddedBitmap Bitmap(uint16_t glyph, size_t strike)
    {
        EmbeddedBitmap bitmap;
        EXPECT_TRUE(doc.GetEmbeddedBitmap(glyph, strike, bitmap)) << "glyph " << glyph << " strike " << strike;
        return bitmap;
    }
    CKivrelDoc doc;
};

TEST_F(EmbeddedBitmapTest, EveryBitmapMatchesFontTools)
{
    const auto output = RunFontTools(QString::fromUtf8(kDumpBitmaps), {FixturePath("bitmaps.otf")});
    ASSERT_TRUE(output.has_value());
    std::set<int> imageFormats;
    std::set<int> indexFormats;
    int lines = 0;
    // Without the trim, the final line break would give an empty last line and fail the field
    // count below.
    for (const QByteArray& line : output->trimmed().split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        // Five leading numbers, six metrics and the hex rows make 12 fields; the fixed indices
        // f[0] to f[11] rely on it.
        ASSERT_EQ(f.size(), 12);
        const size_t strike = f[0].toUInt();
        const auto glyph = uint16_t(f[1].toUInt());
        SCOPED_TRACE(line.toStdString());
        EmbeddedBitmap expected;
        expected.width = f[3].toInt();
        expected.height = f[4].toInt();
        expected.horiBearingX = f[5].toInt();
        expected.horiBearingY = f[6].toInt();
        expected.horiAdvance = f[7].toInt();
        expected.vertBearingX = f[8].toInt();
        expected.vertBearingY = f[9].toInt();
        expected.vertAdvance = f[10].toInt();
        const QByteArray rows = QByteArray::fromHex(f[11]);
        expected.rows.assign(rows.begin(), rows.end());
        EXPECT_EQ(Bitmap(glyph, strike), expected);
        imageFormats.insert(f[2].toInt());
        // The script's output does not carry the index format, so it is looked up in the
        // document's own EBLC by the subtable whose glyph range, inclusive at both ends, holds the
        // glyph.
        for (const EBLC_indexSubTable& sub : doc.m_EBLC.strikes[strike].indexSubTables) {
            if (sub.firstGlyphIndex <= glyph && glyph <= sub.lastGlyphIndex)
                indexFormats.insert(sub.indexFormat);
        }
        ++lines;
    }
    // These totals prove coverage: the loop alone would still pass if the fixture lost a bitmap or
    // a whole format.
    EXPECT_EQ(lines, 14);
    EXPECT_EQ(imageFormats, (std::set<int> {1, 2, 5, 6, 7}));
    EXPECT_EQ(indexFormats, (std::set<int> {1, 2, 3, 4, 5}));
}

TEST_F(EmbeddedBitmapTest, BitAlignedImagesGiveTheSameRowsAsByteAlignedOnes)
{
    // Each pair must decode to equal metrics and rows although the packing differs. At a width of
    // 11, the second row of a bit-aligned image starts at bit 11, inside byte 1, while a
    // byte-aligned one starts it at byte 2.
    EXPECT_EQ(Bitmap(4, 0), Bitmap(1, 0));   // image format 2 against 1
    EXPECT_EQ(Bitmap(15, 0), Bitmap(9, 0));  // image format 7 against 6
}

TEST_F(EmbeddedBitmapTest, GlyphsWithoutABitmapGiveNone)
{
    struct Case {
        uint16_t glyph;
        size_t strike;
    };
    const Case cases[] = {
        {0, 0},  // before every index subtable
        {3, 0},  // index format 1, equal offsets
        {6, 0},  // index format 3, equal offsets
        {10, 0}, // index format 4, not listed
        {13, 0}, // index format 5, not listed
        {3, 1},  // outside the second strike's ranges
        {1, 2},  // no such strike
    };
    for (const Case& c : cases) {
        EmbeddedBitmap bitmap;
        // A stale width shows that a failed lookup also resets its output; an untouched default
        // bitmap would pass the comparison by itself.
        bitmap.width = 99;
        EXPECT_FALSE(doc.GetEmbeddedBitmap(c.glyph, c.strike, bitmap)) << c.glyph << '/' << c.strike;
        EXPECT_EQ(bitmap, EmbeddedBitmap());
    }
}

TEST_F(EmbeddedBitmapTest, SmallMetricsStayZeroWhenTheStrikeNamesNoDirection)
{
    // Small metrics hold one direction only, and the strike's flags say which (1 horizontal, 2
    // vertical). With neither set, the advances stay 0, but size and rows still come from the
    // image data.
    doc.m_EBLC.strikes[0].flags = 0;
    const EmbeddedBitmap bitmap = Bitmap(1, 0);
    EXPECT_EQ(bitmap.width, 11);
    EXPECT_EQ(bitmap.horiAdvance, 0);
    EXPECT_EQ(bitmap.vertAdvance, 0);
    // A width of 11 takes (11 + 7) / 8 = 2 bytes a row, so 26 bytes are 13 rows.
    EXPECT_EQ(bitmap.rows.size(), 26u);
}

TEST_F(EmbeddedBitmapTest, ImageDataOutsideEbdtGivesNoBitmap)
{
    // The EBLC keeps its locations while half of the data they point to is gone.
    doc.m_EBDT.truncate(doc.m_EBDT.size() / 2);
    int delivered = 0;
    for (uint16_t glyph = 0; glyph < 28; ++glyph) {
        EmbeddedBitmap bitmap;
        if (doc.GetEmbeddedBitmap(glyph, 0, bitmap)) {
            ++delivered;
            // A bitmap that is delivered must be whole; rows cut short by the missing data would
            // fail here.
            EXPECT_EQ(bitmap.rows.size(), size_t((bitmap.width + 7) / 8 * bitmap.height));
        }
    }
    // Images lying before the cut must still be found, so refusing every glyph would not pass.
    EXPECT_GT(delivered, 0);
    EXPECT_LT(delivered, 12);
}

TEST(EblcReading, OffsetsOutsideTheTableAreReadErrors)
{
    const std::optional<FontFileTables> font = LoadFontFile(FixturePath("bitmaps.otf"));
    ASSERT_TRUE(font.has_value());
    const QByteArray eblc = font->table("EBLC");
    ASSERT_FALSE(eblc.isEmpty());
    // The untouched table has to read cleanly, or the exceptions below would prove nothing about
    // the damage.
    EXPECT_NO_THROW(ReadEblc(ByteReader(eblc)));

    // Returns a copy with four bytes at the given position replaced, highest byte first as sfnt
    // tables store numbers; the original stays intact, so each damage is tried alone.
    auto patched = [&eblc](int at, uint32_t value) {
        QByteArray copy = eblc;
        for (int i = 0; i < 4; ++i)
            copy[at + i] = char(value >> (24 - 8 * i));
        return copy;
    };
    // numSizes, the first strike's indexSubTableArrayOffset and its numberOfIndexSubTables.
    for (const QByteArray& damaged : {patched(4, 0x10000000), patched(8, 0xFFFFFFF0), patched(16, 0x01000000)})
        EXPECT_THROW(ReadEblc(ByteReader(damaged)), ByteReadError);
    // A cut table fails rather than reading beyond it.
    EXPECT_THROW(ReadEblc(ByteReader(eblc.left(eblc.size() - 3))), ByteReadError);
}

TEST(EblcReading, ADamagedEblcStopsTheOpenWithTheReadError)
{
    // This test has no fixture to do it, and the recorder is shared, so earlier messages are
    // cleared here for ShownOnce to count only this open's.
    MessageRecorder::instance().clear();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bitmaps.otf"));
    QFile::copy(FixturePath("bitmaps.otf"), path);
    // The sound copy is opened once just to learn where its EBLC starts in the file.
    CKivrelDoc probe;
    ASSERT_TRUE(probe.LoadFontFile(path));
    const uint32_t eblcAt = probe.FindTable(SfntTag::EBLC)->offset;
    {
        // The file is closed at the end of this block, which flushes the write before the second
        // document reads it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // The first four bytes of the table are its version; numSizes follows them.
        file.seek(eblcAt + 4);
        file.write(QByteArray("\x7F\xFF\xFF\xFF", 4)); // numSizes
    }
    CKivrelDoc doc;
    EXPECT_FALSE(doc.LoadFontFile(path));
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("リードエラーが発生しました\nEBLCテーブルを読み込めません。")));
}

} // namespace
