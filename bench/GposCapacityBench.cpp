// What a keystroke that adds a kerning pair costs in a font of 16,000 pairs:
// the per-character page asks whether a save could still store its pairs
// (the GPOS a save would build, merged with the file's own table) before it
// adds one. Measured for the question alone and for the page's whole path
// (its working copy merged with the new pair and regrouped into stores).

#include "model/KivrelDoc.h"
#include "sheets/CharKerningWork.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr size_t kPairs = 16000;

std::unique_ptr<CKivrelDoc> OpenWithPairs(const char* fixture)
{
    auto doc = std::make_unique<CKivrelDoc>();
    doc->m_LoadContext.byAutomation = true;
    if (!doc->LoadFontFile(QStringLiteral(KIVREL_FIXTURE_DIR "/") + QString::fromLatin1(fixture)))
        return nullptr;
    const uint16_t glyphs = uint16_t(std::min<uint32_t>(doc->m_maxp.numGlyphs, 400));
    KernPairList pairs;
    for (uint16_t first = 1; pairs.size() < kPairs; ++first)
        for (uint16_t second = 1; second < glyphs && pairs.size() < kPairs; ++second)
            pairs.push_back({first, second, int16_t(-1 - second % 90)});
    StorePairList(pairs, doc->m_kern);
    return doc;
}

void BM_CapacityQuestionPerAddedPair(benchmark::State& state, const char* fixture)
{
    const std::unique_ptr<CKivrelDoc> doc = OpenWithPairs(fixture);
    if (!doc) {
        state.SkipWithError("the fixture cannot be opened");
        return;
    }
    const KernPairList pairs = FlattenPairStore(doc->m_kern);
    const KernFlatData added{uint16_t(pairs.back().first + 1), 1, -30};
    bool fits = true;
    for (auto _ : state) {
        GposStoreSnapshot stores = doc->CurrentGposStores();
        StorePairList(WithKernPairsAdded(pairs, {added}, false), stores.kern);
        fits = doc->GposStoresFit(stores);
        benchmark::DoNotOptimize(fits);
    }
    state.counters["pairs"] = double(pairs.size());
    state.counters["fits"] = fits ? 1 : 0;
}

void BM_KerningPageCheckPerAddedPair(benchmark::State& state, const char* fixture)
{
    const std::unique_ptr<CKivrelDoc> doc = OpenWithPairs(fixture);
    if (!doc) {
        state.SkipWithError("the fixture cannot be opened");
        return;
    }
    CCharKerningWork work;
    work.Load(*doc, 0, false);
    const KernPairList& pairs = work.Pairs(false);
    const KernFlatData added{uint16_t(pairs.back().first + 1), 1, -30};
    for (auto _ : state) {
        const bool fits = work.FitsInFont(*doc, doc->CurrentGposStores(), false, WithKernPairsAdded(pairs, {added}, false));
        benchmark::DoNotOptimize(fits);
    }
}

BENCHMARK_CAPTURE(BM_CapacityQuestionPerAddedPair, aj1_small, "aj1-small.otf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CapacityQuestionPerAddedPair, kana, "kana.otf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KerningPageCheckPerAddedPair, aj1_small, "aj1-small.otf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KerningPageCheckPerAddedPair, kana, "kana.otf")->Unit(benchmark::kMillisecond);

} // namespace
