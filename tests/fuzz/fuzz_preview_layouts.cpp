// Preview layout files (.prev) and the preview clipboard: read, laid out at
// a high resolution with large metrics, and written back.

#include "FuzzSupport.h"
#include "sysfonts/GlyphPreviewLayoutFile.h"

#include <QByteArray>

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

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    InitFuzzProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const GrowingMetrics metrics;
    PreviewFrameList frames;
    if (ReadPreviewLayout(bytes, frames) == kPreviewReadOk) {
        for (const auto& frame : frames)
            frame->Layout(metrics, {2400, 2400});
        WritePreviewLayout(frames);
    }
    for (const auto& frame : ReadPreviewClipboard(bytes))
        frame->Layout(metrics, {96, 96});
    return 0;
}
