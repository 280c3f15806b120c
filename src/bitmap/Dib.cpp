/*
 * Creates, takes over, copies and releases the image's memory, and converts its rows to and from
 * DeviceBitmap. The pixels sit either in one packed block behind the header and colour table, or
 * in a separate bits block, or in memory borrowed from the caller. m_pBMI, m_pRGB and m_pBits are
 * views into whichever is in use, so they have to be set anew whenever the storage changes. Taking
 * a block or copying starts with Free, and ComputeMetrics then derives stride, size and colour
 * count from the header.
 */
#include "bitmap/Dib.h"

#include "bitmap/BmpHeaderCheck.h"
#include "bitmap/ImageLimits.h"
#include "platform/Archive.h"
#include "platform/MemoryFile.h"

#include <cstring>

CDib::CDib(int width, int height, int bitCount)
{
    // Widened before abs, so the lowest int does not overflow. A negative height, meaning top-down
    // rows, is kept in the header.
    const int64_t rows = std::abs(int64_t(height));
    if (!ImageLimits::Fits(width, rows))
        return;
    const int colors = ComputeColorCount(bitCount, 0);
    const int64_t stride = StrideFor(width, bitCount);
    // A 100 x 50 image at 1 bit has a stride of 16 and two colours: 40 + 8 + 800 = 848 bytes.
    std::vector<uint8_t> block(size_t(40 + colors * 4 + rows * stride), 0);
    BITMAPINFOHEADER header{};
    header.biSize = 40;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = uint16_t(bitCount);
    header.biClrUsed = header.biClrImportant = uint32_t(colors);
    std::memcpy(block.data(), &header, sizeof header);
    TakeHeaderBlock(std::move(block), nullptr, true);
}

// The copy owns its memory even when the source only borrows its block.
CDib::CDib(const CDib& other)
{
    CopyFrom(other);
}

