// Overlap removal over real glyphs, on three kinds of overlap:
// - shifted: each glyph drawn together with a copy of itself moved by
//   (37, -23): every outlined glyph of the small test font and 2,000 glyphs
//   spread over Noto Sans CJK JP;
// - pairs: two different glyphs laid over each other, glyph g and glyph g + 1
//   of HaranoAji Mincho (of Noto Sans CJK JP when HaranoAji is not installed),
//   1,000 pairs spread over the font;
// - bold: the overlaps the bold filter makes where thickened strokes meet,
//   1,000 glyphs of Noto Sans CJK JP thickened by 30 units.
// Each benchmark's label names the fonts its corpus came from.
//
// The per-glyph benchmark reports the median time per glyph. The one beside
// tx (afdko's tx -cff +V, which removes the overlaps of a whole CFF font)
// sets our pass over the corpus against tx's removal alone: tx on a font of
// the same outlines with removal, less tx on it without (the same reading and
// writing), the two sides in turn each pair. It then holds each of our
// results against tx's and against the corpus glyph itself, all filled under
// the non-zero rule by FreeType at a 2,048 px em, a pixel filled when its
// centre is inside: the area each fills, and the pixels where two of them
// disagree. The input's filled area is the union of its contours' fills,
// which both removals should keep.

#include "OutlineCoverage.h"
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

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

using Outline = std::vector<CGlyphPoint>;

enum class OverlapKind { Shifted, Pairs, Bold };

const char* const kSmallFont = KIVREL_FIXTURE_DIR "/aj1-small.otf";
const char* const kNoto = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
const char* const kHaranoAji = "/usr/share/texlive/texmf-dist/fonts/opentype/public/haranoaji/HaranoAjiMincho-Regular.otf";

// The em of the corpus font (make_corpus_font.py) and of the fonts its glyphs
// come from, and the em in pixels at which the outputs are compared.
constexpr double kCorpusEm = 1000;
constexpr double kComparedEmPixels = 2048;

struct CorpusGlyph {
    Outline outline;
    std::string name; // the font and glyph it was made from
};

struct OverlapCorpus {
    std::vector<CorpusGlyph> glyphs;
    std::string fonts; // the fonts it was read from, for the label
};

Outline WithMovedCopy(const Outline& glyph)
{
    Outline both = glyph;
    for (const CGlyphPoint& p : glyph)
        both.emplace_back(p.x + 37, p.y - 23, p.flags);
    return both;
}

std::string FontName(const QString& path) { return QFileInfo(path).completeBaseName().toStdString(); }

// `count` glyphs spread evenly over the face from glyph 1 (every glyph from
// glyph 0 when count is 0), in the editor's form; `make` turns each into a
// corpus entry (nothing for none), named by the font and glyph, and by the
// next glyph too when `withNext`.
template <class Make>
void AddGlyphs(const QString& path, int count, bool withNext, OverlapCorpus& corpus, Make make)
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
            corpus.glyphs.push_back({std::move(entry), FontName(path) + " glyph " + std::to_string(g) +
                                                           (withNext ? "+" + std::to_string(g + 1) : "")});
    }
    if (total > 0)
        corpus.fonts += (corpus.fonts.empty() ? "" : ", ") + FontName(path);
}

