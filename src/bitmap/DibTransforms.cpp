// Whole-image operations on 1-bit images: clearing, inverting, flips,
// rotation, scaling, shears and the canvas size.

#include "bitmap/Dib.h"
#include "bitmap/ImageLimits.h"

#include <cmath>
#include <cstring>

namespace {

// Half away from zero, as every rounding of these operations.
int64_t RoundAway(double value)
{
    // The cast truncates towards zero, so the half is added on the value's own side: 2.5 becomes 3
    // and -2.5 becomes -3.
    return value >= 0 ? int64_t(value + 0.5) : int64_t(value - 0.5);
}

double TangentOf(double degrees)
{
    return std::tan(degrees * std::acos(-1.0) / 180.0);
}

} // namespace

bool CDib::ReplaceBits(int width, int height)
{
    // Checked before anything is written, so a refused size leaves the image as it was. Past this
    // point the old pixels are gone: callers that still need them, or the old stride and height,
    // save them first.
    if (!ImageLimits::Fits(width, height))
        return false;
    const int64_t stride = StrideFor(width, 1);
    m_bitsBlock.assign(size_t(stride * height), WhiteByte());
    m_pBits = m_bitsBlock.data();
    m_pBMI->biWidth = width;
    m_pBMI->biHeight = height;
    m_pBMI->biSizeImage = uint32_t(stride * height);
    ComputeMetrics();
    return true;
}

// Builds the new picture pixel by pixel: sourceOf(i, r, sx, sr) names the
// old pixel that new pixel (i, r) shows, or answers false for new area.
template <class SourceOf>
bool CDib::Remap(int width, int height, SourceOf sourceOf)
{
    if (BitCount() != 1)
        return false;
    // The copy comes first because ReplaceBits wipes the pixels that sourceOf points into.
    CDib old;
    old.CopyFrom(*this);
    const bool zeroDark = IsIndexZeroDark();
    if (!ReplaceBits(width, height))
        return false;
    for (int r = 0; r < height; ++r)
        for (int i = 0; i < width; ++i) {
            // Only black pixels are written, as ReplaceBits has already filled the new picture
            // with white.
            int sx = 0, sr = 0;
            if (sourceOf(i, r, sx, sr) && old.IsBlack(sx, sr, zeroDark))
                SetBlack(i, r, zeroDark);
        }
    return true;
}

void CDib::ClearAll()
{
    if (BitCount() == 1)
        std::memset(m_pBits, WhiteByte(), size_t(m_nBitsSize));
}

// Flips the stored bits and leaves the palette alone, so black and white change places. With a
// width of 10, the mask 0xC0 keeps the top two bits of byte 1, and the bytes from 2 up to the
// stride become 0.
bool CDib::InvertColors()
{
    if (BitCount() != 1)
        return false;
    const int width = Width();
    for (int r = 0; r < Height(); ++r) {
        uint8_t* row = m_pBits + size_t(r) * m_nStride;
        for (int b = 0; b < m_nStride; ++b)
            row[b] = uint8_t(~row[b]);
        // Bits past the width are cleared, not inverted.
        if (width % 8)
            row[width / 8] &= uint8_t(0xFF << (8 - width % 8));
        for (int b = (width + 7) / 8; b < m_nStride; ++b)
            row[b] = 0;
    }
    return true;
}

// Exchanges the two palette colours and inverts the bits to match, so the picture looks the same
// while 0 and 1 trade meanings. One half without the other would show a negative.
void CDib::SwapMonochromeIndices()
{
    if (BitCount() != 1 || m_nColors < 2)
        return;
    std::swap(m_pRGB[0].rgbBlue, m_pRGB[1].rgbBlue);
    std::swap(m_pRGB[0].rgbGreen, m_pRGB[1].rgbGreen);
    std::swap(m_pRGB[0].rgbRed, m_pRGB[1].rgbRed);
    for (int i = 0; i < m_nBitsSize; ++i)
        m_pBits[i] = uint8_t(~m_pBits[i]);
    CreateImagePalette();
}

bool CDib::FlipHorizontal()
{
    const int w = Width();
    return Remap(w, Height(), [w](int i, int r, int& sx, int& sr) {
        sx = w - 1 - i;
        sr = r;
        return true;
    });
}

bool CDib::FlipVertical()
{
    const int h = Height();
    return Remap(Width(), h, [h](int i, int r, int& sx, int& sr) {
        sx = i;
        sr = h - 1 - r;
        return true;
    });
}

// A quarter turn clockwise as seen on a bottom-up image: old (x, r) goes to
// (r, oldWidth - 1 - x).
bool CDib::Rotate90()
{
    // Read before Remap, which changes the width. For a width of 3, old pixel (0, 1) lands at (1,
    // 2): there i = 1 and r = 2 lead back to sx = 0 and sr = 1.
    const int oldWidth = Width();
    return Remap(Height(), oldWidth, [oldWidth](int i, int r, int& sx, int& sr) {
        sx = oldWidth - 1 - r;
        sr = i;
        return true;
    });
}

