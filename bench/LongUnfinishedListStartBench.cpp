// A start that finds a dead copy's list of unfinished saves of 40,000 lines
// (each naming a save's new file beside a font in a real folder nine levels
// deep, as a damaged or hostile list may), timed as the user waits for it: the program
// started as a fresh process, offscreen, until its main window has painted,
// in turn with the same start finding no list. The list is written again
// before every start, whole. KIVREL_BENCH_LIST_BESIDE=<another build>/app/kivrel
// times that program's start with the same list too (beside_ms).

#include "PairedRatio.h"
#include "PrivateProfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kLongListLines = 40000;

QTemporaryDir& LongListRoot()
{
    static QTemporaryDir root;
    return root;
}

QProcessEnvironment LongListEnvironment()
{
    QProcessEnvironment environment = PrivateProfileEnvironment(LongListRoot());
    environment.insert(QStringLiteral("KIVREL_QUIT_WHEN_SHOWN"), QStringLiteral("1"));
    return environment;
}

QString LongListPath()
{
    return LongListRoot().filePath(QStringLiteral("data/Kivrel/UnfinishedSaves/copy-4000000"));
}

// The list of a copy that no longer runs; false when it cannot be written.
bool WriteLongList()
{
    // A font folder as deep as a user's project folders lie.
    const QByteArray fonts = QFile::encodeName(LongListRoot().filePath(QStringLiteral("Documents/書体/制作/2024/ゴシック/本文/ウエイト/W3/fonts")));
    QDir().mkpath(QFile::decodeName(fonts));
    QDir().mkpath(QFileInfo(LongListPath()).absolutePath());
    QByteArray text;
    for (int i = 0; i < kLongListLines; ++i) {
        const QByteArray name = "font" + QByteArray::number(i) + ".otf";
        text += fonts + "/." + name + ".Ab12Cd" + '\0' + fonts + '/' + name + '\0' + "1:" + QByteArray::number(i) + '\n';
    }
    QFile list(LongListPath());
    return list.open(QIODevice::WriteOnly | QIODevice::Truncate) && list.write(text) == text.size();
}

// Milliseconds from the start of the process to its exit after the first
// paint, with the long list in place or none; negative on failure.
double TimeStartFinding(const QString& program, bool longList)
{
    QFile::remove(LongListPath());
    if (longList && !WriteLongList())
        return -1;
    QProcess process;
    process.setProcessEnvironment(LongListEnvironment());
    const double ms = MillisecondsOf([&] {
        process.start(program, {});
        process.waitForFinished(120000);
    });
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return -1;
    return ms;
}

void BM_StartFindingALongUnfinishedList(benchmark::State& state)
{
    const QString kivrel = QStringLiteral(KIVREL_APP_BINARY);
    const QString beside = qEnvironmentVariable("KIVREL_BENCH_LIST_BESIDE");
    // The first start makes the private folders and warms the caches.
    if (TimeStartFinding(kivrel, false) < 0) {
        state.SkipWithError("the program did not start and quit");
        return;
    }
    std::vector<double> withList, without, besideTimes;
    for (auto _ : state) {
        if (!RunTimedPair(withList, without, [&] { return TimeStartFinding(kivrel, true); },
                          [&] { return TimeStartFinding(kivrel, false); })) {
            state.SkipWithError("the program did not start and quit");
            return;
        }
        if (!beside.isEmpty())
            besideTimes.push_back(TimeStartFinding(beside, true));
    }
    QFile::remove(LongListPath());
    state.counters["long_list_ms"] = PairedMedian(withList);
    state.counters["no_list_ms"] = PairedMedian(without);
    if (!besideTimes.empty())
        state.counters["beside_long_list_ms"] = PairedMedian(besideTimes);
    ReportPairedRatio(state, "long_list_per_no_list", withList, without);
}
BENCHMARK(BM_StartFindingALongUnfinishedList)->Unit(benchmark::kMillisecond)->Iterations(9);

} // namespace