OverlapCorpus MakeCorpus(OverlapKind kind)
{
    OverlapCorpus corpus;
    switch (kind) {
    case OverlapKind::Shifted: {
        const auto shifted = [](const FreeTypeOutlineFace&, int, const Outline& glyph) { return WithMovedCopy(glyph); };
        AddGlyphs(QString::fromUtf8(kSmallFont), 0, false, corpus, shifted);
        AddGlyphs(QString::fromUtf8(kNoto), 2000, false, corpus, shifted);
        break;
    }
    case OverlapKind::Pairs: {
        const bool haranoAji = QFileInfo::exists(QString::fromUtf8(kHaranoAji));
        AddGlyphs(QString::fromUtf8(haranoAji ? kHaranoAji : kNoto), 1000, true, corpus,
                  [](const FreeTypeOutlineFace& face, int g, const Outline& glyph) {
                      const std::optional<Outline> next = face.ClosedOutline(g + 1);
                      if (!next || next->empty())
                          return Outline{};
                      Outline both = glyph;
                      both.insert(both.end(), next->begin(), next->end());
                      return both;
                  });
        if (!haranoAji)
            corpus.fonts += " (HaranoAji Mincho not installed)";
        break;
    }
    case OverlapKind::Bold:
        AddGlyphs(QString::fromUtf8(kNoto), 1000, false, corpus,
                  [](const FreeTypeOutlineFace&, int, const Outline& glyph) {
                      Outline bold = glyph;
                      return ThickenContours(bold, 30, 30, false) ? bold : Outline{};
                  });
        break;
    }
    return corpus;
}

const OverlapCorpus& Corpus(OverlapKind kind)
{
    static const OverlapCorpus corpora[] = {MakeCorpus(OverlapKind::Shifted), MakeCorpus(OverlapKind::Pairs),
                                            MakeCorpus(OverlapKind::Bold)};
    return corpora[static_cast<int>(kind)];
}

const char* KindName(OverlapKind kind)
{
    static const char* const names[] = {"shifted", "pairs", "bold"};
    return names[static_cast<int>(kind)];
}

// Milliseconds of processor time this thread has spent.
double ThreadProcessorMs()
{
    timespec spent{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &spent);
    return double(spent.tv_sec) * 1e3 + double(spent.tv_nsec) / 1e6;
}

// Milliseconds of processor time the children that have finished have spent.
double ChildrenProcessorMs()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// Milliseconds the whole corpus takes, one glyph after another; `processorMs`
// is set to the processor time it took.
double RemoveOverlapsOfCorpus(const OverlapCorpus& corpus, double& processorMs)
{
    const double before = ThreadProcessorMs();
    const double spent = MillisecondsOf([&] {
        for (const CorpusGlyph& input : corpus.glyphs) {
            Outline output;
            benchmark::DoNotOptimize(RemoveOutlineOverlaps(input.outline, output));
        }
    });
    processorMs = ThreadProcessorMs() - before;
    return spent;
}

