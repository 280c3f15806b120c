// Opening fonts whose GPOS expands far beyond its bytes: gpos-shared-set.otf
// (one pair set that all 7,999 first glyphs name), the same followed by
// 16 MB that nothing points at (gpos-shared-set-padded.otf), and
// gpos-pair-set-per-first.otf (4 MB read as 30 million pairs). Each open
// runs in a fresh process (kivrel_first_open); reported are the open's own
// time (`open_ms`) and the process's peak resident memory (`peak_MB`), the
// medians of the runs. KIVREL_BENCH_OPEN_BESIDE=<another build> opens the
// same font with that build's kivrel_first_open too, the two in turn
// (`beside_open_ms`, `beside_peak_MB`). The measure of the bytes a table's
// lookups reach, which the open and every save plan (each key's question)
// take, is timed alone on the same tables and the largest installed faces.

#include "BenchFonts.h"
#include "FreshProcess.h"
#include "MadeLayoutFonts.h"
#include "formats/GposReadBudget.h"
#include "formats/GsubReach.h"
#include "formats/SfntDirectory.h"
#include "model/KivrelDoc.h"
#include "platform/AppFolders.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

struct FreshOpen {
    double openMs = -1;
    double peakMB = -1;
};

// Runs `program font` and reads the open's microseconds, the first field it
// prints, and the child's peak resident set from its own resource usage.
FreshOpen RunFreshOpen(const std::string& program, const std::string& font)
{
    FreshOpen run;
    int out[2];
    if (pipe(out) != 0)
        return run;
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execl(program.c_str(), program.c_str(), font.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string printed;
    char buffer[256];
    for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;)
        printed.append(buffer, size_t(got));
    close(out[0]);
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return run;
    run.openMs = std::stod(printed) / 1e3;
    run.peakMB = double(usage.ru_maxrss) / 1024;
    return run;
}

void BM_GposOpen(benchmark::State& state, const std::string& font)
{
    const std::string ours = KIVREL_BENCH_DIR "/kivrel_first_open";
    const QString beside = qEnvironmentVariable("KIVREL_BENCH_OPEN_BESIDE");
    const std::string theirs = beside.isEmpty() ? std::string() : beside.toStdString() + "/bench/kivrel_first_open";
    std::vector<double> openMs, peakMB, besideOpenMs, besidePeakMB;
    for (auto _ : state) {
        const FreshOpen run = RunFreshOpen(ours, font);
        if (run.openMs < 0) {
            state.SkipWithError("the open failed");
            return;
        }
        openMs.push_back(run.openMs);
        peakMB.push_back(run.peakMB);
        state.SetIterationTime(run.openMs / 1e3);
        if (theirs.empty())
            continue;
        // A build whose first-open program cannot answer the open's
        // message ends there: its figures are left out.
        const FreshOpen other = RunFreshOpen(theirs, font);
        if (other.openMs < 0)
            continue;
        besideOpenMs.push_back(other.openMs);
        besidePeakMB.push_back(other.peakMB);
    }
    state.counters["open_ms"] = Median(openMs);
    state.counters["peak_MB"] = Median(peakMB);
    if (!besideOpenMs.empty()) {
        state.counters["beside_open_ms"] = Median(besideOpenMs);
        state.counters["beside_peak_MB"] = Median(besidePeakMB);
    }
}

void BM_GposOpenFixture(benchmark::State& state, const char* fixture)
{
    BM_GposOpen(state, KIVREL_FIXTURE_DIR "/" + std::string(fixture));
}

BENCHMARK_CAPTURE(BM_GposOpenFixture, shared_set, "gpos-shared-set.otf")->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GposOpenFixture, shared_set_padded, "gpos-shared-set-padded.otf")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GposOpenFixture, pair_set_per_first, "gpos-pair-set-per-first.otf")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
// The same for GSUB: alternate sets that every covered glyph names, past
// what the table's bytes may expand to, with and without 16 MB after them.
BENCHMARK_CAPTURE(BM_GposOpenFixture, gsub_shared_set, "gsub-shared-set.otf")
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GposOpenFixture, gsub_shared_set_padded, "gsub-shared-set-padded.otf")
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// The hostile tables of MadeLayoutFonts.h, made at the benchmark's start.
void BM_GposOpenMade(benchmark::State& state, const char* name)
{
    BM_GposOpen(state, MadeLayoutFont(name).toStdString());
}