CDib& CDib::operator=(const CDib& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

CDib::CDib(CDib&& other) noexcept
{
    *this = std::move(other);
}

CDib& CDib::operator=(CDib&& other) noexcept
{
    if (this == &other)
        return *this;
    // Moving a vector keeps its buffer, so the pointers into it stay valid.
    m_headerBlock = std::move(other.m_headerBlock);
    m_bitsBlock = std::move(other.m_bitsBlock);
    m_pBMI = other.m_pBMI;
    m_pRGB = other.m_pRGB;
    m_pBits = other.m_pBits;
    m_headerOwned = other.m_headerOwned;
    m_nBitsSize = other.m_nBitsSize;
    m_nColors = other.m_nColors;
    m_nStride = other.m_nStride;
    m_palette = std::move(other.m_palette);
    // Clears the source's pointers, which would otherwise still point into blocks this image now
    // holds.
    other.Free();
    return *this;
}

void CDib::Free()
{
    m_headerBlock = {};
    m_bitsBlock = {};
    m_pBMI = nullptr;
    m_pRGB = nullptr;
    m_pBits = nullptr;
    m_headerOwned = false;
    m_nBitsSize = m_nColors = m_nStride = 0;
    m_palette.clear();
}

// A count given in the header wins over the bit depth. With none given, depths above 8 bits have
// no table.
int CDib::ComputeColorCount(int bitCount, uint32_t clrUsed)
{
    if (clrUsed != 0)
        return int(clrUsed);
    switch (bitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

// Needs m_pBMI set. It leaves m_pBits to the caller, because the bits may lie in a block of their
// own.
void CDib::ComputeMetrics()
{
    m_nStride = int(StrideFor(m_pBMI->biWidth, m_pBMI->biBitCount));
    // From the dimensions, never from biSizeImage: a borrowed header's word
    // for its size is not what bounds the block.
    m_nBitsSize = std::abs(m_pBMI->biHeight) * m_nStride;
    m_nColors = ComputeColorCount(m_pBMI->biBitCount, m_pBMI->biClrUsed);
    m_pRGB = reinterpret_cast<RGBQUAD*>(reinterpret_cast<uint8_t*>(m_pBMI) + 40);
}

// Takes a packed block (header, colour table, bits) that has been checked.
bool CDib::TakeHeaderBlock(std::vector<uint8_t> block, uint8_t* borrowed, bool owned)
{
    Free();
    m_headerOwned = owned;
    if (owned)
        m_headerBlock = std::move(block);
    uint8_t* base = owned ? m_headerBlock.data() : borrowed;
    m_pBMI = reinterpret_cast<BITMAPINFOHEADER*>(base);
    ComputeMetrics();
    // Right for a packed block. ReadBmp passes one without bits and points m_pBits elsewhere
    // straight afterwards.
    m_pBits = base + 40 + size_t(m_nColors) * 4;
    CreateImagePalette();
    return true;
}

bool CDib::AttachPackedDib(std::vector<uint8_t> block)
{
    const auto layout = CheckBmpInfoHeader(block.data(), block.size(), block.size());
    // The table has to start right behind a 40-byte header, since ComputeMetrics and
    // TakeHeaderBlock compute its place and that of the bits from that length.
    if (!layout || layout->tableOffset != 40 || block.size() < 40) {
        Free();
        return false;
    }
    // Puts the checked header in place of the block's own, so later code reads the values that
    // passed the check.
    std::memcpy(block.data(), &layout->header, 40);
    return TakeHeaderBlock(std::move(block), nullptr, true);
}

bool CDib::AttachPackedDib(uint8_t* block, size_t size)
{
    const auto layout = CheckBmpInfoHeader(block, size, size);
    // A borrowed block cannot be rewritten, so it must already be plain.
    if (!layout || layout->tableOffset != 40 || reinterpret_cast<BITMAPINFOHEADER*>(block)->biCompression != BI_RGB) {
        Free();
        return false;
    }
    return TakeHeaderBlock({}, block, false);
}

// The source must be another image, because Free runs first; operator= tests for this. A packed
// source comes out split, with header and table in one block and the bits in another.
bool CDib::CopyFrom(const CDib& other)
{
    Free();
    if (other.IsEmpty())
        return false;
    const size_t headerBytes = 40 + size_t(other.m_nColors) * 4;
    m_headerBlock.assign(reinterpret_cast<const uint8_t*>(other.m_pBMI),
                         reinterpret_cast<const uint8_t*>(other.m_pBMI) + headerBytes);
    m_bitsBlock.assign(other.m_pBits, other.m_pBits + other.m_nBitsSize);
    m_headerOwned = true;
    m_pBMI = reinterpret_cast<BITMAPINFOHEADER*>(m_headerBlock.data());
    m_pBits = m_bitsBlock.data();
    ComputeMetrics();
    m_palette = other.m_palette;
    return true;
}

void CDib::Serialize(CArchive& ar)
{
    if (ar.IsLoading()) {
        // Loading consumes whatever readAll returns, so nothing stored behind the image can be
        // read from the archive afterwards. A failed read shows its message and leaves the image
        // empty.
        MemoryFile file(ar.GetFile().readAll());
        QString error;
        ReadBmp(file, error, true);
        return;
    }
    // The BMP is built in memory first, so the archive receives nothing if that fails.
    MemoryFile file;
    if (WriteBmp(file))
        ar.GetFile().write(file.data());
}

// The palette is a copy: call this again after changing the colour table directly. An image
// without a table returns false.
bool CDib::CreateImagePalette()
{
    if (m_nColors == 0)
        return false;
    m_palette.resize(m_nColors);
    for (int i = 0; i < m_nColors; ++i)
        m_palette[i] = qRgb(m_pRGB[i].rgbRed, m_pRGB[i].rgbGreen, m_pRGB[i].rgbBlue);
    return true;
}

QSize CDib::GetSize() const
{
    return IsEmpty() ? QSize(0, 0) : QSize(Width(), Height());
}

bool CDib::IsIndexZeroDark() const
{
    if (!m_pRGB || m_nColors < 2)
        return false;
    const RGBQUAD& a = m_pRGB[0];
    const RGBQUAD& b = m_pRGB[1];
    // Compares channel sums: black before white is 0 < 765, so true. Equal entries, as in a
    // freshly made blank image, give false, which makes its white byte 0x00.
    return a.rgbBlue + a.rgbGreen + a.rgbRed < b.rgbBlue + b.rgbGreen + b.rgbRed;
}

DeviceBitmap CDib::CopyBitsToBitmap() const
{
    DeviceBitmap bitmap;
    if (IsEmpty())
        return bitmap;
    bitmap.width = Width();
    bitmap.height = Height();
    bitmap.bitCount = BitCount();
    // These rows are padded to 16 bits, those of the image to 32. At 1 bit, a width of 40 takes 5
    // bytes of pixels, 6 here and 8 in the image, so rows are copied one by one.
    bitmap.widthBytes = (bitmap.width * bitmap.bitCount + 15) / 16 * 2;
    bitmap.bits.assign(size_t(bitmap.widthBytes) * bitmap.height, 0);
    const int rowBytes = (bitmap.width * bitmap.bitCount + 7) / 8;
    for (int i = 0; i < bitmap.height; ++i)
        std::memcpy(&bitmap.bits[size_t(i) * bitmap.widthBytes], m_pBits + size_t(i) * m_nStride, rowBytes);
    return bitmap;
}

// Size and bit count must match exactly, else the image stays as it was. Only pixel bytes are
// overwritten, not the padding behind them.
bool CDib::CopyBitsFromBitmap(const DeviceBitmap& bitmap)
{
    if (IsEmpty() || bitmap.width != Width() || bitmap.height != Height() || bitmap.bitCount != BitCount())
        return false;
    const int rowBytes = (bitmap.width * bitmap.bitCount + 7) / 8;
    for (int i = 0; i < bitmap.height; ++i)
        std::memcpy(m_pBits + size_t(i) * m_nStride, &bitmap.bits[size_t(i) * bitmap.widthBytes], rowBytes);
    return true;
}
