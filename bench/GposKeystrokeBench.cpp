// What one keystroke's GPOS question costs: every key that adds, retypes or
// removes a kerning pair or a palt entry asks whether a save could still
// write the font's GPOS with the change (GposStoresFit), on the stores as
// read with that one change. Measured on tables built to make the question
// expensive (hundreds of language systems naming shared features and
// lookups, the same with nothing shared, a pair set named by every first
// glyph of its subtable, 4 MB that read as 30 million pairs, lookups that
// fill the LookupList to the reach of its offsets) and on the
// largest installed faces with a GPOS; a face that is missing skips.
//
// The same retyped pair is asked along the per-character page's whole path
// too, filtered to the pair's first glyph as the sheet opens.
//
// Per key: the time, and the MB by which the process's resident pages grew
// at their peak during the keys above what it held with the font (and the
// page) open ("peak_MB_beyond_doc"). "fits" is 1 when the change would be
// saved.

#include "BenchFonts.h"
#include "model/KivrelDoc.h"
#include "sheets/CharKerningWork.h"

#include <QFileInfo>

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace {

enum class Key { TypedPair, RetypedPair, RemovedPair, PaltEntry, PageRetyped };

// The value in kB of a field of /proc/self/status ("VmHWM:"); -1 when absent.
long StatusKilobytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.compare(0, field.size(), field) == 0)
            return std::atol(line.c_str() + field.size());
    }
    return -1;
}

// Lets the peak of the resident pages start again from what is resident now.
void ResetPeakResident()
{
    std::ofstream refs("/proc/self/clear_refs");
    refs << "5";
}

std::unique_ptr<CKivrelDoc> OpenFace(const QString& path)
{
    if (!QFileInfo::exists(path))
        return nullptr;
    auto doc = std::make_unique<CKivrelDoc>();
    doc->m_LoadContext.byAutomation = true;
    doc->m_LoadContext.automationFace = 0; // a collection's first face, without asking
    if (!doc->LoadFontFile(path))
        return nullptr;
    return doc;
}

// A first glyph without pairs, or failing that a pair the front entry lacks.
KernFlatData UnheldPair(const CKivrelDoc& doc)
{
    const std::vector<GPOS_kern>& kern = doc.m_kern;
    size_t at = 0;
    for (uint32_t glyph = 1; glyph < doc.m_maxp.numGlyphs; ++glyph) {
        while (at < kern.size() && kern[at].first < glyph)
            ++at;
        if (at == kern.size() || kern[at].first != glyph)
            return {uint16_t(glyph), 1, -30};
    }
    uint16_t second = 1;
    for (const GPOS_kern2& pair : kern.front().pairs) {
        if (pair.second == second)
            ++second;
    }
    return {kern.front().first, second, -30};
}

// The stores as read with the one change of `key`; `flip` varies the value
// from one key to the next.
GposStoreSnapshot StoresWithKey(const CKivrelDoc& doc, Key key, bool flip)
{
    GposStoreSnapshot stores = doc.CurrentGposStores();
    const int16_t value = flip ? -12 : -11;
    switch (key) {
    case Key::TypedPair: {
        const KernFlatData pair = UnheldPair(doc);
        auto entry = std::lower_bound(stores.kern.begin(), stores.kern.end(), pair.first,
                                      [](const GPOS_kern& e, uint16_t g) { return e.first < g; });
        if (entry == stores.kern.end() || entry->first != pair.first)
            entry = stores.kern.insert(entry, GPOS_kern{pair.first, {}});
        auto held = std::lower_bound(entry->pairs.begin(), entry->pairs.end(), pair.second,
                                     [](const GPOS_kern2& p, uint16_t g) { return p.second < g; });
        entry->pairs.insert(held, GPOS_kern2{pair.second, value});
        break;
    }
    case Key::RetypedPair:
        stores.kern.front().pairs.front().value = value;
        break;
    case Key::RemovedPair:
        // "-" alone reads as 0, which removes the pair.
        stores.kern.front().pairs.erase(stores.kern.front().pairs.begin());
        if (stores.kern.front().pairs.empty())
            stores.kern.erase(stores.kern.begin());
        break;
    case Key::PaltEntry:
        if (stores.palt.empty())
            stores.palt.push_back({1, value, int16_t(2 * value)});
        else
            stores.palt.front().advance = int16_t(stores.palt.front().advance == value ? value - 1 : value);
        break;
    }
    return stores;
}