BENCHMARK_CAPTURE(BM_GposOpenMade, palt_shared_coverage, "palt-shared-coverage.otf")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GposOpenMade, palt_shared_coverage_lookups, "palt-shared-coverage-lookups.otf")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GposOpenMade, kern_overlapping_classes, "kern-overlapping-classes.otf")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GposOpenMade, vert_shared_subtables, "vert-shared-subtables.otf")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// The 13 MB table of pair data the user never edits (BenchFonts.h).
void BM_GposOpenLargePairData(benchmark::State& state)
{
    BM_GposOpen(state, BenchLargePairDataPath().toStdString());
}

BENCHMARK(BM_GposOpenLargePairData)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_GposReachedLength(benchmark::State& state, QString font)
{
    static QTemporaryDir root;
    AppFolders::setUserRootOverride(root.path());
    CKivrelDoc doc;
    doc.m_LoadContext.byAutomation = true;
    doc.m_LoadContext.automationFace = 0;
    if (!QFile::exists(font) || !doc.LoadFontFile(font) || doc.m_GPOSSaved.table.isEmpty()) {
        state.SkipWithError("the font is missing or has no GPOS");
        return;
    }
    const ByteReader table(doc.m_GPOSSaved.table);
    for (auto _ : state)
        benchmark::DoNotOptimize(GposReachedLength(table));
    state.counters["table_KB"] = double(table.size()) / 1024;
    state.counters["reached_KB"] = double(GposReachedLength(table)) / 1024;
}

BENCHMARK_CAPTURE(BM_GposReachedLength, pair_set_per_first,
                  QStringLiteral(KIVREL_FIXTURE_DIR "/gpos-pair-set-per-first.otf"))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GposReachedLength, shared_set_padded,
                  QStringLiteral(KIVREL_FIXTURE_DIR "/gpos-shared-set-padded.otf"))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GposReachedLength, noto_sans_cjk,
                  QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GposReachedLength, haranoaji_mincho, BenchHaranoAjiPath())->Unit(benchmark::kMicrosecond);

// The open now measures GSUB's reach as well, once.
void BM_GsubReachedLength(benchmark::State& state, QString font)
{
    QFile file(font);
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("the font is missing");
        return;
    }
    const QByteArray bytes = file.readAll();
    // A collection's first face.
    const uint64_t face = bytes.startsWith("ttcf") ? ByteReader(bytes).u32At(12) : 0;
    SfntDirectory directory;
    ReadSfntOffsetTable(ByteReader(bytes), face, directory);
    ReadSfntTableDirectory(ByteReader(bytes), face, directory);
    const sfnt_TableDirectoryEntry* entry = FindSfntTable(directory, SfntTag::GSUB);
    if (!entry) {
        state.SkipWithError("the font has no GSUB");
        return;
    }
    const ByteReader table = ByteReader(bytes).sub(entry->offset, entry->length);
    for (auto _ : state)
        benchmark::DoNotOptimize(GsubReachedLength(table));
    state.counters["table_KB"] = double(table.size()) / 1024;
    state.counters["reached_KB"] = double(GsubReachedLength(table)) / 1024;
}

BENCHMARK_CAPTURE(BM_GsubReachedLength, gsub_shared_set_padded,
                  QStringLiteral(KIVREL_FIXTURE_DIR "/gsub-shared-set-padded.otf"))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GsubReachedLength, noto_sans_cjk,
                  QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GsubReachedLength, haranoaji_mincho, BenchHaranoAjiPath())->Unit(benchmark::kMicrosecond);

} // namespace
