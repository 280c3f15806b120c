// Drawing a CDib with QPainter: the image is viewed as a QImage (no copy
// where Qt has a matching format) and drawn with the raster operation asked.

#include "bitmap/Dib.h"

#include <QImage>
#include <QPainter>

namespace {

QPainter::CompositionMode ModeFor(DibRasterOp op)
{
    switch (op) {
    case DibRasterOp::SrcAnd: return QPainter::RasterOp_SourceAndDestination;
    case DibRasterOp::MergePaint: return QPainter::RasterOp_NotSourceOrDestination;
    default: return QPainter::CompositionMode_Source;
    }
}

// 4-bit rows have no QImage format: they are widened to 8 bits.
QImage WidenNibbles(const CDib& dib)
{
    QImage image(dib.Width(), dib.Height(), QImage::Format_Indexed8);
    image.setColorTable(dib.GetPalette());
    for (int r = 0; r < dib.Height(); ++r) {
        const uint8_t* row = dib.GetBits() + size_t(r) * dib.GetStride();
        uchar* out = image.scanLine(r);
        for (int x = 0; x < dib.Width(); ++x)
            out[x] = (x & 1) ? row[x / 2] & 15 : row[x / 2] >> 4;
    }
    return image;
}

} // namespace

// The picture top row first, as Qt shows it.
QImage CDib::ToImage() const
{
    if (IsEmpty())
        return {};
    QImage image;
    switch (BitCount()) {
    case 1:
        image = QImage(m_pBits, Width(), Height(), m_nStride, QImage::Format_Mono);
        image.setColorTable(m_palette.size() >= 2 ? m_palette : QVector<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255)});
        break;
    case 4: image = WidenNibbles(*this); break;
    case 8:
        image = QImage(m_pBits, Width(), Height(), m_nStride, QImage::Format_Indexed8);
        image.setColorTable(m_palette);
        break;
    case 16: image = QImage(m_pBits, Width(), Height(), m_nStride, QImage::Format_RGB555); break;
    case 24: image = QImage(m_pBits, Width(), Height(), m_nStride, QImage::Format_BGR888); break;
    default: image = QImage(m_pBits, Width(), Height(), m_nStride, QImage::Format_RGB32); break;
    }
    // A bottom-up image is turned over; mirrored() also detaches from our bits.
    return m_pBMI->biHeight > 0 ? image.mirrored(false, true) : image.copy();
}

bool CDib::Draw(QPainter& painter, int x, int y, int width, int height, DibRasterOp op) const
{
    if (IsEmpty())
        return false;
    painter.save();
    painter.setCompositionMode(ModeFor(op));
    painter.drawImage(QRect(x, y, width, height), ToImage());
    painter.restore();
    return true;
}

bool CDib::DrawMasked(QPainter& painter, const CDib& mask, int x, int y, int width, int height) const
{
    if (IsEmpty())
        return false;
    if (!mask.IsEmpty())
        mask.Draw(painter, x, y, width, height, DibRasterOp::MergePaint);
    Draw(painter, x, y, width, height, DibRasterOp::SrcAnd);
    return true;
}