// Milliseconds a program takes to its exit, negative when it fails;
// `processorMs` is set to the processor time it took.
double RunProgram(const QString& program, const QStringList& arguments, double& processorMs)
{
    QProcess process;
    bool ran = false;
    const double before = ChildrenProcessorMs();
    const double spent = MillisecondsOf([&] {
        process.start(program, arguments);
        ran = process.waitForFinished(600000) && process.exitStatus() == QProcess::NormalExit &&
              process.exitCode() == 0;
    });
    processorMs = ChildrenProcessorMs() - before;
    return ran ? spent : -1;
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
bool WriteCorpusOutlines(const OverlapCorpus& corpus, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream out(&file);
    for (const CorpusGlyph& glyph : corpus.glyphs) {
        out << "G\n";
        for (const CGlyphPoint& p : glyph.outline) {
            if (p.HasFlag(PointFlag::ContourStart))
                out << "C\n";
            out << p.x << ' ' << p.y << ' ' << (p.IsOnCurve() ? 1 : 0) << '\n';
        }
    }
    return out.status() == QTextStream::Ok;
}

// The corpus written as a CFF-flavoured font, glyph k + 1 for corpus glyph k;
// false when it could not be.
bool WriteCorpusFont(const OverlapCorpus& corpus, const QTemporaryDir& folder, const QString& font)
{
    const QString outlines = folder.filePath(QStringLiteral("corpus.txt"));
    if (!WriteCorpusOutlines(corpus, outlines))
        return false;
    QProcess maker;
    maker.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral(KIVREL_BENCH_SOURCE_DIR "/overlap-peer/make_corpus_font.py"), outlines, font});
    return maker.waitForFinished(600000) && maker.exitCode() == 0 &&
           maker.readAllStandardOutput().trimmed().toULongLong() == corpus.glyphs.size();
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
    const OverlapCorpus& corpus = Corpus(kind);
    state.SetLabel(corpus.fonts);
    if (corpus.glyphs.empty()) {
        state.SkipWithError("no glyphs read");
        return;
    }
    std::vector<double> micros;
    uint32_t digest = 0;
    for (auto _ : state) {
        micros.clear();
        digest = 2166136261u;
        for (const CorpusGlyph& input : corpus.glyphs) {
            const auto start = std::chrono::steady_clock::now();
            Outline output;
            benchmark::DoNotOptimize(RemoveOutlineOverlaps(input.outline, output));
            const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
            micros.push_back(spent.count());
            digest = DigestOf(output, digest);
        }
    }
    std::sort(micros.begin(), micros.end());
    state.counters["glyphs"] = static_cast<double>(corpus.glyphs.size());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p90_us"] = micros[micros.size() * 9 / 10];
    state.counters["max_us"] = micros.back();
    // Changes meant to make the removal faster keep this unchanged.
    state.counters["output_digest"] = static_cast<double>(digest);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(corpus.glyphs.size()));
}
BENCHMARK_CAPTURE(BM_RemoveOutlineOverlapsPerGlyph, shifted, OverlapKind::Shifted)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RemoveOutlineOverlapsPerGlyph, pairs, OverlapKind::Pairs)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RemoveOutlineOverlapsPerGlyph, bold, OverlapKind::Bold)->Unit(benchmark::kMillisecond);

// One corpus glyph as the two removals leave it, held against each other and
// against the glyph itself.
struct RemovalComparison {
    const std::string* name;
    double inputArea, ourArea, txArea;
    int64_t oursFromTx, oursFromInput, txFromInput; // pixels that differ
};

// How far `area` lies from `reference`, as a share of it.
double AreaOff(double area, double reference) { return std::fabs(area - reference) / std::max(reference, 1.0); }

// The glyphs FreeType cannot fill are left out, printed and counted in `unfilled`.
std::vector<RemovalComparison> CompareWithTx(const OverlapCorpus& corpus, const FreeTypeOutlineFace& txFont,
                                             size_t& unfilled)
{
    std::vector<RemovalComparison> rows;
    unfilled = 0;
    std::vector<uint64_t> input, ours, theirs;
    for (size_t k = 0; k < corpus.glyphs.size(); ++k) {
        const CorpusGlyph& glyph = corpus.glyphs[k];
        Outline ourOutline;
        RemoveOutlineOverlaps(glyph.outline, ourOutline);
        const Outline txOutline = txFont.ClosedOutline(int(k) + 1).value_or(Outline{});
        const CoverageGrid grid({&glyph.outline, &ourOutline, &txOutline}, kComparedEmPixels / kCorpusEm);
        if (!grid.Fill(glyph.outline, input) || !grid.Fill(ourOutline, ours) || !grid.Fill(txOutline, theirs)) {
            std::fprintf(stderr, "  %s: FreeType cannot fill an outline; left out\n", glyph.name.c_str());
            ++unfilled;
            continue;
        }
        rows.push_back({&glyph.name, grid.Area(input), grid.Area(ours), grid.Area(theirs),
                        CoverageGrid::DifferingPixels(ours, theirs), CoverageGrid::DifferingPixels(ours, input),
                        CoverageGrid::DifferingPixels(theirs, input)});
    }
    return rows;
}

