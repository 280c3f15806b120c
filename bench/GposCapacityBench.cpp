// What a keystroke that adds a kerning pair costs in a font of 16,000 pairs:
// the per-character page asks whether a save could still store its pairs
// (the GPOS a save would write over the file's own table) before it adds
// one. Measured for the question alone and for the page's whole path (its
// working copy merged with the new pair and regrouped into stores), on fonts
// whose kerning lives in lookups of many shapes too. A font built to hold
// many pairs of its own keeps them; the others are given 16,000 pairs the
// file does not hold.

#include "model/KivrelDoc.h"
#include "sheets/CharKerningWork.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr size_t kPairs = 16000;

struct BenchFont {
    const char* fixture;
    bool ownPairs; // the font's pairs as read, not 16,000 new ones
};

std::unique_ptr<CKivrelDoc> OpenWithPairs(BenchFont font)
{
    auto doc = std::make_unique<CKivrelDoc>();
    doc->m_LoadContext.byAutomation = true;
    if (!doc->LoadFontFile(QStringLiteral(KIVREL_FIXTURE_DIR "/") + QString::fromLatin1(font.fixture)))
        return nullptr;
    if (font.ownPairs)
        return doc;
    const uint16_t glyphs = uint16_t(std::min<uint32_t>(doc->m_maxp.numGlyphs, 400));
    KernPairList pairs;
    for (uint16_t first = 1; pairs.size() < kPairs; ++first)
        for (uint16_t second = 1; second < glyphs && pairs.size() < kPairs; ++second)
            pairs.push_back({first, second, int16_t(-1 - second % 90)});
    StorePairList(pairs, doc->m_kern);
    return doc;
}

void BM_CapacityQuestionPerAddedPair(benchmark::State& state, BenchFont fixture)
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

void BM_KerningPageCheckPerAddedPair(benchmark::State& state, BenchFont fixture)
{
    const std::unique_ptr<CKivrelDoc> doc = OpenWithPairs(fixture);
    if (!doc) {
        state.SkipWithError("the fixture cannot be opened");
        return;
    }
    CCharKerningWork work;
    work.Load(*doc, 0, false);
    const uint16_t first = uint16_t(work.Pairs(false).Entries().back().first + 1);
    bool fits = true;
    for (auto _ : state) {
        // As the page asks: its rows copied, sharing every list, with the pair added.
        CKernPairRows added = work.Pairs(false);
        added.Set(first, 1, -30);
        fits = work.FitsInFont(*doc, doc->CurrentGposStores(), false, added);
        benchmark::DoNotOptimize(fits);
    }
    state.counters["fits"] = fits ? 1 : 0;
}

// A value typed over a pair the font holds, asked of a font whose hundreds
// of language systems, features and lookups all stack the pair: what one
// keystroke on the per-character page costs there.
void BM_RetypedPairQuestion(benchmark::State& state, const char* fixture)
{
    const std::unique_ptr<CKivrelDoc> doc = OpenWithPairs(BenchFont{fixture, true});
    if (!doc || doc->m_kern.empty()) {
        state.SkipWithError("the fixture cannot be opened or holds no pair");
        return;
    }
    bool fits = true;
    int16_t value = -11;
    for (auto _ : state) {
        GposStoreSnapshot stores = doc->CurrentGposStores();
        stores.kern.front().pairs.front().value = value;
        value = int16_t(value == -11 ? -12 : -11);
        fits = doc->GposStoresFit(stores);
        benchmark::DoNotOptimize(fits);
    }
    state.counters["fits"] = fits ? 1 : 0;
}
BENCHMARK_CAPTURE(BM_RetypedPairQuestion, gpos_many_shared, "gpos-many-shared.otf")->Unit(benchmark::kMillisecond);

#define KIVREL_CAPACITY_BENCH(name, fixture, ownPairs)                                                          \
    BENCHMARK_CAPTURE(BM_CapacityQuestionPerAddedPair, name, BenchFont{fixture, ownPairs})                      \
        ->Unit(benchmark::kMillisecond);                                                                        \
    BENCHMARK_CAPTURE(BM_KerningPageCheckPerAddedPair, name, BenchFont{fixture, ownPairs})                      \
        ->Unit(benchmark::kMillisecond);

KIVREL_CAPACITY_BENCH(aj1_small, "aj1-small.otf", false)
KIVREL_CAPACITY_BENCH(kana, "kana.otf", false)
KIVREL_CAPACITY_BENCH(keep_kern_twice, "keep-kern-twice.otf", false)
KIVREL_CAPACITY_BENCH(gpos_many_shared, "gpos-many-shared.otf", true)
KIVREL_CAPACITY_BENCH(lookups_flags, "lookups-flags.otf", false)
KIVREL_CAPACITY_BENCH(lookups_shared, "lookups-shared.otf", false)
KIVREL_CAPACITY_BENCH(lookups_classfirst, "lookups-classfirst.otf", false)
KIVREL_CAPACITY_BENCH(lookups_required, "lookups-required.otf", false)
KIVREL_CAPACITY_BENCH(lookups_scripts, "lookups-scripts.otf", false)
KIVREL_CAPACITY_BENCH(lookups_many_pairs, "lookups-many-pairs.otf", true)

} // namespace
