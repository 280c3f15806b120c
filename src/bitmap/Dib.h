#pragma once
// CDib: the program's one image class, a device-independent bitmap held in
// memory. It is read from and written to BMP files, drawn with QPainter, and
// edited pixel by pixel when it is monochrome (1 bit per pixel).
//
// Contract:
// - The header is always a 40-byte BITMAPINFOHEADER followed by the colour
//   table; files with longer headers or default bit fields are normalised to
//   that form when read, so every operation sees one layout.
// - Rows lie in file order: for a positive height the first row in memory is
//   the bottom of the picture. Pixel coordinates are (x, row), row counted in
//   memory order; in a 1-bit row the high bit of a byte is the leftmost pixel.
// - Black and white in a 1-bit image follow the colour table: the darker of
//   entries 0 and 1 is black. New area gets the white byte.
// - The header block and the bits are owned (std::vector) or, for a packed
//   image attached without ownership, borrowed from the caller.
// - The 1-bit editing operations do nothing on other images and answer false.
//   Pixel operations do not check coordinates: callers keep them inside.

#include "bitmap/DibTypes.h"

#include <QPolygon>
#include <QRgb>
#include <QSize>
#include <QString>
#include <QVector>

#include <cstdint>
#include <cstdlib>
#include <vector>

class BinaryFile;
class QImage;
class CArchive;
class QPainter;

// The raster operations drawing uses: copy, AND with the background, and
// (NOT source) OR background, the pair that paints an image through a mask.
enum class DibRasterOp { SrcCopy, SrcAnd, MergePaint };

class CDib {
public:
    CDib() = default;
    // A blank image of that size and bit count; the colour table is zeroed and
    // the bits are zeroed too. Stays empty when the size is beyond the limits.
    CDib(int width, int height, int bitCount);
    ~CDib() = default;
    CDib(const CDib& other);
    CDib& operator=(const CDib& other);
    CDib(CDib&& other) noexcept;
    CDib& operator=(CDib&& other) noexcept;

    void Free();
    // Takes a packed image (header, colour table, bits one after another).
    // The owning form keeps the block; the borrowing form leaves it with the
    // caller, who keeps it alive. Both check the block like a BMP file.
    bool AttachPackedDib(std::vector<uint8_t> block);
    bool AttachPackedDib(uint8_t* block, size_t size);
    bool CopyFrom(const CDib& other);

    void Serialize(CArchive& ar);
    // Reads a BMP file from the file's current position. On failure the
    // image is empty, `error` holds the reason and, when asked, it is shown.
    bool ReadBmp(BinaryFile& file, QString& error, bool showMessage);
    bool WriteBmp(BinaryFile& file) const;
    bool WriteMonochromeBmp(BinaryFile& file) const;

    bool Draw(QPainter& painter, int x, int y, int width, int height, DibRasterOp op = DibRasterOp::SrcCopy) const;
    bool DrawMasked(QPainter& painter, const CDib& mask, int x, int y, int width, int height) const;
    // The palette is the colour table as Qt colours; there are no palette devices.
    bool CreateImagePalette();
    bool CreateSystemPalette() { return false; }
    const QVector<QRgb>& GetPalette() const { return m_palette; }
    QImage ToImage() const;

    QSize GetSize() const;
    bool IsEmpty() const { return m_pBMI == nullptr; }
    int Width() const { return m_pBMI ? m_pBMI->biWidth : 0; }
    int Height() const { return m_pBMI ? std::abs(m_pBMI->biHeight) : 0; }
    int BitCount() const { return m_pBMI ? m_pBMI->biBitCount : 0; }
    const BITMAPINFOHEADER* GetHeader() const { return m_pBMI; }
    BITMAPINFOHEADER* GetHeader() { return m_pBMI; }
    RGBQUAD* GetColorTable() const { return m_pRGB; }
    int GetColorCount() const { return m_nColors; }
    uint8_t* GetBits() const { return m_pBits; }
    int GetStride() const { return m_nStride; }
    int GetBitsSize() const { return m_nBitsSize; }

