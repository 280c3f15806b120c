// The first open in a process: a small program opens one face of Noto Sans CJK
// JP to its first glyph and quits, in turn with a FreeType program that starts
// the library, opens the same face and loads the same glyph. Both print the
// time of the open itself; the per-pair ratio is reported, together with the
// medians and the whole run of each program.

#include "FreshProcess.h"
#include "PairedRatio.h"

#include <benchmark/benchmark.h>

namespace {

const char* const kNoto = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

struct Run {
    double openMicros = -1; // as the program measured it
    double wholeMicros = -1;
    QByteArray glyph;
};

Run RunFirstOpen(const char* program, const QStringList& arguments)
{
    Run run;
    const FreshProcessRun process = RunFreshProcess(QString::fromUtf8(program), arguments);
    if (process.fields.size() != 2)
        return run;
    run.openMicros = process.fields[0].toDouble();
    run.wholeMicros = process.wholeMicros;
    run.glyph = process.fields[1];
    return run;
}

void BM_FirstOpenInFreshProcessBesideFreeType(benchmark::State& state)
{
    const QString font = QString::fromUtf8(kNoto);
    std::vector<double> ours, theirs, oursWhole, theirsWhole;
    QString glyph;
    for (auto _ : state) {
        // The glyph FreeType loads is the one our open shows, known after
        // the first pair; the programs then take turns at going first.
        const bool freeTypeFirst = !glyph.isEmpty() && PeerFirstInPair(ours.size());
        Run freetype;
        if (freeTypeFirst)
            freetype = RunFirstOpen(KIVREL_BENCH_DIR "/freetype_first_open", {font, QStringLiteral("0"), glyph});
        const Run kivrel = RunFirstOpen(KIVREL_BENCH_DIR "/kivrel_first_open", {font, QStringLiteral("0")});
        if (kivrel.openMicros < 0) {
            state.SkipWithError("kivrel_first_open failed");
            return;
        }
        glyph = QString::fromUtf8(kivrel.glyph);
        if (!freeTypeFirst)
            freetype = RunFirstOpen(KIVREL_BENCH_DIR "/freetype_first_open", {font, QStringLiteral("0"), glyph});
        if (freetype.openMicros < 0) {
            state.SkipWithError("freetype_first_open failed");
            return;
        }
        ours.push_back(kivrel.openMicros);
        theirs.push_back(freetype.openMicros);
        oursWhole.push_back(kivrel.wholeMicros);
        theirsWhole.push_back(freetype.wholeMicros);
    }
    state.counters["ours_open_ms"] = Median(ours) / 1000;
    state.counters["freetype_open_ms"] = Median(theirs) / 1000;
    ReportPairedRatio(state, "ours_per_freetype", ours, theirs);
    state.counters["ours_process_ms"] = Median(oursWhole) / 1000;
    state.counters["freetype_process_ms"] = Median(theirsWhole) / 1000;
}
BENCHMARK(BM_FirstOpenInFreshProcessBesideFreeType)->Unit(benchmark::kMillisecond)->Iterations(21);

} // namespace