void BM_GposKeystrokeQuestion(benchmark::State& state, const QString& path, Key key)
{
    const std::unique_ptr<CKivrelDoc> doc = OpenFace(path);
    if (!doc) {
        state.SkipWithError("the face is not installed or does not open");
        return;
    }
    if (key != Key::PaltEntry && doc->m_kern.empty()) {
        state.SkipWithError("the face holds no kerning pair");
        return;
    }
    // The per-character page, filtered to the first glyph of the store's
    // first pair, as the sheet opens it.
    CCharKerningWork page;
    if (key == Key::PageRetyped)
        page.Load(*doc, doc->m_kern.front().first, true);
    // What an earlier run of the case freed goes back first, so that the
    // keys cannot grow into it unseen.
    malloc_trim(0);
    const long residentWithFont = StatusKilobytes("VmRSS:");
    ResetPeakResident();
    bool fits = true;
    bool flip = false;
    for (auto _ : state) {
        if (key == Key::PageRetyped) {
            const KernFlatData held = page.Pairs(false).front();
            CKernPairRows typed = page.Pairs(false);
            typed.Set(held.first, held.second, int16_t(flip ? -12 : -11));
            fits = page.FitsInFont(*doc, doc->CurrentGposStores(), false, typed);
        } else {
            fits = doc->GposStoresFit(StoresWithKey(*doc, key, flip));
        }
        flip = !flip;
        benchmark::DoNotOptimize(fits);
    }
    state.counters["peak_MB_beyond_doc"] = double(StatusKilobytes("VmHWM:") - residentWithFont) / 1024.0;
    state.counters["fits"] = fits ? 1 : 0;
}

QString Fixture(const char* name)
{
    return QStringLiteral(KIVREL_FIXTURE_DIR "/") + QString::fromLatin1(name);
}

#define KIVREL_KEYSTROKE_BENCH(name, path)                                                                    \
    BENCHMARK_CAPTURE(BM_GposKeystrokeQuestion, name##_typed, path, Key::TypedPair)                            \
        ->Unit(benchmark::kMillisecond);                                                                      \
    BENCHMARK_CAPTURE(BM_GposKeystrokeQuestion, name##_retyped, path, Key::RetypedPair)                        \
        ->Unit(benchmark::kMillisecond);                                                                      \
    BENCHMARK_CAPTURE(BM_GposKeystrokeQuestion, name##_removed, path, Key::RemovedPair)                        \
        ->Unit(benchmark::kMillisecond);                                                                      \
    BENCHMARK_CAPTURE(BM_GposKeystrokeQuestion, name##_palt, path, Key::PaltEntry)->Unit(benchmark::kMillisecond);  \
    BENCHMARK_CAPTURE(BM_GposKeystrokeQuestion, name##_page_retyped, path, Key::PageRetyped)                  \
        ->Unit(benchmark::kMillisecond);

KIVREL_KEYSTROKE_BENCH(keep_lookups_brim, Fixture("keep-lookups-brim.otf"))
KIVREL_KEYSTROKE_BENCH(keep_split_brim, Fixture("keep-split-brim.otf"))
KIVREL_KEYSTROKE_BENCH(gpos_many_shared, Fixture("gpos-many-shared.otf"))
KIVREL_KEYSTROKE_BENCH(gpos_many_distinct, Fixture("gpos-many-distinct.otf"))
KIVREL_KEYSTROKE_BENCH(gpos_lookups_sharing, Fixture("gpos-lookups-sharing.otf"))
KIVREL_KEYSTROKE_BENCH(gpos_pair_set_per_first, Fixture("gpos-pair-set-per-first.otf"))
KIVREL_KEYSTROKE_BENCH(gpos_million_pairs, Fixture("gpos-million-pairs.otf"))
KIVREL_KEYSTROKE_BENCH(noto_sans_cjk, QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"))
KIVREL_KEYSTROKE_BENCH(noto_serif_cjk, QStringLiteral("/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc"))
KIVREL_KEYSTROKE_BENCH(mplus2_black, QStringLiteral("/usr/share/fonts/opentype/mplus/Mplus2-Black.otf"))
KIVREL_KEYSTROKE_BENCH(haranoaji_mincho, BenchHaranoAjiPath())

} // namespace
