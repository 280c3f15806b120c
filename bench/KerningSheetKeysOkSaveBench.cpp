// A new kerning pair's value typed into the kerning sheet key by key, then
// OK and 上書き保存 (Ctrl+S), as the user waits for each, in a fresh process
// (kivrel_kerning_sheet_keys), offscreen with a private profile. Reported,
// median of the runs, wall clock and the main thread's processor time
// (_cpu), in milliseconds: the first digit of the new pair ("7", the first
// question of the sheet's run, which also makes the checks of the font's
// table), the next digit ("5"), BackSpace, the digit after it ("0"), a digit
// added to the value the pair then holds (retyped), OK, the save, and a save
// after an outline edit alone (plain_save: the save's own writing, the GPOS
// kept as the first save wrote it); and the most messages a run showed
// (messages: a refused key shows one, answered at once).
// KIVREL_BENCH_KEYS_BESIDE names the same program built against another
// build (bench/build-beside.sh): the two take turns (beside_*). Each run may
// take at most KIVREL_BENCH_KEYS_LIMIT_MB of address space (4,096 unless
// told); a run that stops there, fails or runs past 15 minutes counts in
// *failed_runs. The fonts: the project's tables whose subtables share a
// Coverage of every glyph or their records, aj1-small, the tables of
// MadeLayoutFonts.h that name one Coverage or class matrix from thousands of
// subtables, and the 13 MB table of pair data the user never edits, written
// by bench/sheet-keys/make_large_gpos.py when the benchmark runs.

#include "BenchFonts.h"
#include "BoundedHelperRuns.h"
#include "MadeLayoutFonts.h"

#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr std::array<const char*, 9> kSteps = {"minus",  "first_digit", "digit",      "backspace", "digit_after",
                                               "retyped", "ok",          "save",       "plain_save"};

// Wall clock and processor time of each step, then the number of messages
// shown (a refused key shows one); empty when the run failed.
using StepTimes = std::vector<std::pair<double, double>>;

StepTimes RunKeys(const QString& program, const QString& font)
{
    const QList<QByteArray> fields = RunBoundedHelper(program, {font}, "KIVREL_BENCH_KEYS_LIMIT_MB", 900000);
    if (fields.size() != qsizetype(kSteps.size() + 1))
        return {};
    StepTimes times;
    for (size_t i = 0; i < kSteps.size(); ++i) {
        const QList<QByteArray> spent = fields[qsizetype(i)].split('/');
        times.emplace_back(spent.value(0).toDouble(), spent.value(1).toDouble());
    }
    times.emplace_back(fields.last().toDouble(), 0);
    return times;
}

double MedianOfRuns(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct SideRuns {
    std::vector<StepTimes> runs;
    int failed = 0;

    void Add(StepTimes times)
    {
        if (times.empty())
            ++failed;
        else
            runs.push_back(std::move(times));
    }
    void Report(benchmark::State& state, const std::string& prefix) const
    {
        for (size_t step = 0; step < kSteps.size(); ++step) {
            std::vector<double> wall, cpu;
            for (const StepTimes& run : runs) {
                wall.push_back(run[step].first);
                cpu.push_back(run[step].second);
            }
            state.counters[prefix + kSteps[step] + "_ms"] = MedianOfRuns(wall);
            state.counters[prefix + kSteps[step] + "_cpu_ms"] = MedianOfRuns(cpu);
        }
        double messages = 0;
        for (const StepTimes& run : runs)
            messages = std::max(messages, run.back().first);
        state.counters[prefix + "messages"] = messages;
        state.counters[prefix + "failed_runs"] = failed;
    }
};

void BM_KerningSheetKeysOkSave(benchmark::State& state, const std::function<QString()>& font)
{
    const QString path = font();
    if (!QFileInfo::exists(path)) {
        state.SkipWithError("the font could not be made");
        return;
    }
    const QString ours = QStringLiteral(KIVREL_BENCH_DIR "/kivrel_kerning_sheet_keys");
    const QString beside = qEnvironmentVariable("KIVREL_BENCH_KEYS_BESIDE");
    SideRuns ourRuns;
    SideRuns besideRuns;
    TakeTurns(state, !beside.isEmpty(), [&](bool besideSide) {
        (besideSide ? besideRuns : ourRuns).Add(RunKeys(besideSide ? beside : ours, path));
    });
    ourRuns.Report(state, "");
    if (!beside.isEmpty())
        besideRuns.Report(state, "beside_");
}

std::function<QString()> Fixture(const char* name)
{
    return [name] { return QStringLiteral(KIVREL_FIXTURE_DIR "/") + QString::fromLatin1(name); };
}

std::function<QString()> Made(const char* name)
{
    return [name] { return MadeLayoutFont(name); };
}

#define KIVREL_KEYS_OK_SAVE_BENCH(name, font)                                                                 \
    BENCHMARK_CAPTURE(BM_KerningSheetKeysOkSave, name, font)->Iterations(3)->Unit(benchmark::kMillisecond);

KIVREL_KEYS_OK_SAVE_BENCH(aj1_small, Fixture("aj1-small.otf"))
KIVREL_KEYS_OK_SAVE_BENCH(keep_shared_cover_lookups, Fixture("keep-shared-cover-lookups.otf"))
KIVREL_KEYS_OK_SAVE_BENCH(keep_shared_cover_subtables, Fixture("keep-shared-cover-subtables.otf"))
KIVREL_KEYS_OK_SAVE_BENCH(keep_sixty_singles, Fixture("keep-sixty-singles.otf"))
KIVREL_KEYS_OK_SAVE_BENCH(keep_shared_cover_classes, Fixture("keep-shared-cover-classes.otf"))
KIVREL_KEYS_OK_SAVE_BENCH(keep_overlapping_classes, Fixture("keep-overlapping-classes.otf"))
KIVREL_KEYS_OK_SAVE_BENCH(keep_unaffordable_classes, Fixture("keep-unaffordable-classes.otf"))
KIVREL_KEYS_OK_SAVE_BENCH(palt_shared_coverage, Made("palt-shared-coverage.otf"))
KIVREL_KEYS_OK_SAVE_BENCH(palt_shared_coverage_lookups, Made("palt-shared-coverage-lookups.otf"))
KIVREL_KEYS_OK_SAVE_BENCH(kern_overlapping_classes, Made("kern-overlapping-classes.otf"))
KIVREL_KEYS_OK_SAVE_BENCH(large_pair_data, BenchLargePairDataPath)

} // namespace
