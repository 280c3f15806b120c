// One drag-preview step of the bitmap window's ellipse tool on an A4 page
// scanned at 300 dpi (2480 x 3508, 1 bit): the document image copied into
// the preview and the ellipse (pen width 8, solid fill) drawn by our 1-bit
// rasteriser; beside it, in the same run, copying the same page as a QImage
// and drawing the same ellipse with a non-antialiased QPainter, in the
// smallest format Qt paints on (8-bit grey) and in 32-bit RGB. The two run in
// turn each pair, taking turns at going first.

#include "PairedRatio.h"
#include "bitmap/Dib.h"
#include "bitmap/MonoRaster.h"
#include "platform/MemoryFile.h"

#include <QFile>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

const QPoint kPress(310, 420);
const QPoint kDragged(2150, 3020);
constexpr int kPen = 8;

const CDib* Page()
{
    static CDib page;
    static bool tried = false;
    if (!tried) {
        tried = true;
        QFile file(QStringLiteral(KIVREL_FIXTURE_DIR "/../images/trace-page.bmp"));
        if (file.open(QIODevice::ReadOnly)) {
            MemoryFile bytes(file.readAll());
            QString error;
            if (!page.ReadBmp(bytes, error, false) || page.BitCount() != 1)
                page.Free();
        }
    }
    return page.IsEmpty() ? nullptr : &page;
}

// Milliseconds our step takes: the page copied and the ellipse rastered.
double TimeMonoRasterEllipse(const CDib& page, CDib& work)
{
    return MillisecondsOf([&] {
        work = page;
        MonoRaster raster(work);
        raster.Ellipse(kPress, kDragged, kPen, ShapeFill::Black);
        benchmark::DoNotOptimize(work.GetBits());
    });
}

// Milliseconds QPainter's step takes; negative when it cannot paint there.
double TimeQPainterEllipse(const QImage& source, QImage& work)
{
    bool painted = false;
    const double spent = MillisecondsOf([&] {
        work = source.copy();
        QPainter painter(&work);
        if (!painter.isActive())
            return;
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(Qt::black, kPen));
        painter.setBrush(Qt::black);
        // The same box, rows counted from the top as Qt's image has them.
        const int top = source.height() - kDragged.y();
        painter.drawEllipse(QRect(kPress.x() + kPen / 2, top + kPen / 2, kDragged.x() - kPress.x() - kPen,
                                  kDragged.y() - kPress.y() - kPen));
        painter.end();
        benchmark::DoNotOptimize(work.constBits());
        painted = true;
    });
    return painted ? spent : -1;
}

// The two in turn each pair, taking turns at going first.
void BM_PreviewEllipseBesideQPainter(benchmark::State& state, QImage::Format format)
{
    const CDib* page = Page();
    if (!page) {
        state.SkipWithError("test image not read");
        return;
    }
    const QImage source = page->ToImage().convertToFormat(format);
    CDib ourWork;
    QImage theirWork;
    std::vector<double> ours, theirs;
    for (auto _ : state) {
        if (!RunTimedPair(ours, theirs, [&] { return TimeMonoRasterEllipse(*page, ourWork); },
                          [&] { return TimeQPainterEllipse(source, theirWork); })) {
            state.SkipWithError("QPainter cannot paint on this format");
            return;
        }
    }
    state.counters["ours_ms"] = PairedMedian(ours);
    state.counters["qpainter_ms"] = PairedMedian(theirs);
    ReportPairedRatio(state, "ours_per_qpainter", ours, theirs);
}

BENCHMARK_CAPTURE(BM_PreviewEllipseBesideQPainter, grey8, QImage::Format_Grayscale8)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(31);
BENCHMARK_CAPTURE(BM_PreviewEllipseBesideQPainter, rgb32, QImage::Format_RGB32)->Unit(benchmark::kMillisecond)->Iterations(31);

} // namespace