bool CDib::ScaleWidth(int percent)
{
    if (percent <= 0 || IsEmpty())
        return false;
    // A width of 5 at 50 percent rounds 2.5 up to 3 columns, which show old columns 0, 2 and 4.
    // The limit is tested in 64 bits, before the cast to int.
    const int64_t width = RoundAway(double(Width()) * percent / 100);
    return width <= ImageLimits::kMaxSide && Remap(int(width), Height(), [percent](int i, int r, int& sx, int& sr) {
               sx = int(int64_t(i) * 100 / percent);
               sr = r;
               return true;
           });
}

bool CDib::ScaleHeight(int percent)
{
    if (percent <= 0 || IsEmpty())
        return false;
    const int64_t height = RoundAway(double(Height()) * percent / 100);
    return height <= ImageLimits::kMaxSide && Remap(Width(), int(height), [percent](int i, int r, int& sx, int& sr) {
               sx = i;
               sr = int(int64_t(r) * 100 / percent);
               return true;
           });
}

bool CDib::ShearHorizontal(double degrees)
{
    if (IsEmpty())
        return false;
    const double f = TangentOf(degrees);
    const int w = Width(), h = Height();
    // Near 90 degrees the tangent is huge: measured before it is rounded.
    if (std::fabs(h * f) > double(ImageLimits::kMaxSide))
        return false;
    // The picture widens by the largest shift: 4 by 3 pixels at a tangent of 1 need 4 + 3 = 7
    // columns. The sum needs its own test, as width and shift can each be within the limit and
    // exceed it together.
    const int64_t width = w + std::llabs(RoundAway(h * f));
    if (width > ImageLimits::kMaxSide)
        return false;
    return Remap(int(width), h, [=](int i, int r, int& sx, int& sr) {
        // Works back from the new column to the old one. With f = 1, row 2 has moved right by 2,
        // so new column 5 shows old column 3, while new column 1 gives -1 and is new area.
        const int64_t s = degrees >= 0 ? RoundAway(i - r * f) : RoundAway(i + (h - r) * f);
        sx = int(s);
        sr = r;
        return s >= 0 && s < w;
    });
}

bool CDib::ShearVertical(double degrees)
{
    if (IsEmpty())
        return false;
    const double f = TangentOf(degrees);
    const int w = Width(), h = Height();
    if (std::fabs(w * f) > double(ImageLimits::kMaxSide))
        return false;
    const int64_t height = h + std::llabs(RoundAway(w * f));
    if (height > ImageLimits::kMaxSide)
        return false;
    return Remap(w, int(height), [=](int i, int r, int& sx, int& sr) {
        // Here columns slide along the rows: with f = 1, column 3 has moved by 3, so new row 5
        // shows old row 2.
        const int64_t t = degrees >= 0 ? RoundAway(r - i * f) : RoundAway(r + (w - i) * f);
        sx = i;
        sr = int(t);
        return t >= 0 && t < h;
    });
}

// Old bytes are copied whole, so bits past the old width in its last byte
// come along; new area is white.
bool CDib::ResizeCanvas(int width, int height)
{
    if (BitCount() != 1)
        return false;
    const std::vector<uint8_t> old(m_pBits, m_pBits + m_nBitsSize);
    const int oldStride = m_nStride;
    const int oldHeight = Height();
    const int oldRowBytes = (Width() + 7) / 8;
    if (!ReplaceBits(width, height))
        return false;
    // The smaller byte count keeps the copy inside both the old and the new row.
    const int rowBytes = std::min(oldRowBytes, (width + 7) / 8);
    for (int r = 0; r < std::min(height, oldHeight); ++r)
        std::memcpy(m_pBits + size_t(r) * m_nStride, old.data() + size_t(r) * oldStride, size_t(rowBytes));
    return true;
}

bool CDib::ExtractRect(const CDib& source, int x, int row, int width, int height)
{
    if (IsEmpty() || source.IsEmpty())
        return false;
    // The two images may have opposite palettes, so each gets its own flag. The source must be
    // another object, because ReplaceBits wipes this one before the pixels are read.
    const bool zeroDark = IsIndexZeroDark();
    const bool sourceZeroDark = source.IsIndexZeroDark();
    if (!ReplaceBits(width, height))
        return false;
    for (int i = 0; i < height; ++i)
        for (int j = 0; j < width; ++j)
            if (source.IsBlack(x + j, row + i, sourceZeroDark))
                SetBlack(j, i, zeroDark);
    return true;
}
