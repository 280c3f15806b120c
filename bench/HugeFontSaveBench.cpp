// The memory a save takes of a huge sparse font file: a small CID-keyed font
// followed by a hole that brings its file to 3 GB (Arg 0), or with its name
// table placed past that hole (Arg 1), so that its tables lie at both ends of
// the file. One glyph is moved and the font saved under another name in a
// fresh process (kivrel_save_once), which reports how far its resident pages
// grew at their peak during the save alone, the open's private copy of the
// file already made; the median of the runs is reported in MB, beside the
// file's size. The save needs memory for the font's tables, which are a few
// kB, not for the file's length.

#include "common/SparseFontFile.h"
#include "formats/SfntDirectory.h"
#include "FreshProcess.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr uint64_t kHugeFileBytes = 3ull << 30;

QTemporaryDir& HugeFontFolder()
{
    static QTemporaryDir folder;
    return folder;
}

// The sparse font of the argument, made once per run; empty when it cannot
// be.
QString HugeSparseFont(bool nameTablePastTheHole)
{
    const QString path = HugeFontFolder().filePath(nameTablePastTheHole ? QStringLiteral("huge-name-last.otf")
                                                                        : QStringLiteral("huge-hole-after.otf"));
    if (QFileInfo::exists(path))
        return path;
    QFile source(QStringLiteral(KIVREL_FIXTURE_DIR "/aj1-small.otf"));
    if (!source.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray font = source.readAll();
    const uint64_t hole = kHugeFileBytes - uint64_t(font.size()) - (nameTablePastTheHole ? 4096 : 0);
    if (!WriteFontWithHole(path, font, hole, nameTablePastTheHole ? MakeSfntTag("name") : 0))
        return QString();
    return path;
}

void BM_SaveMemoryOfHugeSparseFont(benchmark::State& state)
{
    const QString font = HugeSparseFont(state.range(0) == 1);
    if (font.isEmpty()) {
        state.SkipWithError("the sparse font could not be written");
        return;
    }
    const QString target = HugeFontFolder().filePath(QStringLiteral("saved.otf"));
    std::vector<double> peaks;
    for (auto _ : state) {
        const FreshProcessRun run = RunFreshProcess(QStringLiteral(KIVREL_BENCH_DIR "/kivrel_save_once"),
                                                    {font, QStringLiteral("1"), target, QStringLiteral("memory")});
        if (run.fields.size() < 5) {
            state.SkipWithError("kivrel_save_once failed");
            return;
        }
        peaks.push_back(run.fields[4].toDouble() / 1024.0);
    }
    state.counters["file_MB"] = double(QFileInfo(font).size()) / 1048576.0;
    state.counters["save_peak_rss_growth_MB"] = Median(peaks);
}
BENCHMARK(BM_SaveMemoryOfHugeSparseFont)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
