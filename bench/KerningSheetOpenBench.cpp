// 設定 > カーニング as the user waits for it: the kerning sheet opened on a
// font, in a fresh process (kivrel_kerning_sheet_open), offscreen, until
// its per-character page has painted its pair list, with every pair of the
// font listed (the page's filter off). Reported: the median milliseconds
// to that paint (open_ms) and the median MB by which the process's resident
// pages grew at their peak beyond what it held with the font open
// (peak_MB_beyond_doc). KIVREL_BENCH_SHEET_BESIDE=<another build>/bench/
// kivrel_kerning_sheet_open runs that program too, the two taking turns
// (beside_open_ms, beside_peak_MB_beyond_doc). Each run may take at most
// KIVREL_BENCH_SHEET_LIMIT_MB of address space (4,096 unless told), so that
// a side that would take the machine's memory stops instead; a run that
// stops or fails counts in *_failed_runs. The fonts: the hostile tables
// (gpos-pair-set-per-first.otf, 30 million pairs as read;
// gpos-million-pairs.otf, 958,920; gpos-shared-set.otf, 64 million from
// one pair set every first glyph names; gpos-many-shared.otf;
// gpos-many-distinct.otf) and the largest installed faces; a face that is
// missing is skipped.

#include "BenchFonts.h"
#include "BoundedHelperRuns.h"

#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

struct SheetRun {
    double ms = -1;
    double peakMB = -1;
};

SheetRun RunSheet(const QString& program, const QString& font)
{
    const QList<QByteArray> fields = RunBoundedHelper(program, {font}, "KIVREL_BENCH_SHEET_LIMIT_MB", 180000);
    SheetRun run;
    if (fields.size() == 2) {
        run.ms = fields[0].toDouble();
        run.peakMB = fields[1].toDouble();
    }
    return run;
}

double MedianOf(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct SideFigures {
    std::vector<double> ms;
    std::vector<double> peakMB;
    int failed = 0;

    void Add(const SheetRun& run)
    {
        if (run.ms < 0) {
            ++failed;
            return;
        }
        ms.push_back(run.ms);
        peakMB.push_back(run.peakMB);
    }
    void Report(benchmark::State& state, const std::string& prefix) const
    {
        state.counters[prefix + "open_ms"] = MedianOf(ms);
        state.counters[prefix + "peak_MB_beyond_doc"] = MedianOf(peakMB);
        state.counters[prefix + "failed_runs"] = failed;
    }
};

void BM_KerningSheetOpen(benchmark::State& state, const QString& font)
{
    if (!QFileInfo::exists(font)) {
        state.SkipWithError("the face is not installed");
        return;
    }
    const QString ours = QStringLiteral(KIVREL_BENCH_DIR "/kivrel_kerning_sheet_open");
    const QString beside = qEnvironmentVariable("KIVREL_BENCH_SHEET_BESIDE");
    SideFigures ourFigures;
    SideFigures besideFigures;
    TakeTurns(state, !beside.isEmpty(), [&](bool besideSide) {
        (besideSide ? besideFigures : ourFigures).Add(RunSheet(besideSide ? beside : ours, font));
    });
    ourFigures.Report(state, "");
    if (!beside.isEmpty())
        besideFigures.Report(state, "beside_");
}

QString SheetFixture(const char* name)
{
    return QStringLiteral(KIVREL_FIXTURE_DIR "/") + QString::fromLatin1(name);
}

#define KIVREL_SHEET_OPEN_BENCH(name, path)                                                                   \
    BENCHMARK_CAPTURE(BM_KerningSheetOpen, name, path)->Iterations(3)->Unit(benchmark::kMillisecond);

KIVREL_SHEET_OPEN_BENCH(gpos_pair_set_per_first, SheetFixture("gpos-pair-set-per-first.otf"))
KIVREL_SHEET_OPEN_BENCH(gpos_million_pairs, SheetFixture("gpos-million-pairs.otf"))
KIVREL_SHEET_OPEN_BENCH(gpos_shared_set, SheetFixture("gpos-shared-set.otf"))
KIVREL_SHEET_OPEN_BENCH(gpos_many_shared, SheetFixture("gpos-many-shared.otf"))
KIVREL_SHEET_OPEN_BENCH(gpos_many_distinct, SheetFixture("gpos-many-distinct.otf"))
KIVREL_SHEET_OPEN_BENCH(noto_sans_cjk, QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"))
KIVREL_SHEET_OPEN_BENCH(noto_serif_cjk, QStringLiteral("/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc"))
KIVREL_SHEET_OPEN_BENCH(mplus2_black, QStringLiteral("/usr/share/fonts/opentype/mplus/Mplus2-Black.otf"))
KIVREL_SHEET_OPEN_BENCH(haranoaji_mincho, BenchHaranoAjiPath())

} // namespace
