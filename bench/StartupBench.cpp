// Start-up as the user waits for it: the editor started as a fresh process,
// offscreen, until its main window has painted (KIVREL_QUIT_WHEN_SHOWN makes
// it quit there), in turn with a bare Qt program that shows a main window the
// same way. Both runs include the process start and the quit. The two take
// turns at going first, and the ratio is taken per pair.

#include "PairedRatio.h"
#include "PrivateProfile.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

// Settings, data, the running-copy record and temporary files in a private
// folder, never the user's; kept for the whole run, so that every start but
// the first finds the folders a user's start finds.
QProcessEnvironment PrivateEnvironment()
{
    static QTemporaryDir root;
    QProcessEnvironment environment = PrivateProfileEnvironment(root);
    environment.insert(QStringLiteral("KIVREL_QUIT_WHEN_SHOWN"), QStringLiteral("1"));
    return environment;
}

// Milliseconds from the start of the process to its exit; negative on failure.
double TimeStart(const QString& program)
{
    QProcess process;
    process.setProcessEnvironment(PrivateEnvironment());
    const auto start = std::chrono::steady_clock::now();
    process.start(program, {});
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return -1;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_StartupToMainWindowBesideBareQt(benchmark::State& state)
{
    const QString kivrel = QStringLiteral(KIVREL_APP_BINARY);
    const QString bare = QStringLiteral(KIVREL_BENCH_DIR "/bare_qt_window");
    // The first start of each makes the private folders and warms the caches.
    if (TimeStart(kivrel) < 0 || TimeStart(bare) < 0) {
        state.SkipWithError("a program did not start and quit");
        return;
    }
    std::vector<double> ours, theirs;
    for (auto _ : state) {
        if (!RunTimedPair(ours, theirs, [&] { return TimeStart(kivrel); }, [&] { return TimeStart(bare); })) {
            state.SkipWithError("a program did not start and quit");
            return;
        }
    }
    state.counters["ours_ms"] = PairedMedian(ours);
    state.counters["bare_qt_ms"] = PairedMedian(theirs);
    ReportPairedRatio(state, "ours_per_bare_qt", ours, theirs);
}
BENCHMARK(BM_StartupToMainWindowBesideBareQt)->Unit(benchmark::kMillisecond)->Iterations(15);

} // namespace
