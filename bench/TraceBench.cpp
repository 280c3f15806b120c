// Tracing 1-bit scans into outlines, the whole pipeline on both sides:
// our tracer finds the pixel contours and fits them into outlines with the
// default settings; libpotrace traces and fits the same bitmap with every
// contour kept and ambiguous corners joined to black, as ours. The scans: a
// complex kanji drawn at 2048 px from Noto Serif CJK JP and an A4 page of
// Japanese text at 300 dpi (both drawn by the test-image script), and an A4
// page drawn 1-bit at 600 dpi by FreeType from Noto Sans CJK JP (10.5 pt,
// 4,960 x 7,016 pixels). Besides the time, each reports how many pixels its
// contours enclose against the black pixel count: ours by the lattice
// relation (points at pixel centres: |sum of signed areas| + points / 2),
// potrace's by the signed areas of its paths. The two sides run in turn, each
// iteration one pair, and the ratio is taken per pair.

#include "PairedRatio.h"
#include "bitmap/Dib.h"
#include "bitmap/FontBmpInfo.h"
#include "bitmap/TracedContourFit.h"
#include "platform/MemoryFile.h"

#include <QFile>

#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <potracelib.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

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

// potrace's bitmap: rows from the bottom, as ours, set bits for ink; and the
// black pixel count.
void PrepareScan(Scan& scan)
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
    scan.black = CountBlack(image);
}

std::unique_ptr<Scan> ReadScan(const std::string& name)
{
    QFile file(QStringLiteral(KIVREL_FIXTURE_DIR "/../images/") + QString::fromStdString(name));
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    auto scan = std::make_unique<Scan>();
    MemoryFile bytes(file.readAll());
    QString error;
    if (!scan->image.ReadBmp(bytes, error, false) || scan->image.BitCount() != 1)
        return nullptr;
    PrepareScan(*scan);
    return scan;
}

constexpr int kPageWidth = 4960;
constexpr int kPageHeight = 7016;
constexpr int kMargin = 600;
constexpr int kPixelSize = 88;
constexpr int kLinePitch = 150;

void DrawGlyph(CDib& image, const FT_Bitmap& bitmap, int left, int top)
{
    for (int y = 0; y < int(bitmap.rows); ++y)
        for (int x = 0; x < int(bitmap.width); ++x)
            if (bitmap.buffer[y * bitmap.pitch + (x >> 3)] & (0x80 >> (x & 7))) {
                const int px = left + x;
                const int row = kPageHeight - 1 - (top + y);
                if (px >= 0 && px < kPageWidth && row >= 0 && row < kPageHeight)
                    image.SetBlack(px, row, true);
            }
}

