#include "sysfonts/PreviewFramePainter.h"

#include "sysfonts/PreviewGlyphRenderer.h"

#include "platform/ClampedInt.h"

#include <QPaintDevice>
#include <QPainter>

namespace {

// Where a placed character may leave ink: an em of its size every way
// around its pen, which holds the glyphs of ordinary fonts.
QRect ReachOfCharacter(const PlacedPreviewChar& ch, int dpiY)
{
    const int64_t em = int64_t(dpiY) * ch.pointSize / 72 + 1;
    const int64_t x = ch.pen.x(), y = ch.pen.y();
    return QRect(QPoint(ClampToInt(x - em), ClampToInt(y - em)), QPoint(ClampToInt(x + em), ClampToInt(y + em)));
}

void PaintFrameSamples(QPainter& painter, const CGlyphPreviewWaku& frame, const std::vector<PlacedPreviewChar>& placed,
                       CPreviewGlyphRenderer& renderer, int dpiY)
{
    painter.save();
    // Every frame keeps its samples: a glyph drawn beyond its em box or its
    // advance would otherwise spill over the page and the frames beside it.
    painter.setClipRect(frame.Rect());
    painter.setPen(Qt::black);
    // Only characters that can reach the visible part of the frame are
    // drawn: a frame of many large sizes reaches far beyond the page.
    const QPaintDevice* device = painter.device();
    const QRect visible = frame.Rect() & QRect(0, 0, device->width(), device->height());
    for (const PlacedPreviewChar& ch : placed) {
        if (ReachOfCharacter(ch, dpiY).intersects(visible))
            renderer.Draw(painter, frame, ch, dpiY);
    }
    painter.restore();
}

void PaintFrameBox(QPainter& painter, const CGlyphPreviewWaku& frame, bool severalSelected)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    const QRect box = frame.Rect();
    painter.setPen(QPen(QColor(0, 0, 255), 0, Qt::DotLine));
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    if (frame.m_bSelected) {
        // The grey band lies wholly outside the frame.
        const QColor grey(210, 210, 210);
        const QRect outer = box.adjusted(-7, -7, 7, 7);
        painter.fillRect(QRect(outer.left(), outer.top(), outer.width(), 7), grey);
        painter.fillRect(QRect(outer.left(), box.bottom() + 1, outer.width(), 7), grey);
        painter.fillRect(QRect(outer.left(), box.top(), 7, box.height()), grey);
        painter.fillRect(QRect(box.right() + 1, box.top(), 7, box.height()), grey);
        if (frame.m_nKind == 2 && !severalSelected) {
            painter.setPen(QPen(Qt::black, 0));
            painter.setBrush(Qt::white);
            for (int handle = 1; handle <= 8; ++handle)
                painter.drawRect(frame.HandleRect(handle).adjusted(0, 0, -1, -1));
        }
    }
    painter.restore();
}

} // namespace

void PaintPreviewFrame(QPainter& painter, CGlyphPreviewWaku& frame, const PreviewMetricsSource& metrics,
                       CPreviewGlyphRenderer& renderer, const PreviewResolution& dpi, bool severalSelected)
{
    const std::vector<PlacedPreviewChar> placed = frame.Layout(metrics, dpi);
    PaintFrameSamples(painter, frame, placed, renderer, dpi.dpiY);
    PaintFrameBox(painter, frame, severalSelected);
}
