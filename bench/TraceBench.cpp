// Tracing 1-bit scans into pixel contours, beside libpotrace's tracer at its
// defaults on the same bitmaps in the same run: a complex kanji drawn at
// 2048 px from Noto Serif CJK JP and an A4 page of Japanese text at 300 dpi
// (both drawn by the test-image script). Besides the time, each reports how
// many pixels its contours enclose against the black pixel count: ours by the
// lattice relation (points at pixel centres: |sum of signed areas| + points /
// 2), potrace's by the signed areas of its paths.

#include "bitmap/Dib.h"
#include "bitmap/FontBmpInfo.h"
#include "platform/MemoryFile.h"

#include <QFile>

#include <benchmark/benchmark.h>
#include <potracelib.h>

#include <cstdlib>
#include <map>
#include <memory>

namespace {

struct Scan {
    CDib image;
    int64_t black = 0;
    std::vector<potrace_word> words;
    potrace_bitmap_t bitmap{};
};

int64_t CountBlack(const CDib& image)
{
    const bool zeroDark = image.IsIndexZeroDark();
    int64_t count = 0;
    for (int r = 0; r < image.Height(); ++r)
        for (int x = 0; x < image.Width(); ++x)
            count += image.IsBlack(x, r, zeroDark);
    return count;
}

// potrace's bitmap: rows from the bottom, as ours, set bits for ink.
void FillPotraceBitmap(Scan& scan)
{
    constexpr int bitsPerWord = 8 * sizeof(potrace_word);
    const CDib& image = scan.image;
    const int dy = (image.Width() + bitsPerWord - 1) / bitsPerWord;
    scan.words.assign(size_t(dy) * image.Height(), 0);
    const bool zeroDark = image.IsIndexZeroDark();
    for (int r = 0; r < image.Height(); ++r)
        for (int x = 0; x < image.Width(); ++x)
            if (image.IsBlack(x, r, zeroDark))
                scan.words[size_t(r) * dy + x / bitsPerWord] |= potrace_word(1) << (bitsPerWord - 1 - x % bitsPerWord);
    scan.bitmap.w = image.Width();
    scan.bitmap.h = image.Height();
    scan.bitmap.dy = dy;
    scan.bitmap.map = scan.words.data();
}

const Scan* LoadScan(const char* name)
{
    static std::map<std::string, std::unique_ptr<Scan>> scans;
    auto& slot = scans[name];
    if (slot)
        return slot->image.IsEmpty() ? nullptr : slot.get();
    slot = std::make_unique<Scan>();
    QFile file(QStringLiteral(KIVREL_FIXTURE_DIR "/../images/") + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    MemoryFile bytes(file.readAll());
    QString error;
    if (!slot->image.ReadBmp(bytes, error, false) || slot->image.BitCount() != 1)
        return nullptr;
    slot->black = CountBlack(slot->image);
    FillPotraceBitmap(*slot);
    return slot.get();
}

double LatticePixels(const std::vector<CGlyphPoint>& outline)
{
    int64_t twiceArea = 0;
    size_t start = 0;
    for (size_t i = 0; i < outline.size(); ++i) {
        if (outline[i].HasFlag(PointFlag::ContourStart))
            start = i;
        const bool last = i + 1 == outline.size() || outline[i + 1].HasFlag(PointFlag::ContourStart);
        const CGlyphPoint& p = outline[i];
        const CGlyphPoint& q = last ? outline[start] : outline[i + 1];
        twiceArea += int64_t(p.x) * q.y - int64_t(q.x) * p.y;
    }
    return std::abs(double(twiceArea)) / 2 + double(outline.size()) / 2;
}

void BM_TraceContours(benchmark::State& state, const char* name)
{
    const Scan* scan = LoadScan(name);
    if (!scan) {
        state.SkipWithError("test image not read");
        return;
    }
    CFontBmpInfo tracer;
    for (auto _ : state)
        benchmark::DoNotOptimize(tracer.Trace(scan->image, false));
    state.counters["points"] = double(tracer.GetContours().size());
    state.counters["enclosed_per_black"] = LatticePixels(tracer.GetContours()) / double(scan->black);
}

void BM_PotraceTrace(benchmark::State& state, const char* name)
{
    const Scan* scan = LoadScan(name);
    if (!scan) {
        state.SkipWithError("test image not read");
        return;
    }
    potrace_param_t* param = potrace_param_default();
    for (auto _ : state)
        potrace_state_free(potrace_trace(param, &scan->bitmap));
    potrace_state_t* traced = potrace_trace(param, &scan->bitmap);
    int64_t area = 0;
    for (const potrace_path_t* path = traced ? traced->plist : nullptr; path; path = path->next)
        area += path->sign == '+' ? path->area : -path->area;
    potrace_state_free(traced);
    potrace_param_free(param);
    state.counters["enclosed_per_black"] = double(area) / double(scan->black);
}

BENCHMARK_CAPTURE(BM_TraceContours, kanji_2048, "trace-kanji.bmp")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PotraceTrace, kanji_2048, "trace-kanji.bmp")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TraceContours, a4_page_300dpi, "trace-page.bmp")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PotraceTrace, a4_page_300dpi, "trace-page.bmp")->Unit(benchmark::kMillisecond);

} // namespace