void PrintComparisonRow(const RemovalComparison& row)
{
    std::fprintf(stderr,
                 "    %s: %lld px between ours and tx; off the input: ours %+.3f %% area, %lld px; tx %+.3f %% area, "
                 "%lld px\n",
                 row.name->c_str(), static_cast<long long>(row.oursFromTx),
                 (row.ourArea / std::max(row.inputArea, 1.0) - 1) * 100, static_cast<long long>(row.oursFromInput),
                 (row.txArea / std::max(row.inputArea, 1.0) - 1) * 100, static_cast<long long>(row.txFromInput));
}

// The `count` rows that come first by `worse`, printed under `title`.
template <class Worse>
void PrintWorst(std::vector<RemovalComparison> rows, const char* title, size_t count, Worse worse)
{
    count = std::min(count, rows.size());
    std::partial_sort(rows.begin(), rows.begin() + std::ptrdiff_t(count), rows.end(), worse);
    std::fprintf(stderr, "  %s:\n", title);
    for (size_t i = 0; i < count; ++i)
        PrintComparisonRow(rows[i]);
}

// Counters of the comparison (glyphs whose areas differ by more than 0.2 %
// and 1 %: ours and tx's from the input's, ours from tx's; differing pixels),
// and the worst glyphs printed by name.
void ReportComparison(benchmark::State& state, const std::vector<RemovalComparison>& rows, size_t unfilled)
{
    state.counters["unfilled_glyphs"] = double(unfilled);
    const auto count = [&](double limit, auto off) {
        return double(std::count_if(rows.begin(), rows.end(), [&](const RemovalComparison& row) { return off(row) > limit; }));
    };
    const auto oursOffInput = [](const RemovalComparison& row) { return AreaOff(row.ourArea, row.inputArea); };
    const auto txOffInput = [](const RemovalComparison& row) { return AreaOff(row.txArea, row.inputArea); };
    const auto oursOffTx = [](const RemovalComparison& row) { return AreaOff(row.ourArea, row.txArea); };
    for (const auto& [limit, suffix] : {std::pair{0.002, "_0.2pct"}, std::pair{0.01, "_1pct"}}) {
        state.counters[std::string("area_ours_off_input") + suffix] = count(limit, oursOffInput);
        state.counters[std::string("area_tx_off_input") + suffix] = count(limit, txOffInput);
        state.counters[std::string("area_ours_off_tx") + suffix] = count(limit, oursOffTx);
    }
    // Pixels: between ours and tx's, and how far each lies from the input
    // (where a removal changed more of the outline than its crossings).
    std::vector<double> oursFromTx, oursFromInput, txFromInput;
    for (const RemovalComparison& row : rows) {
        oursFromTx.push_back(double(row.oursFromTx));
        oursFromInput.push_back(double(row.oursFromInput));
        txFromInput.push_back(double(row.txFromInput));
    }
    state.counters["px_ours_off_tx_median"] = PairedMedian(oursFromTx);
    state.counters["px_ours_off_tx_max"] = rows.empty() ? 0 : *std::max_element(oursFromTx.begin(), oursFromTx.end());
    state.counters["px_ours_off_input_median"] = PairedMedian(oursFromInput);
    state.counters["px_tx_off_input_median"] = PairedMedian(txFromInput);
    PrintWorst(rows, "most pixels between ours and tx", 5,
               [](const RemovalComparison& a, const RemovalComparison& b) { return a.oursFromTx > b.oursFromTx; });
    PrintWorst(rows, "ours farthest from the input's area", 5, [&](const RemovalComparison& a, const RemovalComparison& b) {
        return oursOffInput(a) > oursOffInput(b);
    });
    PrintWorst(rows, "tx farthest from the input's area", 3, [&](const RemovalComparison& a, const RemovalComparison& b) {
        return txOffInput(a) > txOffInput(b);
    });
}

