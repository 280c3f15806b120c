// Preview layout files (.prev) and the preview clipboard: read, laid out and
// painted as the page paints them, at a high resolution with large metrics,
// and written back.

#include "FuzzSupport.h"
#include "sysfonts/GlyphPreviewLayoutFile.h"
#include "sysfonts/PreviewFramePainter.h"
#include "sysfonts/PreviewGlyphRenderer.h"

#include <QByteArray>
#include <QImage>
#include <QPainter>

#include <cstddef>
#include <cstdint>

namespace {

// Metrics that grow with the size and the code, so that sums get large.
class GrowingMetrics final : public PreviewMetricsSource {
public:
    PreviewCharMetrics Metrics(const QString&, bool, int, const GlyphPreviewChar& ch, int size) const override
    {
        const int unit = int(ch.nCode % 2000) + 1;
        return {unit * size, 120 * size, 88 * size, 32 * size};
    }
};

// Paints every frame, each selected once alone and once among several, on
// a small page: what lies beyond it is clipped, as on a screen.
void PaintFrames(const PreviewFrameList& frames, const PreviewResolution& dpi)
{
    static const GrowingMetrics metrics;
    static CPreviewGlyphRenderer renderer;
    QImage page(512, 512, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&page);
    for (const auto& frame : frames) {
        frame->m_bSelected = true;
        PaintPreviewFrame(painter, *frame, metrics, renderer, dpi, false);
        PaintPreviewFrame(painter, *frame, metrics, renderer, dpi, true);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    InitFuzzProcess();
    // The font configuration loads once per process, seconds under the
    // sanitizers: before the first input's timer, not in it.
    CPreviewGlyphRenderer().Shape(QStringLiteral("Kivrel"), {0x41, 0, 0}, false, false, {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    PreviewFrameList frames;
    if (ReadPreviewLayout(bytes, frames) == kPreviewReadOk) {
        // Laid out at a printer's resolution, where sums grow largest, and
        // painted at the screen's, where the page is painted.
        const GrowingMetrics metrics;
        for (const auto& frame : frames)
            frame->Layout(metrics, {2400, 2400});
        PaintFrames(frames, {96, 96});
        WritePreviewLayout(frames);
    }
    PaintFrames(ReadPreviewClipboard(bytes), {96, 96});
    return 0;
}
