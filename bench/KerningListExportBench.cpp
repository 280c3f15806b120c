// エクスポート of the kerning list as the user waits for it: in a fresh
// process (kivrel_kerning_list_export), the sheet open on the font with
// every pair listed, from the click on the button until the export
// returned, the file written to a private folder (and removed after each
// run). Reported: the median milliseconds (export_ms), the median MB by
// which the process's resident pages grew at their peak beyond what it held
// with the sheet open (peak_MB_beyond_sheet) and the MB of the file written
// (file_MB). KIVREL_BENCH_EXPORT_BESIDE=<another build's
// kivrel_kerning_list_export> runs that program too (the same source built
// against that build's library), the two taking turns (beside_*). Each run
// may take at most KIVREL_BENCH_EXPORT_LIMIT_MB of address space (4,096
// unless told), so that a side that would take the machine's memory stops
// instead; a run that stops or fails counts in *failed_runs. The fonts:
// gpos-pair-set-per-first.otf (30 million pairs as read, a list of 1.4 GB)
// and gpos-million-pairs.otf (958,920 pairs).

#include "BoundedHelperRuns.h"
#include "FreshProcess.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

struct ExportRun {
    double ms = -1;
    double peakMB = -1;
    double fileMB = -1;
};

ExportRun RunExport(const QString& program, const QString& font)
{
    static QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("list.csv"));
    const QList<QByteArray> fields = RunBoundedHelper(program, {font, file}, "KIVREL_BENCH_EXPORT_LIMIT_MB", 600000);
    QFile::remove(file);
    ExportRun run;
    if (fields.size() == 3) {
        run.ms = fields[0].toDouble();
        run.peakMB = fields[1].toDouble();
        run.fileMB = fields[2].toDouble() / (1 << 20);
    }
    return run;
}

struct ExportFigures {
    std::vector<double> ms;
    std::vector<double> peakMB;
    double fileMB = -1;
    int failed = 0;

    void Add(const ExportRun& run)
    {
        if (run.ms < 0) {
            ++failed;
            return;
        }
        ms.push_back(run.ms);
        peakMB.push_back(run.peakMB);
        fileMB = run.fileMB;
    }
    void Report(benchmark::State& state, const std::string& prefix) const
    {
        state.counters[prefix + "export_ms"] = ms.empty() ? -1 : Median(ms);
        state.counters[prefix + "peak_MB_beyond_sheet"] = peakMB.empty() ? -1 : Median(peakMB);
        state.counters[prefix + "file_MB"] = fileMB;
        state.counters[prefix + "failed_runs"] = failed;
    }
};

void BM_KerningListExport(benchmark::State& state, const QString& font)
{
    const QString ours = QStringLiteral(KIVREL_BENCH_DIR "/kivrel_kerning_list_export");
    const QString beside = qEnvironmentVariable("KIVREL_BENCH_EXPORT_BESIDE");
    ExportFigures ourFigures;
    ExportFigures besideFigures;
    TakeTurns(state, !beside.isEmpty(), [&](bool besideSide) {
        (besideSide ? besideFigures : ourFigures).Add(RunExport(besideSide ? beside : ours, font));
    });
    ourFigures.Report(state, "");
    if (!beside.isEmpty())
        besideFigures.Report(state, "beside_");
}

#define KIVREL_LIST_EXPORT_BENCH(name, file)                                                                   \
    BENCHMARK_CAPTURE(BM_KerningListExport, name, QStringLiteral(KIVREL_FIXTURE_DIR "/" file))                 \
        ->Iterations(2)                                                                                        \
        ->Unit(benchmark::kMillisecond);

KIVREL_LIST_EXPORT_BENCH(gpos_pair_set_per_first, "gpos-pair-set-per-first.otf")
KIVREL_LIST_EXPORT_BENCH(gpos_million_pairs, "gpos-million-pairs.otf")

} // namespace
