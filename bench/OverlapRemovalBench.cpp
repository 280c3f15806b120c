// Overlap removal over real glyphs, each drawn together with a copy of itself
// moved by (37, -23): every outlined glyph of the small test font and 2,000
// glyphs spread over Noto Sans CJK JP. Reports the median time per glyph, and
// beside it a peer that removes the overlaps of a whole CFF font (tx -cff +V)
// working on a font made of the same glyphs, the two run in turn.

#include "common/FreeTypeOutline.h"
#include "geometry/OverlapRemoval.h"


#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace {

using Outline = std::vector<CGlyphPoint>;

Outline WithMovedCopy(const Outline& glyph)
{
    Outline both = glyph;
    for (const CGlyphPoint& p : glyph)
        both.emplace_back(p.x + 37, p.y - 23, p.flags);
    return both;
}

void AddGlyphs(const QString& path, int count, std::vector<Outline>& corpus)
{
    const auto face = FreeTypeOutlineFace::FromFile(path, 0);
    const int total = face.NumGlyphs();
    const int step = count > 0 ? std::max(1, total / count) : 1;
    Outline glyph;
    for (int g = count > 0 ? 1 : 0; g < total && (count <= 0 || g < 1 + count * step); g += step) {
        if (face.Outline(g, glyph) && !glyph.empty())
            corpus.push_back(WithMovedCopy(glyph));
    }
}

const char* const kSmallFont = KIVREL_FIXTURE_DIR "/aj1-small.otf";
const char* const kNoto = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

const std::vector<Outline>& Corpus()
{
    static const std::vector<Outline> corpus = [] {
        std::vector<Outline> glyphs;
        AddGlyphs(QString::fromUtf8(kSmallFont), 0, glyphs);
        AddGlyphs(QString::fromUtf8(kNoto), 2000, glyphs);
        return glyphs;
    }();
    return corpus;
}

// Milliseconds the whole corpus takes, one glyph after another.
double RemoveOverlapsOfCorpus(const std::vector<Outline>& corpus)
{
    const auto start = std::chrono::steady_clock::now();
    for (const Outline& input : corpus) {
        Outline output;
        benchmark::DoNotOptimize(RemoveOutlineOverlaps(input, output));
    }
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    return spent.count();
}

// Milliseconds a program takes to its exit; negative when it fails.
double RunProgram(const QString& program, const QStringList& arguments)
{
    QProcess process;
    const auto start = std::chrono::steady_clock::now();
    process.start(program, arguments);
    if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return -1;
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    return spent.count();
}

QString FindTx()
{
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("tx"));
    if (!onPath.isEmpty())
        return onPath;
    return QStandardPaths::findExecutable(QStringLiteral("tx"), {QStringLiteral("/usr/libexec/afdko")});
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_RemoveOutlineOverlapsPerGlyph(benchmark::State& state)
{
    const std::vector<Outline>& corpus = Corpus();
    if (corpus.empty()) {
        state.SkipWithError("no glyphs read");
        return;
    }
    std::vector<double> micros;
    for (auto _ : state) {
        micros.clear();
        for (const Outline& input : corpus) {
            const auto start = std::chrono::steady_clock::now();
            Outline output;
            benchmark::DoNotOptimize(RemoveOutlineOverlaps(input, output));
            const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
            micros.push_back(spent.count());
        }
    }
    std::sort(micros.begin(), micros.end());
    state.counters["glyphs"] = static_cast<double>(corpus.size());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p90_us"] = micros[micros.size() * 9 / 10];
    state.counters["max_us"] = micros.back();
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(corpus.size()));
}
BENCHMARK(BM_RemoveOutlineOverlapsPerGlyph)->Unit(benchmark::kMillisecond);

// The corpus against tx: ours over every glyph, then tx over the font of the
// same glyphs with overlap removal (+V) and without (its reading and writing
// alone), in turn each iteration. Per-glyph times are medians over the
// iterations; the ratio is ours against tx's whole run.
void BM_RemoveOverlapsBesideTx(benchmark::State& state)
{
    const std::vector<Outline>& corpus = Corpus();
    const QString tx = FindTx();
    if (corpus.empty() || tx.isEmpty()) {
        state.SkipWithError(tx.isEmpty() ? "tx (afdko) is not installed" : "no glyphs read");
        return;
    }
    QTemporaryDir folder;
    const QString font = folder.filePath(QStringLiteral("corpus.otf"));
    QProcess maker;
    maker.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral(KIVREL_BENCH_SOURCE_DIR "/overlap-peer/make_corpus_font.py"),
                 QString::fromUtf8(kSmallFont), QString::fromUtf8(kNoto), font});
    if (!maker.waitForFinished(600000) || maker.exitCode() != 0) {
        state.SkipWithError("the corpus font could not be written");
        return;
    }
    const double glyphs = maker.readAllStandardOutput().trimmed().toDouble();
    if (glyphs != static_cast<double>(corpus.size())) {
        state.SkipWithError("the corpus font holds other glyphs than the corpus");
        return;
    }
    const QString removed = folder.filePath(QStringLiteral("removed.cff"));
    const QString plain = folder.filePath(QStringLiteral("plain.cff"));
    std::vector<double> ours, txRemoving, txPlain;
    for (auto _ : state) {
        ours.push_back(RemoveOverlapsOfCorpus(corpus));
        txRemoving.push_back(RunProgram(tx, {QStringLiteral("-cff"), QStringLiteral("+V"), font, removed}));
        txPlain.push_back(RunProgram(tx, {QStringLiteral("-cff"), font, plain}));
        if (txRemoving.back() < 0 || txPlain.back() < 0) {
            state.SkipWithError("tx failed");
            return;
        }
    }
    const double oursPerGlyph = Median(ours) / glyphs;
    const double txPerGlyph = Median(txRemoving) / glyphs;
    state.counters["glyphs"] = glyphs;
    state.counters["ours_ms_per_glyph"] = oursPerGlyph;
    state.counters["tx_ms_per_glyph"] = txPerGlyph;
    state.counters["tx_removal_ms_per_glyph"] = (Median(txRemoving) - Median(txPlain)) / glyphs;
    state.counters["ours_per_tx"] = oursPerGlyph / txPerGlyph;
}
BENCHMARK(BM_RemoveOverlapsBesideTx)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
