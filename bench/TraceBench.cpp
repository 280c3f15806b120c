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
// iteration one pair, and the ratio is taken per pair. After the timed pairs,
// each side's fill mismatch: the scan traced into a glyph as the program does
// (default settings, the picture spanning ascent + descent of a 1,000-unit
// em at one and at two font units a pixel), filled back on the scan's pixel
// grid and the pixels counted where the fill and the ink disagree; potrace's
// outline of the same bitmap likewise, dropping the specks up to the size our
// noise removal drops at that scale. Potrace's outline keeps fractions of a
// pixel, where ours is held in whole font units, which at one unit a pixel
// puts every edge of the ink on a pixel centre; so potrace's count is also
// reported with its points rounded to font units, as a glyph would hold them.

#include "PairedRatio.h"
#include "bitmap/BitmapTestSupport.h"
#include "bitmap/Dib.h"
#include "bitmap/FontBmpInfo.h"
#include "bitmap/ImageOutlineTrace.h"
#include "bitmap/TraceCompare.h"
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

struct FillMismatch {
    int ours = -1;
    int potrace = -1;
    int potraceInUnits = -1;
};

// Both sides' fill mismatch at `unitsPerPixel` font units a pixel; -1 on a
// side that could not trace. The compared pixels read index 0 as ink.
FillMismatch FillMismatchAt(const Scan& scan, int unitsPerPixel)
{
    const CDib& image = scan.image;
    const int width = image.Width();
    const int height = image.Height();
    const int span = unitsPerPixel * (height - 1);
    const int descent = span * 12 / 100;
    const ImageOutlineTarget target{span - descent, descent, 1000, 1000};
    const TraceSettings settings;
    FillMismatch result;
    std::vector<CGlyphPoint> glyph;
    const double scale = ImageTraceScale(settings, QSize(width, height), target);
    if (TraceImageToOutline(image.ToImage(), settings, target, glyph))
        result.ours =
            InkMismatches(image, FillPath(TracedOutlinePath(glyph, height, scale, descent), width, height));
    const int turdSize = TraceNoiseLimit(target.unitsPerEm, settings.noiseThreshold, scale);
    result.potrace = InkMismatches(image, FillPath(PotraceOutlinePath(image, nullptr, turdSize), width, height));
    result.potraceInUnits =
        InkMismatches(image, FillPath(PotraceOutlinePath(image, nullptr, turdSize, scale), width, height));
    return result;
}

void ReportFillMismatch(benchmark::State& state, const FillMismatch& mismatch, int unitsPerPixel)
{
    const std::string suffix = "_" + std::to_string(unitsPerPixel) + "u";
    state.counters["ours_mismatch" + suffix] = mismatch.ours;
    state.counters["potrace_mismatch" + suffix] = mismatch.potrace;
    state.counters["potrace_in_units_mismatch" + suffix] = mismatch.potraceInUnits;
    state.counters["mismatch_ratio" + suffix] =
        mismatch.ours >= 0 && mismatch.potrace > 0 ? double(mismatch.ours) / mismatch.potrace : -1;
}

// The two tracers on the same scan in turn, each iteration one pair.
void BM_TraceBesidePotrace(benchmark::State& state, const char* name)
{
    const Scan* scan = SharedScan(name);
    if (!scan) {
        state.SkipWithError("scan not made");
        return;
    }
    if (!scan->image.IsIndexZeroDark()) {
        state.SkipWithError("fill mismatch needs index 0 as ink");
        return;
    }
    // Measured before the timed pairs, so that the images this frees leave
    // the heap as every input finds it rather than warming it for the next.
    const FillMismatch atOneUnit = FillMismatchAt(*scan, 1);
    const FillMismatch atTwoUnits = FillMismatchAt(*scan, 2);
    potrace_param_t* param = potrace_param_default();
    param->turdsize = 0;
    param->turnpolicy = POTRACE_TURNPOLICY_BLACK;
    size_t points = 0;
    std::vector<double> ours, theirs;
    std::unique_ptr<CFontBmpInfo> tracer;
    for (auto _ : state) {
        // A fresh tracer each time, as each trace command of the program
        // has: neither side starts with buffers the last pair left it.
        tracer = std::make_unique<CFontBmpInfo>();
        const bool potraceFirst = PeerFirstInPair(ours.size());
        const double before = potraceFirst ? TimePotrace(*scan, param) : 0;
        ours.push_back(TimeOurTrace(*scan, *tracer, points));
        theirs.push_back(potraceFirst ? before : TimePotrace(*scan, param));
    }
    state.counters["points"] = double(points);
    state.counters["ours_ms"] = PairedMedian(ours);
    state.counters["potrace_ms"] = PairedMedian(theirs);
    ReportPairedRatio(state, "ours_per_potrace", ours, theirs);
    state.counters["enclosed_per_black"] = LatticePixelCount(tracer->GetContours()) / double(scan->black);
    state.counters["potrace_enclosed_per_black"] = PotraceEnclosed(*scan, param) / double(scan->black);
    potrace_param_free(param);
    ReportFillMismatch(state, atOneUnit, 1);
    ReportFillMismatch(state, atTwoUnits, 2);
}

BENCHMARK_CAPTURE(BM_TraceBesidePotrace, kanji_2048, "trace-kanji.bmp")->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK_CAPTURE(BM_TraceBesidePotrace, a4_page_300dpi, "trace-page.bmp")->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK_CAPTURE(BM_TraceBesidePotrace, a4_page_600dpi, kDrawnPage)->Unit(benchmark::kMillisecond)->Iterations(9);

} // namespace
