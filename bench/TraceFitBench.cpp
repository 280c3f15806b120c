// Tracing and fitting a whole page: an A4 page of Japanese text drawn 1-bit
// at 600 dpi by FreeType from Noto Sans CJK JP (10.5 pt, 4,960 x 7,016
// pixels), traced into pixel contours and fitted into outlines with the
// default settings, beside libpotrace tracing and fitting the same bitmap
// with every contour kept and ambiguous corners joined to black, as ours.

#include "bitmap/Dib.h"
#include "bitmap/FontBmpInfo.h"
#include "bitmap/TracedContourFit.h"

#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <potracelib.h>

#include <memory>
#include <string>

namespace {

constexpr int kPageWidth = 4960;
constexpr int kPageHeight = 7016;
constexpr int kMargin = 600;
constexpr int kPixelSize = 88;
constexpr int kLinePitch = 150;

struct Page {
    CDib image;
    std::vector<potrace_word> words;
    potrace_bitmap_t bitmap{};
};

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

std::unique_ptr<Page> MakePage()
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0 ||
        FT_New_Face(library, "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 0, &face) != 0)
        return nullptr;
    FT_Set_Pixel_Sizes(face, 0, kPixelSize);
    auto page = std::make_unique<Page>();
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
    constexpr int bits = 8 * sizeof(potrace_word);
    const int dy = (kPageWidth + bits - 1) / bits;
    page->words.assign(size_t(dy) * kPageHeight, 0);
    for (int r = 0; r < kPageHeight; ++r)
        for (int x = 0; x < kPageWidth; ++x)
            if (page->image.IsBlack(x, r, true))
                page->words[size_t(r) * dy + x / bits] |= potrace_word(1) << (bits - 1 - x % bits);
    page->bitmap = potrace_bitmap_t{kPageWidth, kPageHeight, dy, page->words.data()};
    return page;
}

const Page* SharedPage()
{
    static const std::unique_ptr<Page> page = MakePage();
    return page.get();
}

void BM_TraceAndFitPage(benchmark::State& state)
{
    const Page* page = SharedPage();
    if (!page) {
        state.SkipWithError("Noto Sans CJK JP not found");
        return;
    }
    CFontBmpInfo tracer;
    size_t points = 0;
    for (auto _ : state) {
        tracer.Trace(page->image, false);
        const std::vector<CBmpPoint> fitted =
            FitTracedContours(tracer.GetContours(), kDefaultBSplineLineLimit, kDefaultBSplineNumPoint);
        points = fitted.size();
        benchmark::DoNotOptimize(fitted.data());
    }
    state.counters["points"] = double(points);
}

void BM_PotracePage(benchmark::State& state)
{
    const Page* page = SharedPage();
    if (!page) {
        state.SkipWithError("Noto Sans CJK JP not found");
        return;
    }
    potrace_param_t* param = potrace_param_default();
    param->turdsize = 0;
    param->turnpolicy = POTRACE_TURNPOLICY_BLACK;
    for (auto _ : state)
        potrace_state_free(potrace_trace(param, &page->bitmap));
    potrace_param_free(param);
}

BENCHMARK(BM_TraceAndFitPage)->Name("trace_fit/a4_page_600dpi")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PotracePage)->Name("potrace/a4_page_600dpi")->Unit(benchmark::kMillisecond);

} // namespace