std::unique_ptr<Scan> DrawPage()
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0 ||
        FT_New_Face(library, "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 0, &face) != 0)
        return nullptr;
    FT_Set_Pixel_Sizes(face, 0, kPixelSize);
    auto page = std::make_unique<Scan>();
    page->image = CDib(kPageWidth, kPageHeight, 1);
    page->image.GetColorTable()[0] = RGBQUAD{0, 0, 0, 0};
    page->image.GetColorTable()[1] = RGBQUAD{255, 255, 255, 0};
    page->image.CreateImagePalette();
    page->image.ClearAll();
    const std::u32string text = U"吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。何でも薄暗い"
                                U"じめじめした所でニャーニャー泣いていた事だけは記憶している。吾輩はここで始めて"
                                U"人間というものを見た。しかもあとで聞くとそれは書生という人間中で一番獰悪な種族"
                                U"であったそうだ。";
    size_t next = 0;
    for (int top = kMargin; top + kLinePitch < kPageHeight - kMargin; top += kLinePitch)
        for (int left = kMargin; left + kPixelSize < kPageWidth - kMargin; left += kPixelSize) {
            if (FT_Load_Char(face, text[next++ % text.size()], FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0)
                continue;
            const FT_GlyphSlot slot = face->glyph;
            DrawGlyph(page->image, slot->bitmap, left + slot->bitmap_left, top + kPixelSize - slot->bitmap_top);
        }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    PrepareScan(*page);
    return page;
}

constexpr const char* kDrawnPage = "";

// Each scan made once per run; null when it cannot be made.
const Scan* SharedScan(const std::string& name)
{
    static std::map<std::string, std::unique_ptr<Scan>> scans;
    const auto found = scans.find(name);
    if (found != scans.end())
        return found->second.get();
    return (scans[name] = name == kDrawnPage ? DrawPage() : ReadScan(name)).get();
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

using TraceClock = std::chrono::steady_clock;

double MillisSince(TraceClock::time_point start)
{
    return std::chrono::duration<double, std::milli>(TraceClock::now() - start).count();
}

// Our trace and fit of the scan; milliseconds. `points` gets the fitted
// points, `tracer` keeps the traced contours.
double TimeOurTrace(const Scan& scan, CFontBmpInfo& tracer, size_t& points)
{
    const auto start = TraceClock::now();
    tracer.Trace(scan.image, false);
    const std::vector<CBmpPoint> fitted =
        FitTracedContours(tracer.GetContours(), kDefaultBSplineLineLimit, kDefaultBSplineNumPoint);
    points = fitted.size();
    benchmark::DoNotOptimize(fitted.data());
    return MillisSince(start);
}

// potrace's trace and fit of the scan; milliseconds.
double TimePotrace(const Scan& scan, const potrace_param_t* param)
{
    const auto start = TraceClock::now();
    potrace_state_free(potrace_trace(param, &scan.bitmap));
    return MillisSince(start);
}

// The pixels potrace's paths enclose, by their signed areas.
double PotraceEnclosed(const Scan& scan, const potrace_param_t* param)
{
    potrace_state_t* traced = potrace_trace(param, &scan.bitmap);
    int64_t area = 0;
    for (const potrace_path_t* path = traced ? traced->plist : nullptr; path; path = path->next)
        area += path->sign == '+' ? path->area : -path->area;
    potrace_state_free(traced);
    return double(area);
}

// The two tracers on the same scan in turn, each iteration one pair.
void BM_TraceBesidePotrace(benchmark::State& state, const char* name)
{
    const Scan* scan = SharedScan(name);
    if (!scan) {
        state.SkipWithError("scan not made");
        return;
    }
    potrace_param_t* param = potrace_param_default();
    param->turdsize = 0;
    param->turnpolicy = POTRACE_TURNPOLICY_BLACK;
    CFontBmpInfo tracer;
    size_t points = 0;
    std::vector<double> ours, theirs;
    for (auto _ : state) {
        const bool potraceFirst = PeerFirstInPair(ours.size());
        const double before = potraceFirst ? TimePotrace(*scan, param) : 0;
        ours.push_back(TimeOurTrace(*scan, tracer, points));
        theirs.push_back(potraceFirst ? before : TimePotrace(*scan, param));
    }
    state.counters["points"] = double(points);
    state.counters["ours_ms"] = PairedMedian(ours);
    state.counters["potrace_ms"] = PairedMedian(theirs);
    ReportPairedRatio(state, "ours_per_potrace", ours, theirs);
    state.counters["enclosed_per_black"] = LatticePixels(tracer.GetContours()) / double(scan->black);
    state.counters["potrace_enclosed_per_black"] = PotraceEnclosed(*scan, param) / double(scan->black);
    potrace_param_free(param);
}

BENCHMARK_CAPTURE(BM_TraceBesidePotrace, kanji_2048, "trace-kanji.bmp")->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK_CAPTURE(BM_TraceBesidePotrace, a4_page_300dpi, "trace-page.bmp")->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK_CAPTURE(BM_TraceBesidePotrace, a4_page_600dpi, kDrawnPage)->Unit(benchmark::kMillisecond)->Iterations(9);

} // namespace
