// What a route pays once, at the first change it takes into a font's GPOS:
// the question which records of the font's table a save would leave out
// because they cannot be read (CKivrelDoc::GposPartsLeftOutNotice), on the
// project's hostile fixtures and the largest installed faces. A face that is
// missing skips.

#include "BenchApplication.h"
#include "BenchFonts.h"
#include "model/KivrelDoc.h"

#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The document keeps the check the notice makes for every later question
// of the font: each iteration asks it of a font opened anew (not timed), a
// fixed number of times, as a count grown to fill the timed half second
// would open a font for every few microseconds of it.
void BM_GposPartsLeftOutNotice(benchmark::State& state, const QString& path)
{
    EnsureBenchApplication();
    const auto open = [&] {
        auto doc = std::make_unique<CKivrelDoc>();
        doc->m_LoadContext.byAutomation = true;
        doc->m_LoadContext.automationFace = 0;
        return QFileInfo::exists(path) && doc->LoadFontFile(path) ? std::move(doc) : nullptr;
    };
    if (!open()) {
        state.SkipWithError("the face is not installed or does not open");
        return;
    }
    std::unique_ptr<CKivrelDoc> doc;
    for (auto _ : state) {
        state.PauseTiming();
        doc.reset();
        doc = open();
        state.ResumeTiming();
        benchmark::DoNotOptimize(doc->GposPartsLeftOutNotice());
    }
}

QString LeftOutFixture(const char* name)
{
    return QStringLiteral(KIVREL_FIXTURE_DIR "/") + QString::fromLatin1(name);
}

BENCHMARK_CAPTURE(BM_GposPartsLeftOutNotice, keep_lookups_brim, LeftOutFixture("keep-lookups-brim.otf"))
    ->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GposPartsLeftOutNotice, gpos_pair_set_per_first, LeftOutFixture("gpos-pair-set-per-first.otf"))
    ->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GposPartsLeftOutNotice, gpos_million_pairs, LeftOutFixture("gpos-million-pairs.otf"))
    ->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GposPartsLeftOutNotice, gpos_many_shared, LeftOutFixture("gpos-many-shared.otf"))
    ->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GposPartsLeftOutNotice, keep_many_systems, LeftOutFixture("keep-many-systems.otf"))
    ->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GposPartsLeftOutNotice, lookups_bad_default_langsys,
                  LeftOutFixture("lookups-bad-default-langsys.otf"))
    ->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GposPartsLeftOutNotice, noto_sans_cjk,
                  QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"))
    ->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GposPartsLeftOutNotice, haranoaji_mincho, BenchHaranoAjiPath())->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace
