// Overlap removal over real glyphs, on three kinds of overlap:
// - shifted: each glyph drawn together with a copy of itself moved by
//   (37, -23): every outlined glyph of the small test font and 2,000 glyphs
//   spread over Noto Sans CJK JP;
// - pairs: two different glyphs laid over each other, glyph g and glyph g + 1
//   of HaranoAji Mincho (of Noto Sans CJK JP when HaranoAji is not installed),
//   1,000 pairs spread over the font;
// - bold: the overlaps the bold filter makes where thickened strokes meet,
//   1,000 glyphs of Noto Sans CJK JP thickened by 30 units.
// Reports the median time per glyph, and beside it a peer that removes the
// overlaps of a whole CFF font (tx -cff +V) working on a font made of the same
// outlines, the two run in turn.

#include "PairedRatio.h"
#include "common/FreeTypeOutline.h"
#include "geometry/OutlineFilters.h"
#include "geometry/OverlapRemoval.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace {

using Outline = std::vector<CGlyphPoint>;

enum class OverlapKind { Shifted, Pairs, Bold };

const char* const kSmallFont = KIVREL_FIXTURE_DIR "/aj1-small.otf";
const char* const kNoto = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
const char* const kHaranoAji = "/usr/share/texlive/texmf-dist/fonts/opentype/public/haranoaji/HaranoAjiMincho-Regular.otf";

Outline WithMovedCopy(const Outline& glyph)
{
    Outline both = glyph;
    for (const CGlyphPoint& p : glyph)
        both.emplace_back(p.x + 37, p.y - 23, p.flags);
    return both;
}

// `count` glyphs spread evenly over the face from glyph 1 (every glyph from
// glyph 0 when count is 0), in the editor's form; `make` turns each into a
// corpus entry (nothing for none).
template <class Make>
void AddGlyphs(const QString& path, int count, std::vector<Outline>& corpus, Make make)
{
    const auto face = FreeTypeOutlineFace::FromFile(path, 0);
    const int total = face.NumGlyphs();
    const int step = count > 0 ? std::max(1, (total - 1) / count) : 1;
    for (int g = count > 0 ? 1 : 0; g < total && (count <= 0 || g < 1 + count * step); g += step) {
        const std::optional<Outline> glyph = face.ClosedOutline(g);
        if (!glyph || glyph->empty())
            continue;
        Outline entry = make(face, g, *glyph);
        if (!entry.empty())
            corpus.push_back(std::move(entry));
    }
}

QString PairsFont() { return QFileInfo::exists(QString::fromUtf8(kHaranoAji)) ? kHaranoAji : kNoto; }

std::vector<Outline> MakeCorpus(OverlapKind kind)
{
    std::vector<Outline> corpus;
    switch (kind) {
    case OverlapKind::Shifted: {
        const auto shifted = [](const FreeTypeOutlineFace&, int, const Outline& glyph) { return WithMovedCopy(glyph); };
        AddGlyphs(QString::fromUtf8(kSmallFont), 0, corpus, shifted);
        AddGlyphs(QString::fromUtf8(kNoto), 2000, corpus, shifted);
        break;
    }
    case OverlapKind::Pairs:
        AddGlyphs(PairsFont(), 1000, corpus, [](const FreeTypeOutlineFace& face, int g, const Outline& glyph) {
            const std::optional<Outline> next = face.ClosedOutline(g + 1);
            if (!next || next->empty())
                return Outline{};
            Outline both = glyph;
            both.insert(both.end(), next->begin(), next->end());
            return both;
        });
        break;
    case OverlapKind::Bold:
        AddGlyphs(QString::fromUtf8(kNoto), 1000, corpus, [](const FreeTypeOutlineFace&, int, const Outline& glyph) {
            Outline bold = glyph;
            return ThickenContours(bold, 30, 30, false) ? bold : Outline{};
        });
        break;
    }
    return corpus;
}

const std::vector<Outline>& Corpus(OverlapKind kind)
{
    static const std::vector<Outline> corpora[] = {MakeCorpus(OverlapKind::Shifted), MakeCorpus(OverlapKind::Pairs),
                                                   MakeCorpus(OverlapKind::Bold)};
    return corpora[static_cast<int>(kind)];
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

// The corpus as text for the font maker: a line "G" begins a glyph, "C" a
// contour, and each point is "x y on" (on is 1 for an on-curve point).
bool WriteCorpusOutlines(const std::vector<Outline>& corpus, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream out(&file);
    for (const Outline& glyph : corpus) {
        out << "G\n";
        for (const CGlyphPoint& p : glyph) {
            if (p.HasFlag(PointFlag::ContourStart))
                out << "C\n";
            out << p.x << ' ' << p.y << ' ' << (p.IsOnCurve() ? 1 : 0) << '\n';
        }
    }
    return out.status() == QTextStream::Ok;
}

// FNV-1a over the points of an outline, carried on from `digest`.
uint32_t DigestOf(const Outline& outline, uint32_t digest)
{
    for (const CGlyphPoint& p : outline) {
        for (const int value : {int(p.x), int(p.y), int(p.flags)}) {
            digest ^= static_cast<uint32_t>(value);
            digest *= 16777619u;
        }
    }
    return digest ^ static_cast<uint32_t>(outline.size());
}

void BM_RemoveOutlineOverlapsPerGlyph(benchmark::State& state, OverlapKind kind)
{
    const std::vector<Outline>& corpus = Corpus(kind);
    if (corpus.empty()) {
        state.SkipWithError("no glyphs read");
        return;
    }
    std::vector<double> micros;
    uint32_t digest = 0;
    for (auto _ : state) {
        micros.clear();
        digest = 2166136261u;
        for (const Outline& input : corpus) {
            const auto start = std::chrono::steady_clock::now();
            Outline output;
            benchmark::DoNotOptimize(RemoveOutlineOverlaps(input, output));
            const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
            micros.push_back(spent.count());
            digest = DigestOf(output, digest);
        }
    }
    std::sort(micros.begin(), micros.end());
    state.counters["glyphs"] = static_cast<double>(corpus.size());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p90_us"] = micros[micros.size() * 9 / 10];
    state.counters["max_us"] = micros.back();
    // Changes meant to make the removal faster keep this unchanged.
    state.counters["output_digest"] = static_cast<double>(digest);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(corpus.size()));
}
BENCHMARK_CAPTURE(BM_RemoveOutlineOverlapsPerGlyph, shifted, OverlapKind::Shifted)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RemoveOutlineOverlapsPerGlyph, pairs, OverlapKind::Pairs)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RemoveOutlineOverlapsPerGlyph, bold, OverlapKind::Bold)->Unit(benchmark::kMillisecond);

// The corpus against tx: ours over every glyph and tx over the font of the
// same outlines with overlap removal (+V), in turn each iteration (taking
// turns at going first); then tx without removal (its reading and writing
// alone). The ratio is ours against tx's whole run, per pair.
void BM_RemoveOverlapsBesideTx(benchmark::State& state, OverlapKind kind)
{
    const std::vector<Outline>& corpus = Corpus(kind);
    const QString tx = FindTx();
    if (corpus.empty() || tx.isEmpty()) {
        state.SkipWithError(tx.isEmpty() ? "tx (afdko) is not installed" : "no glyphs read");
        return;
    }
    QTemporaryDir folder;
    const QString outlines = folder.filePath(QStringLiteral("corpus.txt"));
    const QString font = folder.filePath(QStringLiteral("corpus.otf"));
    QProcess maker;
    maker.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral(KIVREL_BENCH_SOURCE_DIR "/overlap-peer/make_corpus_font.py"), outlines, font});
    if (!WriteCorpusOutlines(corpus, outlines) || !maker.waitForFinished(600000) || maker.exitCode() != 0) {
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
    const QStringList removing{QStringLiteral("-cff"), QStringLiteral("+V"), font, removed};
    std::vector<double> ours, txRemoving, txPlain;
    for (auto _ : state) {
        const bool txFirst = PeerFirstInPair(ours.size());
        if (txFirst)
            txRemoving.push_back(RunProgram(tx, removing));
        ours.push_back(RemoveOverlapsOfCorpus(corpus));
        if (!txFirst)
            txRemoving.push_back(RunProgram(tx, removing));
        txPlain.push_back(RunProgram(tx, {QStringLiteral("-cff"), font, plain}));
        if (txRemoving.back() < 0 || txPlain.back() < 0) {
            state.SkipWithError("tx failed");
            return;
        }
    }
    state.counters["glyphs"] = glyphs;
    state.counters["ours_ms_per_glyph"] = PairedMedian(ours) / glyphs;
    state.counters["tx_ms_per_glyph"] = PairedMedian(txRemoving) / glyphs;
    state.counters["tx_removal_ms_per_glyph"] = (PairedMedian(txRemoving) - PairedMedian(txPlain)) / glyphs;
    ReportPairedRatio(state, "ours_per_tx", ours, txRemoving);
}
BENCHMARK_CAPTURE(BM_RemoveOverlapsBesideTx, shifted, OverlapKind::Shifted)->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK_CAPTURE(BM_RemoveOverlapsBesideTx, pairs, OverlapKind::Pairs)->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK_CAPTURE(BM_RemoveOverlapsBesideTx, bold, OverlapKind::Bold)->Unit(benchmark::kMillisecond)->Iterations(7);

} // namespace