    DeviceBitmap CopyBitsToBitmap() const;
    bool CopyBitsFromBitmap(const DeviceBitmap& bitmap);

    // 1-bit pixels.
    bool IsIndexZeroDark() const;
    bool IsBlack(int x, int row, bool zeroDark) const { return Bit(x, row) != zeroDark; }
    bool IsWhite(int x, int row, bool zeroDark) const { return Bit(x, row) == zeroDark; }
    void SetBlack(int x, int row, bool zeroDark) { SetBit(x, row, !zeroDark); }
    void SetWhite(int x, int row, bool zeroDark) { SetBit(x, row, zeroDark); }
    bool Bit(int x, int row) const
    {
        return (m_pBits[size_t(row) * m_nStride + (x >> 3)] >> (7 - (x & 7))) & 1;
    }
    void SetBit(int x, int row, bool on)
    {
        uint8_t& byte = m_pBits[size_t(row) * m_nStride + (x >> 3)];
        const uint8_t mask = uint8_t(0x80 >> (x & 7));
        byte = on ? uint8_t(byte | mask) : uint8_t(byte & ~mask);
    }
    uint8_t WhiteByte() const { return IsIndexZeroDark() ? 0xFF : 0x00; }

    // Whole-image 1-bit operations.
    void ClearAll();
    bool InvertColors();
    void SwapMonochromeIndices();
    bool FlipHorizontal();
    bool FlipVertical();
    bool Rotate90();
    bool ScaleWidth(int percent);
    bool ScaleHeight(int percent);
    bool ShearHorizontal(double degrees);
    bool ShearVertical(double degrees);
    bool ResizeCanvas(int width, int height);
    bool ExtractRect(const CDib& source, int x, int row, int width, int height);
    // 4-connected fills bounded by the other colour and the image edges.
    void SeedFillBlack(int x, int row);
    void SeedFillWhite(int x, int row);
    void MedianFilter(int aperture);

    // The stride of a row of that width and bit count, padded to 32 bits.
    static int64_t StrideFor(int64_t width, int bitCount) { return (width * bitCount + 31) / 32 * 4; }
    static int ComputeColorCount(int bitCount, uint32_t clrUsed);

private:
    friend bool ExtractDibRegion(const CDib&, CDib&, const QPolygon&);
    void ComputeMetrics();
    bool TakeHeaderBlock(std::vector<uint8_t> block, uint8_t* borrowed, bool owned);
    // Gives the image new 1-bit bits of that size filled with the white byte.
    bool ReplaceBits(int width, int height);
    void SeedFill(int x, int row, bool paintBlack);
    template <class SourceOf>
    bool Remap(int width, int height, SourceOf sourceOf);

    std::vector<uint8_t> m_headerBlock; // owned header + colour table (+ bits)
    std::vector<uint8_t> m_bitsBlock;   // owned bits, when separate
    BITMAPINFOHEADER* m_pBMI = nullptr;
    RGBQUAD* m_pRGB = nullptr;
    uint8_t* m_pBits = nullptr;
    bool m_headerOwned = false;
    int m_nBitsSize = 0;
    int m_nColors = 0;
    int m_nStride = 0;
    QVector<QRgb> m_palette;
};

// Copies the black pixels of `source` that lie inside the polygon (odd-even
// rule, tested at pixel centres) into `destination`, which becomes the
// polygon's bounding box clipped to the source.
bool ExtractDibRegion(const CDib& source, CDib& destination, const QPolygon& region);
// Copies the source rectangle [left, right) x [top, bottom) to the
// destination at (x, row): black always, white unless transparent. Pixels
// that fall outside the destination are skipped.
void BlitDibRect(const CDib& source, CDib& destination, int x, int row, int left, int top, int right, int bottom,
                 bool transparent);
