// The preview's layout file and clipboard record: what is written, what comes
// back, and the result of every way a file can be wrong.

#include "sysfonts/GlyphPreviewLayoutFile.h"

#include <gtest/gtest.h>

namespace {

// Turns a sample page into layout-file or clipboard bytes, reads them back whole, patched or cut
// short, and compares the result and the number of frames read. The page holds one frame of each
// kind, the one-character frame first, and the tests cast frames 0 and 1 by that order. Patched
// offsets rest on the file's form: a 14-byte header, then for each entry a two-byte kind and its
// record. Frames read before an error stay in the list, so a failed read can still return some.
PreviewFrameList SamplePage()
{
    PreviewFrameList frames;
    auto one = std::make_unique<CPreview1CodeMultiSizeWaku>();
    one->m_nX = 192;
    one->m_nY = 8;
    one->m_arrSizes = CPreview1CodeMultiSizeWaku::DefaultSizes();
    one->m_bFixedChar = true;
    one->SetCurrentChar(0x845B, 0xE0101, 7652);
    one->SetEditedFont(QStringLiteral("源ノ角ゴシック Code JP のとても長いフェース名 ExtraLight Italic"), 0);
    frames.push_back(std::move(one));
    auto fixed = std::make_unique<CPreview1SizeMultiCodeWaku>();
    fixed->m_nSize = 72;
    fixed->m_nWidth = 396;
    fixed->m_nHeight = 490;
    fixed->m_bVertical = true;
    fixed->m_bFixedChars = true;
    // One entry has a code alone, one only the third number, and one a variation selector, so each
    // field is nonzero somewhere.
    fixed->m_arrChars = {{0x41, 0, 0}, {0, 0, 5}, {0x5B57, 0xFE00, 0}};
    frames.push_back(std::move(fixed));
    return frames;
}

// Little-endian helpers for hand-made files.
QByteArray U16(uint16_t v)
{
    QByteArray bytes;
    bytes.append(char(v & 0xFF));
    bytes.append(char(v >> 8));
    return bytes;
}
// The low half goes first: 0x00010002 becomes 02 00 01 00.
QByteArray U32(uint32_t v) { return U16(v & 0xFFFF) + U16(v >> 16); }
// Four bytes of magic, two of version, four of zero and four of entry count: the 14 bytes that the
// tests skip to reach the first entry.
QByteArray Header(uint16_t version, uint32_t count) { return "prev" + U16(version) + U32(0) + U32(count); }

// A page of one frame of each kind whose point sizes are those given.
QByteArray PageWithSizes(uint16_t sizesFrameLargest, uint16_t charsFrameSize)
{
    PreviewFrameList frames = SamplePage();
    // The size under test stands between two small ones, so a check of the first or last size
    // alone would miss it. Writing lets a size past the limit through; reading refuses it.
    static_cast<CPreview1CodeMultiSizeWaku&>(*frames[0]).m_arrSizes = {10, sizesFrameLargest, 12};
    static_cast<CPreview1SizeMultiCodeWaku&>(*frames[1]).m_nSize = charsFrameSize;
    return WritePreviewLayout(frames);
}

TEST(PreviewLayoutFile, WriteThenReadGivesTheSameBytes)
{
    const PreviewFrameList page = SamplePage();
    const QByteArray bytes = WritePreviewLayout(page);
    PreviewFrameList read;
    ASSERT_EQ(ReadPreviewLayout(bytes, read), kPreviewReadOk);
    ASSERT_EQ(read.size(), 2u);
    // Writing the page again checks the stored fields without naming each. A name cut short in the
    // first write would match here too, hence the separate check of the face name.
    EXPECT_EQ(WritePreviewLayout(read), bytes);
    EXPECT_EQ(read[0]->m_strFaceName, page[0]->m_strFaceName) << "long face names are kept whole";
    auto* one = dynamic_cast<CPreview1CodeMultiSizeWaku*>(read[0].get());
    ASSERT_TRUE(one);
    EXPECT_EQ(one->Char(), (GlyphPreviewChar{0x845B, 0xE0101, 7652}));
    EXPECT_EQ(one->m_arrSizes, CPreview1CodeMultiSizeWaku::DefaultSizes());
    auto* chars = dynamic_cast<CPreview1SizeMultiCodeWaku*>(read[1].get());
    ASSERT_TRUE(chars);
    EXPECT_EQ(chars->m_arrChars.size(), 3u);
    EXPECT_TRUE(chars->m_bVertical);
}

TEST(PreviewLayoutFile, CollectedCharactersAreNotStoredButKept)
{
    PreviewFrameList page = SamplePage();
    auto* chars = dynamic_cast<CPreview1SizeMultiCodeWaku*>(page[1].get());
    chars->m_bFixedChars = false;
    const QByteArray bytes = WritePreviewLayout(page);
    // Leaving the list out of the file must not empty it in the page being written.
    EXPECT_EQ(chars->m_arrChars.size(), 3u);
    PreviewFrameList read;
    ASSERT_EQ(ReadPreviewLayout(bytes, read), kPreviewReadOk);
    EXPECT_TRUE(dynamic_cast<CPreview1SizeMultiCodeWaku*>(read[1].get())->m_arrChars.empty());
    // The clipboard keeps them.
    const PreviewFrameList pasted = ReadPreviewClipboard(WritePreviewClipboard({page[1].get()}));
    ASSERT_EQ(pasted.size(), 1u);
    EXPECT_EQ(dynamic_cast<CPreview1SizeMultiCodeWaku*>(pasted[0].get())->m_arrChars.size(), 3u);
}

TEST(PreviewLayoutFile, AnOverlongListIsCutToItsCountField)
{
    CPreview1SizeMultiCodeWaku frame;
    frame.m_bFixedChars = true;
    frame.m_arrChars.assign(CPreview1SizeMultiCodeWaku::kMaxChars + 5, {0x41, 0, 0});
    frame.m_arrChars.back().nCode = 0x42;
    const PreviewFrameList pasted = ReadPreviewClipboard(WritePreviewClipboard({&frame}));
    ASSERT_EQ(pasted.size(), 1u);
    const auto& chars = dynamic_cast<CPreview1SizeMultiCodeWaku*>(pasted[0].get())->m_arrChars;
    EXPECT_EQ(chars.size(), CPreview1SizeMultiCodeWaku::kMaxChars);
}

TEST(PreviewLayoutFile, ReadResults)
{
    const QByteArray good = WritePreviewLayout(SamplePage());
    // Runs to the end of the file, so the second entry is in it too. In the kind 7 case the count
    // of 2 is used up by the bare kind and the first record, and the rest stays unread without an
    // error.
    const QByteArray firstRecord = good.mid(14 + 2); // after the header and the first kind
    QByteArray baseVersion2 = good;
    baseVersion2[16] = 2;
    // The first record's kind part starts after the base part (19 bytes) and the face name.
    const int faceUnits = static_cast<uint8_t>(good[16 + 18]);
    // The last byte of the base part gives the name's length in two-byte units: a name of 45 units
    // puts the kind part at 16 + 19 + 90 = 125.
    const int partOffset = 16 + 19 + 2 * faceUnits;
    QByteArray partVersion2 = good, partVersion0 = good;
    partVersion2[partOffset] = 2;
    partVersion0[partOffset] = 0;
    struct Case {
        const char* what;
        QByteArray bytes;
        int result;
        size_t frames;
    };
    // A cut magic is no preview file, but a header cut after it is a short read. Version 2 is
    // newer in the header and in a kind part, yet unsupported in a base record. An unknown kind is
    // skipped by its two bytes alone; a page with nothing else is an error, while a count of zero
    // is not. Point sizes go up to 999.
    const Case cases[] = {
        {"wrong magic", "prew" + good.mid(4), kPreviewNotPreviewFile, 0},
        {"magic cut", "pr", kPreviewNotPreviewFile, 0},
        {"version 0", Header(0, 0), kPreviewNotPreviewFile, 0},
        {"version 2", Header(2, 0), kPreviewNewerVersion, 0},
        {"header cut", Header(1, 0).left(10), kPreviewShortRead, 0},
        {"base record version 2", baseVersion2, kPreviewUnsupportedVersion, 0},
        {"part version 2", partVersion2, kPreviewNewerVersion, 0},
        {"part version 0", partVersion0, kPreviewUnsupportedVersion, 0},
        {"truncated", good.left(good.size() - 1), kPreviewShortRead, 1},
        {"kind 7 skipped", Header(1, 2) + U16(7) + U16(1) + firstRecord, kPreviewReadOk, 1},
        {"every entry of an unknown kind", Header(1, 2) + U16(0x7777) + U16(0x7778), kPreviewNoKnownFrame, 0},
        {"one entry, of an unknown kind", Header(1, 1) + U16(0x7777), kPreviewNoKnownFrame, 0},
        {"an empty page", Header(1, 0), kPreviewReadOk, 0},
        {"count beyond the entries", Header(1, 3) + good.mid(14), kPreviewShortRead, 2},
        {"sizes at the largest point size", PageWithSizes(999, 999), kPreviewReadOk, 2},
        {"a size past it in a one-character frame", PageWithSizes(1000, 72), kPreviewSizeTooLarge, 0},
        {"a size past it in a several-characters frame", PageWithSizes(72, 65535), kPreviewSizeTooLarge, 1},
    };
    for (const Case& c : cases) {
        PreviewFrameList frames;
        EXPECT_EQ(ReadPreviewLayout(c.bytes, frames), c.result) << c.what;
        EXPECT_EQ(frames.size(), c.frames) << c.what;
    }
}

TEST(PreviewLayoutFile, ClipboardNeedsVersionOneAndStopsAtABrokenRecord)
{
    const PreviewFrameList page = SamplePage();
    const QByteArray record = WritePreviewClipboard({page[0].get(), page[1].get()});
    EXPECT_EQ(ReadPreviewClipboard(record).size(), 2u);
    QByteArray wrongVersion = record;
    // The record opens with its version, low byte first, so this makes it version 2.
    wrongVersion[0] = 2;
    EXPECT_TRUE(ReadPreviewClipboard(wrongVersion).empty());
    // The missing bytes belong to the second record; the first is still returned.
    EXPECT_EQ(ReadPreviewClipboard(record.left(record.size() - 3)).size(), 1u);
}

} // namespace
