// Overlap removal over real glyphs, each drawn together with a copy of itself
// moved by (37, -23): every outlined glyph of the small test font and 2,000
// glyphs spread over Noto Sans CJK JP. Reports the median time per glyph.

#include "common/FreeTypeOutline.h"
#include "geometry/OverlapRemoval.h"


#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace {

using Outline = std::vector<CGlyphPoint>;

Outline WithMovedCopy(const Outline& glyph)
{
    Outline both = glyph;
    for (const CGlyphPoint& p : glyph)
        both.emplace_back(p.x + 37, p.y - 23, p.flags);
    return both;
}

void AddGlyphs(const QString& path, int count, std::vector<Outline>& corpus)
{
    const auto face = FreeTypeOutlineFace::FromFile(path, 0);
    const int total = face.NumGlyphs();
    const int step = count > 0 ? std::max(1, total / count) : 1;
    Outline glyph;
    for (int g = count > 0 ? 1 : 0; g < total && (count <= 0 || g < 1 + count * step); g += step) {
        if (face.Outline(g, glyph) && !glyph.empty())
            corpus.push_back(WithMovedCopy(glyph));
    }
}

const std::vector<Outline>& Corpus()
{
    static const std::vector<Outline> corpus = [] {
        std::vector<Outline> glyphs;
        AddGlyphs(QStringLiteral(KIVREL_FIXTURE_DIR "/aj1-small.otf"), 0, glyphs);
        AddGlyphs(QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"), 2000, glyphs);
        return glyphs;
    }();
    return corpus;
}

void BM_RemoveOutlineOverlapsPerGlyph(benchmark::State& state)
{
    const std::vector<Outline>& corpus = Corpus();
    if (corpus.empty()) {
        state.SkipWithError("no glyphs read");
        return;
    }
    std::vector<double> micros;
    for (auto _ : state) {
        micros.clear();
        for (const Outline& input : corpus) {
            const auto start = std::chrono::steady_clock::now();
            Outline output;
            benchmark::DoNotOptimize(RemoveOutlineOverlaps(input, output));
            const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
            micros.push_back(spent.count());
        }
    }
    std::sort(micros.begin(), micros.end());
    state.counters["glyphs"] = static_cast<double>(corpus.size());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p90_us"] = micros[micros.size() * 9 / 10];
    state.counters["max_us"] = micros.back();
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(corpus.size()));
}
BENCHMARK(BM_RemoveOutlineOverlapsPerGlyph)->Unit(benchmark::kMillisecond);

} // namespace
