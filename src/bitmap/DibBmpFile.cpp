// Reading and writing BMP files.

#include "bitmap/BmpHeaderCheck.h"
#include "bitmap/Dib.h"
#include "bitmap/DibMessages.h"
#include "bitmap/ImageLimits.h"
#include "platform/BinaryFile.h"
#include "platform/FileErrors.h"
#include "platform/FileException.h"
#include "platform/MessageService.h"

#include <cstring>

namespace {

constexpr uint16_t kBmpSignature = 0x4D42; // "BM"
constexpr uint32_t kFileHeaderSize = 14;
// The longest info header we read (124 bytes) and room for the masks that
// follow a 40-byte header.
constexpr uint32_t kLongestHeader = 124;

// Assembled byte by byte, lowest first, so the result depends on neither the machine's byte order
// nor the alignment of p.
uint32_t Word32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void PutWord16(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

void PutWord32(uint8_t* p, uint32_t v)
{
    PutWord16(p, v);
    PutWord16(p + 2, v >> 16);
}

// A short read counts as failure, even when some bytes arrived.
bool ReadExactly(BinaryFile& file, void* buffer, uint64_t count)
{
    return file.Read(buffer, uint32_t(count)) == count;
}

// The picture of one pixel of a 4, 8, 16, 24 or 32-bit image.
QRgb SourceColor(const CDib& dib, const uint8_t* row, int x)
{
    const RGBQUAD* table = dib.GetColorTable();
    auto entry = [&](int index) {
        // A pixel may name an index beyond a shortened table; it counts as black.
        if (index >= dib.GetColorCount())
            return qRgb(0, 0, 0);
        return qRgb(table[index].rgbRed, table[index].rgbGreen, table[index].rgbBlue);
    };
    switch (dib.BitCount()) {
    case 32: return qRgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
    case 24: return qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    case 16: {
        const unsigned v = row[2 * x] | row[2 * x + 1] << 8;
        // Repeats the top bits at the bottom so that the full range is reached: 31 becomes 248 + 7
        // = 255, and 16 becomes 128 + 4 = 132.
        auto expand = [](unsigned five) { return int((five << 3) | (five >> 2)); };
        return qRgb(expand((v >> 10) & 31), expand((v >> 5) & 31), expand(v & 31));
    }
    case 8: return entry(row[x]);
    // The left pixel of each pair is in the high half of the byte.
    case 4: return entry((x & 1) ? row[x / 2] & 15 : row[x / 2] >> 4);
    default: return qRgb(0, 0, 0);
    }
}

} // namespace

// Checks the headers and every offset before allocating the pixels, then reads the table and bits
// by seeking. Each failure goes through fail, which empties the image, so no half-read picture
// remains.
bool CDib::ReadBmp(BinaryFile& file, QString& error, bool showMessage)
{
    Free();
    auto fail = [&](const QString& text) {
        Free();
        error = text;
        if (showMessage)
            KvMessageBox(text, MB_OK | MB_ICONWARNING);
        return false;
    };
    try {
        // Offsets count from here, so the BMP need not begin at the start of the file.
        const uint64_t start = file.GetPosition();
        const uint64_t length = file.GetLength();
        const uint64_t available = length > start ? length - start : 0;
        uint8_t fileHeader[kFileHeaderSize];
        if (available < kFileHeaderSize + 40 || !ReadExactly(file, fileHeader, kFileHeaderSize)
            || (fileHeader[0] | fileHeader[1] << 8) != kBmpSignature)
            return fail(InvalidBitmapFileText());
        const uint64_t offBits = Word32(fileHeader + 10);

        uint8_t info[kLongestHeader] = {};
        // Takes as much as the longest header could need. With a shorter header this runs on into
        // the table or pixels, which is why both are sought explicitly below.
        const uint64_t infoBytes = std::min<uint64_t>(kLongestHeader, available - kFileHeaderSize);
        if (!ReadExactly(file, info, infoBytes))
            return fail(InvalidBitmapFileText());
        const auto layout = CheckBmpInfoHeader(info, infoBytes, available - kFileHeaderSize);
        if (!layout) {
            // The check gives no reason for refusing, so the sides are looked at again to choose
            // the message. The 64-bit height lets even the lowest 32-bit value be negated.
            const int64_t height = int32_t(Word32(info + 8));
            if (ImageLimits::Exceeds(int32_t(Word32(info + 4)), height < 0 ? -height : height))
                return fail(ImageLimits::TooLargeText());
            return fail(InvalidBitmapFileText());
        }
        // The colour table lies between the header and the bits, and the bits
        // within the file.
        const uint64_t tableEnd = kFileHeaderSize + layout->tableOffset + uint64_t(layout->colors) * 4;
        // For a 1-bit file with a 40-byte header and two colours the table ends at 14 + 40 + 8 =
        // 62, the least offset allowed. Testing offBits against available first keeps the
        // subtraction from wrapping below zero.
        if (offBits < tableEnd || offBits > available || layout->bitsBytes > available - offBits)
            return fail(InvalidBitmapFileText());

        std::vector<uint8_t> block(40 + size_t(layout->colors) * 4);
        std::memcpy(block.data(), &layout->header, 40);
        file.Seek(int64_t(start + kFileHeaderSize + layout->tableOffset), BinaryFile::begin);
        if (!ReadExactly(file, block.data() + 40, uint64_t(layout->colors) * 4))
            return fail(InvalidBitmapFileText());
        std::vector<uint8_t> bits(layout->bitsBytes);
        file.Seek(int64_t(start + offBits), BinaryFile::begin);
        if (!ReadExactly(file, bits.data(), bits.size()))
            return fail(InvalidBitmapFileText());

        // This has to precede the two lines below: it calls Free, which would drop the bits, and
        // sets m_pBits for a packed block.
        TakeHeaderBlock(std::move(block), nullptr, true);
        m_bitsBlock = std::move(bits);
        m_pBits = m_bitsBlock.data();
        return true;
    } catch (const FileException& e) {
        return fail(GetFileReadErrorText(e));
    } catch (const std::bad_alloc&) {
        // Running out of memory is reported like a damaged file.
        return fail(InvalidBitmapFileText());
    }
}

bool CDib::WriteBmp(BinaryFile& file) const
{
    if (IsEmpty())
        return false;
    const uint32_t tableBytes = uint32_t(m_nColors) * 4;
    uint8_t fileHeader[kFileHeaderSize] = {};
    PutWord16(fileHeader, kBmpSignature);
    // 54 is the file header's 14 bytes plus the info header's 40. A 100 x 50 image at 1 bit gives
    // a file size of 800 + 8 + 54 = 862 and a bits offset of 62.
    PutWord32(fileHeader + 2, uint32_t(m_nBitsSize) + tableBytes + 54);
    PutWord32(fileHeader + 10, tableBytes + 54);
    try {
        file.Write(fileHeader, kFileHeaderSize);
        // One write covers both header and table, as the table always follows the header directly
        // in memory.
        file.Write(m_pBMI, 40 + tableBytes);
        file.Write(m_pBits, uint32_t(m_nBitsSize));
        // Leaves the position at the start, so the file can be read back without seeking.
        file.SeekToBegin();
        return true;
    } catch (const FileException& e) {
        ShowFileWriteError(e);
        return false;
    }
}

// Writes a 1-bit image as it is, with its own colour table; others are reduced by brightness into
// a temporary image, and this one is unchanged.
bool CDib::WriteMonochromeBmp(BinaryFile& file) const
{
    if (IsEmpty())
        return false;
    if (BitCount() == 1)
        return WriteBmp(file);
    const int width = Width();
    const int height = Height();
    CDib mono(width, height, 1);
    if (mono.IsEmpty())
        return false;
    // White is index 0, so the cleared bits already form a white page and only dark pixels need
    // setting.
    mono.m_pRGB[0] = RGBQUAD{255, 255, 255, 0};
    mono.m_pRGB[1] = RGBQUAD{0, 0, 0, 0};
    // The constructor built the palette from a zeroed table, so it is made again from the new
    // colours.
    mono.CreateImagePalette();
    std::memset(mono.m_pBits, 0, size_t(mono.m_nBitsSize));
    for (int r = 0; r < height; ++r) {
        const uint8_t* row = m_pBits + size_t(r) * m_nStride;
        for (int x = 0; x < width; ++x) {
            const QRgb c = SourceColor(*this, row, x);
            // Weighted by how bright each channel looks. Pure green gives 0.59 and turns white,
            // pure red 0.30 and turns black; among greys, 127 is the lightest that becomes black.
            const double lightness = 0.59 * qGreen(c) / 255 + 0.30 * qRed(c) / 255 + 0.11 * qBlue(c) / 255;
            if (lightness < 0.5)
                mono.SetBit(x, r, true);
        }
    }
    // A top-down source is turned over so that the file is always bottom-up.
    if (m_pBMI->biHeight < 0)
        mono.FlipVertical();
    return mono.WriteBmp(file);
}
