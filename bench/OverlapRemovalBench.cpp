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
// sets our removal of the corpus against tx's, each side's removal alone and
// measured alike: a program of ours on the corpus's points and tx on a font of
// the same outlines, each run with removal less its run without (the same
// reading and writing), the two sides in turn each pair; and the two
// removals' instruction counts under callgrind. It then holds each of our
// results against tx's and against the corpus glyph itself, all filled under
// the non-zero rule by FreeType at a 2,048 px em, a pixel filled when its
// centre is inside: the area each fills, and the pixels where two of them
// disagree. The input's filled area is the union of its contours' fills,
// which both removals should keep.

#include "BenchFonts.h"
#include "CallgrindCount.h"
#include "FreshProcess.h"
#include "OutlineCoverage.h"
#include "PairedRatio.h"
#include "common/FreeTypeOutline.h"
#include "geometry/OutlineFilters.h"
#include "geometry/OverlapRemoval.h"
#include "overlap-peer/CorpusPoints.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <benchmark/benchmark.h>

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
        const bool haranoAji = QFileInfo::exists(BenchHaranoAjiPath());
        AddGlyphs(haranoAji ? BenchHaranoAjiPath() : QString::fromUtf8(kNoto), 1000, true, corpus,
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

// Milliseconds a program takes to its exit, negative when it fails;
// `processorMs` is set to the processor time it took, and `output` (when
// given) to what it printed.
double RunProgram(const QString& program, const QStringList& arguments, double& processorMs,
                  QByteArray* output = nullptr)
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
    if (output)
        *output = process.readAllStandardOutput().trimmed();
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
        digest = kCorpusDigestStart;
        for (const CorpusGlyph& input : corpus.glyphs) {
            const auto start = std::chrono::steady_clock::now();
            Outline output;
            benchmark::DoNotOptimize(RemoveOutlineOverlaps(input.outline, output));
            const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
            micros.push_back(spent.count());
            digest = CorpusDigestOf(output, digest);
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

// The corpus's points for our removal helper; false when they could not be written.
bool WriteCorpusPointsFile(const OverlapCorpus& corpus, const QString& path)
{
    std::vector<CorpusOutline> glyphs;
    for (const CorpusGlyph& glyph : corpus.glyphs)
        glyphs.push_back(glyph.outline);
    std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "wb");
    const bool written = file && WriteCorpusPoints(file, glyphs);
    return file && std::fclose(file) == 0 && written;
}

// The digest of our removal's results over the corpus, taken in this process.
uint32_t InProcessRemovalDigest(const OverlapCorpus& corpus)
{
    uint32_t digest = kCorpusDigestStart;
    for (const CorpusGlyph& input : corpus.glyphs) {
        Outline output;
        RemoveOutlineOverlaps(input.outline, output);
        digest = CorpusDigestOf(output, digest);
    }
    return digest;
}

// A program run with the removal and without it, on the same input: what the
// removal alone costs is the difference of the two.
struct RemovalRuns {
    QString program;
    QStringList removing, plain;
};

struct RemovalCost {
    double ms = -1;          // elapsed, the run without removal subtracted
    double processorMs = 0;  // the same in processor time
    double wholeMs = -1;     // the run with removal, whole
    QByteArray printed;      // what the run with removal printed
};

RemovalCost TimeRemoval(const RemovalRuns& runs)
{
    RemovalCost cost;
    double removingProcessor = 0, plainProcessor = 0;
    const double whole = RunProgram(runs.program, runs.removing, removingProcessor, &cost.printed);
    const double plain = RunProgram(runs.program, runs.plain, plainProcessor);
    if (whole < 0 || plain < 0)
        return cost;
    // Near zero or below when the machine's noise outweighs the removal:
    // such a pair gives no ratio, and `pairs` counts one less.
    cost.ms = whole - plain;
    cost.wholeMs = whole;
    cost.processorMs = removingProcessor - plainProcessor;
    return cost;
}

// Instructions of the run with removal less those of the run without, both
// under callgrind; -1 when either failed.
double RemovalInstructions(const QString& valgrind, const RemovalRuns& runs, const QString& scratch)
{
    const double removing = CountInstructions(valgrind, runs.program, runs.removing, scratch);
    const double plain = CountInstructions(valgrind, runs.program, runs.plain, scratch);
    return removing < 0 || plain < 0 ? -1 : removing - plain;
}

// Both removals counted in instructions, once each, beside the times: a
// count the machine's load leaves alone. Left out, saying why, when valgrind
// is not installed.
void ReportInstructionRatio(benchmark::State& state, const OverlapCorpus& corpus, const RemovalRuns& ours,
                            const RemovalRuns& tx, const QString& scratch)
{
    const QString valgrind = FindValgrind();
    if (valgrind.isEmpty()) {
        std::fprintf(stderr, "valgrind is not installed: ours_per_tx_removal_instr left out\n");
        state.SetLabel(corpus.fonts + " (valgrind not installed: no instruction count)");
        return;
    }
    const double ourInstructions = RemovalInstructions(valgrind, ours, scratch);
    const double txInstructions = RemovalInstructions(valgrind, tx, scratch);
    if (ourInstructions < 0 || txInstructions < 0) {
        state.SkipWithError("a run under valgrind failed");
        return;
    }
    const double glyphs = double(corpus.glyphs.size());
    state.counters["ours_removal_kinstr_per_glyph"] = ourInstructions / glyphs / 1000;
    state.counters["tx_removal_kinstr_per_glyph"] = txInstructions / glyphs / 1000;
    state.counters["ours_per_tx_removal_instr"] = txInstructions > 0 ? ourInstructions / txInstructions : 0;
}

// The corpus against tx's removal alone, both sides measured alike: each
// side is a program run on the corpus with removal and without (its reading
// and writing alone), our helper on the corpus's points, tx (-cff +V, -cff)
// on the corpus written as a font; a side's removal is the difference of its
// two runs. The sides take turns at going first, pair by pair; the headline
// is ours over tx's, per pair, in elapsed and processor time, with the ratio
// of the two removals' instruction counts beside them. Then the outputs are
// compared.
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
    const QString points = folder.filePath(QStringLiteral("corpus.points"));
    if (!WriteCorpusFont(corpus, folder, font) || !WriteCorpusPointsFile(corpus, points)) {
        state.SkipWithError("the corpus could not be written");
        return;
    }
    const QString removed = folder.filePath(QStringLiteral("removed.cff"));
    const RemovalRuns txRuns{tx,
                             {QStringLiteral("-cff"), QStringLiteral("+V"), font, removed},
                             {QStringLiteral("-cff"), font, folder.filePath(QStringLiteral("plain.cff"))}};
    const QString ourOutput = folder.filePath(QStringLiteral("ours.points"));
    const RemovalRuns ourRuns{QStringLiteral(KIVREL_BENCH_DIR "/kivrel_remove_overlaps"),
                              {points, ourOutput, QStringLiteral("remove")},
                              {points, ourOutput, QStringLiteral("plain")}};
    std::vector<double> ours, txRemoval, txWhole, oursProcessor, txRemovalProcessor;
    QByteArray ourPrinted;
    bool failed = false;
    const auto runSide = [&](const RemovalRuns& runs, std::vector<double>& processor, std::vector<double>* whole) {
        const RemovalCost cost = TimeRemoval(runs);
        failed = failed || cost.ms == -1;
        processor.push_back(cost.processorMs);
        if (whole)
            whole->push_back(cost.wholeMs);
        else
            ourPrinted = cost.printed;
        return cost.ms;
    };
    for (auto _ : state) {
        RunTimedPair(ours, txRemoval, [&] { return runSide(ourRuns, oursProcessor, nullptr); },
                     [&] { return runSide(txRuns, txRemovalProcessor, &txWhole); });
        if (failed) {
            state.SkipWithError("our removal program or tx failed");
            return;
        }
    }
    // The helper did the very glyphs, with the very results, of the
    // removal run in this process.
    const QByteArray expected = QByteArray::number(qulonglong(corpus.glyphs.size())) + ' '
        + QByteArray::number(InProcessRemovalDigest(corpus));
    if (ourPrinted != expected) {
        state.SkipWithError("our removal program's results differ from the removal in this process");
        return;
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
    ReportInstructionRatio(state, corpus, ourRuns, txRuns, folder.path());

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