// The corpus against tx's removal alone: each pair runs our pass over every
// glyph, and tx over the corpus font with removal (+V) and without (its
// reading and writing alone), the sides taking turns at going first. tx's
// removal is the difference of its two runs; the headline is ours over it,
// per pair. Then the outputs are compared.
void BM_RemoveOverlapsBesideTx(benchmark::State& state, OverlapKind kind)
{
    const OverlapCorpus& corpus = Corpus(kind);
    state.SetLabel(corpus.fonts);
    const QString tx = FindTx();
    if (corpus.glyphs.empty() || tx.isEmpty()) {
        state.SkipWithError(tx.isEmpty() ? "tx (afdko) is not installed" : "no glyphs read");
        return;
    }
    QTemporaryDir folder;
    const QString font = folder.filePath(QStringLiteral("corpus.otf"));
    if (!WriteCorpusFont(corpus, folder, font)) {
        state.SkipWithError("the corpus font could not be written");
        return;
    }
    const QString removed = folder.filePath(QStringLiteral("removed.cff"));
    const QStringList removing{QStringLiteral("-cff"), QStringLiteral("+V"), font, removed};
    const QStringList plain{QStringLiteral("-cff"), font, folder.filePath(QStringLiteral("plain.cff"))};
    std::vector<double> ours, txRemoval, txWhole, oursProcessor, txRemovalProcessor;
    bool txFailed = false;
    const auto runOurs = [&] {
        double processorMs = 0;
        const double spent = RemoveOverlapsOfCorpus(corpus, processorMs);
        oursProcessor.push_back(processorMs);
        return spent;
    };
    const auto runTx = [&] {
        double wholeProcessorMs = 0, readingProcessorMs = 0;
        txWhole.push_back(RunProgram(tx, removing, wholeProcessorMs));
        const double reading = RunProgram(tx, plain, readingProcessorMs);
        txFailed = txFailed || txWhole.back() < 0 || reading < 0;
        txRemovalProcessor.push_back(wholeProcessorMs - readingProcessorMs);
        // Near zero or below when the machine's noise outweighs the removal:
        // such a pair gives no ratio, and `pairs` counts one less.
        return txWhole.back() - reading;
    };
    for (auto _ : state) {
        RunTimedPair(ours, txRemoval, runOurs, runTx);
        if (txFailed) {
            state.SkipWithError("tx failed");
            return;
        }
    }
    const double glyphs = double(corpus.glyphs.size());
    state.counters["glyphs"] = glyphs;
    state.counters["ours_ms_per_glyph"] = PairedMedian(ours) / glyphs;
    state.counters["tx_removal_ms_per_glyph"] = PairedMedian(txRemoval) / glyphs;
    state.counters["tx_whole_run_ms_per_glyph"] = PairedMedian(txWhole) / glyphs;
    // Per pair in processor time too, which a busy machine's waits leave
    // out; the elapsed-time ratio, the headline, comes last to set `pairs`.
    ReportPairedRatio(state, "ours_per_tx_removal_cpu", oursProcessor, txRemovalProcessor);
    ReportPairedRatio(state, "ours_per_tx_removal", ours, txRemoval);

    const auto txFont = FreeTypeOutlineFace::FromFile(removed, 0);
    if (txFont.NumGlyphs() != int(corpus.glyphs.size()) + 1) {
        state.SkipWithError("tx's output holds other glyphs than the corpus");
        return;
    }
    std::fprintf(stderr, "%s corpus (%s), %zu glyphs, filled at a %g px em:\n", KindName(kind), corpus.fonts.c_str(),
                 corpus.glyphs.size(), kComparedEmPixels);
    size_t unfilled = 0;
    const std::vector<RemovalComparison> rows = CompareWithTx(corpus, txFont, unfilled);
    ReportComparison(state, rows, unfilled);
}
BENCHMARK_CAPTURE(BM_RemoveOverlapsBesideTx, shifted, OverlapKind::Shifted)->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK_CAPTURE(BM_RemoveOverlapsBesideTx, pairs, OverlapKind::Pairs)->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK_CAPTURE(BM_RemoveOverlapsBesideTx, bold, OverlapKind::Bold)->Unit(benchmark::kMillisecond)->Iterations(9);

} // namespace
