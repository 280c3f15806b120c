/*
 * Turns preview frames into bytes and back for two containers, a layout file and a clipboard
 * record. Both share one entry format, written by WriteEntry and read back through
 * LoadPreviewFrame, and differ in what stands before the entries. The file states its frame count,
 * so data that ends early is an error there. The clipboard record has no count, so its reader
 * takes entries until the data ends or one fails.
 */
#include "sysfonts/GlyphPreviewLayoutFile.h"

namespace {

constexpr uint16_t kLayoutVersion = 1;
constexpr uint16_t kClipboardVersion = 1;
constexpr char kMagic[4] = {'p', 'r', 'e', 'v'};

void WriteEntry(PreviewRecordWriter& out, const CGlyphPreviewWaku& frame, bool keepCollected)
{
    // The kind goes out first because both readers need it to choose how the following record is
    // loaded.
    out.u16(static_cast<uint16_t>(frame.m_nKind));
    if (const auto* chars = dynamic_cast<const CPreview1SizeMultiCodeWaku*>(&frame))
        chars->SaveWithChars(out, keepCollected || chars->m_bFixedChars);
    else
        frame.Save(out);
}

int ReadHeader(PreviewRecordReader& in, uint32_t& count)
{
    for (char expected : kMagic) {
        uint8_t byte = 0;
        // Data that ends within the four magic bytes counts as a foreign file, not as a short
        // read.
        if (!in.u8(byte) || byte != static_cast<uint8_t>(expected))
            return kPreviewNotPreviewFile;
    }
    uint16_t version = 0;
    if (!in.u16(version))
        return kPreviewShortRead;
    // With kLayoutVersion 1, version 0 is reported as no preview file and version 2 as a newer
    // one.
    if (version == 0)
        return kPreviewNotPreviewFile;
    if (version > kLayoutVersion)
        return kPreviewNewerVersion;
    uint32_t reserved = 0;
    // The reserved value is read only to reach the count; its content is not checked.
    if (!in.u32(reserved) || !in.u32(count))
        return kPreviewShortRead;
    return kPreviewReadOk;
}

} // namespace

QByteArray WritePreviewLayout(const PreviewFrameList& frames)
{
    PreviewRecordWriter out;
    for (char c : kMagic)
        out.u8(static_cast<uint8_t>(c));
    out.u16(kLayoutVersion);
    out.u32(0);
    out.u32(static_cast<uint32_t>(frames.size()));
    for (const auto& frame : frames)
        WriteEntry(out, *frame, false);
    return out.data();
}

int ReadPreviewLayout(const QByteArray& bytes, PreviewFrameList& frames)
{
    PreviewRecordReader in(bytes);
    uint32_t count = 0;
    // A bad header returns before the list is cleared, so the caller's frames survive it. After
    // the clear, a failing entry leaves the frames read so far.
    if (const int header = ReadHeader(in, count))
        return header;
    frames.clear();
    for (uint32_t i = 0; i < count; ++i) {
        uint16_t kind = 0;
        if (!in.u16(kind))
            return kPreviewShortRead;
        int result = kPreviewReadOk;
        auto frame = LoadPreviewFrame(kind, in, result);
        if (result != kPreviewReadOk)
            return result;
        // An unknown kind takes no bytes: the next entry's kind follows.
        if (frame)
            frames.push_back(std::move(frame));
    }
    // A file that claims frames and gives none of them is no page to show
    // in place of the user's.
    if (count > 0 && frames.empty())
        return kPreviewNoKnownFrame;
    return kPreviewReadOk;
}

QByteArray WritePreviewClipboard(const std::vector<const CGlyphPreviewWaku*>& frames)
{
    PreviewRecordWriter out;
    out.u16(kClipboardVersion);
    for (const CGlyphPreviewWaku* frame : frames)
        WriteEntry(out, *frame, true);
    return out.data();
}

PreviewFrameList ReadPreviewClipboard(const QByteArray& bytes)
{
    PreviewFrameList frames;
    PreviewRecordReader in(bytes);
    uint16_t version = 0;
    if (!in.u16(version) || version != kClipboardVersion)
        return frames;
    uint16_t kind = 0;
    // Running out of data is the normal end here, since the record does not say how many entries
    // it has.
    while (in.u16(kind)) {
        int result = kPreviewReadOk;
        auto frame = LoadPreviewFrame(kind, in, result);
        if (result != kPreviewReadOk)
            break;
        if (frame)
            frames.push_back(std::move(frame));
    }
    return frames;
}
