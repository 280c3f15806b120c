// Open a font, move one glyph, save it: the whole job a user waits for, each
// run in a fresh process with a fresh document, in turn with fontTools doing
// the same (open, redraw the same glyph moved by 10, save) in a fresh Python
// process. Both programs time themselves from the open to the end of the save,
// so that neither pays for its own start-up. Fonts: Noto Sans CJK JP (65,535
// glyphs, split from its collection) and HaranoAji Mincho (23,060 glyphs of
// Adobe-Japan1). Each fontTools run is paired with the median of the runs of
// ours beside it, the programs taking turns at going first; the medians of
// each side and the per-pair ratio are reported, with the median time of our
// save alone and how many glyph boxes it read from charstrings of glyphs it
// keeps as they are.
//
// The one-glyph save of HaranoAji is also measured in this process, the save
// alone: the first save after the open and a second save onto the file the
// first wrote, each with the boxes it read. The font as shipped holds the box
// and maxima of its whole character collection, not its glyphs': its first
// save reads every glyph's box to replace them; the font as once saved by
// this program holds its glyphs' extents, which the first save checks and
// takes over.
//
// Every saved font is read back after the timing: the moved glyph decodes to
// the source's moved by 10, and in ours every other glyph keeps its
// charstring byte for byte; a difference fails the benchmark.

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include "BenchFonts.h"
#include "PairedRatio.h"
#include "SavedFontCheck.h"
#include "model/KivrelDoc.h"
#include "platform/AppFolders.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

const char* const kNoto = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
constexpr int kMovedGlyph = 1000;
// fontTools takes tens of seconds a save: each of its runs is paired with
// several of ours.
constexpr int kOurRunsPerPair = 5;
constexpr int kMovedBy = 10;

// The saved font read back, outside the timing: each glyph in `moved` is the
// source's moved by 10, and with `keptAlike` every other glyph keeps its
// charstring byte for byte. Fails the benchmark, naming the difference and
// `whose` save it was, when not.
bool SavedAsEdited(benchmark::State& state, const QString& source, const QString& saved, const std::vector<int>& moved,
                   bool keptAlike, const char* whose)
{
    std::string difference = keptAlike ? KeptCharStringDifference(source, saved, moved) : std::string();
    for (int glyph : moved) {
        if (difference.empty())
            difference = MovedGlyphDifference(source, saved, glyph, kMovedBy);
    }
    if (difference.empty())
        return true;
    state.SkipWithError((std::string(whose) + " save read back wrong: " + difference).c_str());
    return false;
}

QTemporaryDir& WorkFolder()
{
    static QTemporaryDir folder;
    return folder;
}

// The program's standard output, or an empty string when it failed.
QByteArray Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput().trimmed();
}

// The Japanese face of the Noto collection as a font file of its own, made
// once per run.
QString NotoFace()
{
    static QString path;
    if (!path.isEmpty())
        return path;
    const QString face = WorkFolder().filePath(QStringLiteral("noto-jp.otf"));
    const QByteArray done = Run(QStringLiteral("/usr/bin/python3"),
                                {QStringLiteral("-c"),
                                 QStringLiteral("import sys\nfrom fontTools.ttLib import TTCollection\n"
                                                "TTCollection(sys.argv[1], lazy=True).fonts[0].save(sys.argv[2])\n"
                                                "print('ok')\n"),
                                 QString::fromUtf8(kNoto), face});
    if (!done.isEmpty())
        path = face;
    return path;
}

// fontTools: open, redraw the glyph moved by 10, save; prints the seconds.
const char* const kFontToolsScript =
    "import sys, time\n"
    "from fontTools.ttLib import TTFont\n"
    "from fontTools.pens.t2CharStringPen import T2CharStringPen\n"
    "from fontTools.pens.transformPen import TransformPen\n"
    "start = time.perf_counter()\n"
    "font = TTFont(sys.argv[1])\n"
    "top = font['CFF '].cff.topDictIndex[0]\n"
    "name = font.getGlyphOrder()[int(sys.argv[3])]\n"
    "glyph = top.CharStrings[name]\n"
    "private = glyph.private\n"
    "width = font['hmtx'][name][0]\n"
    "operand = None if width == private.defaultWidthX else width - private.nominalWidthX\n"
    "pen = T2CharStringPen(operand, None)\n"
    "glyph.draw(TransformPen(pen, (1, 0, 0, 1, 10, 0)))\n"
    "new = pen.getCharString(private, glyph.globalSubrs)\n"
    "new.fdSelectIndex = getattr(glyph, 'fdSelectIndex', 0)\n"
    "top.CharStrings[name] = new\n"
    "font.save(sys.argv[2])\n"
    "print(time.perf_counter() - start)\n";

void SaveAfterOneEditBesideFontTools(benchmark::State& state, const QString& font)
{
    if (font.isEmpty() || !QFileInfo::exists(font)) {
        state.SkipWithError("the font is missing");
        return;
    }
    const QString glyph = QString::number(kMovedGlyph);
    const QString ourTarget = WorkFolder().filePath(QStringLiteral("kivrel-saved.otf"));
    const QString theirTarget = WorkFolder().filePath(QStringLiteral("fonttools-saved.otf"));
    std::vector<double> ours, theirs, oursPerPair, ourSaves, keptReads;
    auto runFontTools = [&] {
        const QByteArray seconds = Run(QStringLiteral("/usr/bin/python3"),
                                       {QStringLiteral("-c"), QString::fromUtf8(kFontToolsScript), font, theirTarget, glyph});
        if (!seconds.isEmpty())
            theirs.push_back(seconds.toDouble() * 1000);
        return !seconds.isEmpty();
    };
    for (auto _ : state) {
        const bool fontToolsFirst = PeerFirstInPair(oursPerPair.size());
        if (fontToolsFirst && !runFontTools()) {
            state.SkipWithError("fontTools could not save the font");
            return;
        }
        std::vector<double> group;
        for (int i = 0; i < kOurRunsPerPair; ++i) {
            // Open to the end of the save, the save alone, the boxes read.
            const QList<QByteArray> fields =
                Run(QStringLiteral(KIVREL_BENCH_DIR "/kivrel_save_once"), {font, glyph, ourTarget}).split(' ');
            if (fields.size() < 3) {
                state.SkipWithError("kivrel_save_once failed");
                return;
            }
            group.push_back(fields[0].toDouble() / 1000);
            ourSaves.push_back(fields[1].toDouble() / 1000);
            keptReads.push_back(fields[2].toDouble());
        }
        ours.insert(ours.end(), group.begin(), group.end());
        oursPerPair.push_back(PairedMedian(group));
        if (!fontToolsFirst && !runFontTools()) {
            state.SkipWithError("fontTools could not save the font");
            return;
        }
    }
    // Ours keeps every other charstring as it was; fontTools' must at least
    // hold the same moved glyph.
    if (!SavedAsEdited(state, font, ourTarget, {kMovedGlyph}, true, "our")
        || !SavedAsEdited(state, font, theirTarget, {kMovedGlyph}, false, "fontTools'"))
        return;
    state.counters["ours_ms"] = PairedMedian(ours);
    state.counters["our_save_alone_ms"] = PairedMedian(ourSaves);
    state.counters["boxes_read_of_kept_glyphs"] = PairedMedian(keptReads);
    state.counters["fonttools_ms"] = PairedMedian(theirs);
    ReportPairedRatio(state, "ours_per_fonttools", oursPerPair, theirs);
}

void BM_SaveNotoAfterOneEditBesideFontTools(benchmark::State& state)
{
    SaveAfterOneEditBesideFontTools(state, NotoFace());
}
BENCHMARK(BM_SaveNotoAfterOneEditBesideFontTools)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SaveHaranoAjiAfterOneEditBesideFontTools(benchmark::State& state)
{
    SaveAfterOneEditBesideFontTools(state, BenchHaranoAjiPath());
}
BENCHMARK(BM_SaveHaranoAjiAfterOneEditBesideFontTools)->Unit(benchmark::kMillisecond)->Iterations(3);

// The settings are read from a private folder, never the user's.
void UseSaveBenchSettings()
{
    static QTemporaryDir root;
    AppFolders::setUserRootOverride(root.path());
}

bool OpenForSaveBench(CKivrelDoc& doc, const QString& path)
{
    doc.m_LoadContext.byAutomation = true;
    if (!doc.LoadFontFile(path))
        return false;
    // As the editor's open does; and a font whose format version makes it
    // read-only for users saves with the same work.
    doc.RecordFileStamp(path);
    doc.m_bEditable = true;
    return true;
}

// HaranoAji once saved by this program, made once per run.
QString HaranoAjiSavedOnce()
{
    static QString path;
    if (!path.isEmpty())
        return path;
    const QString saved = WorkFolder().filePath(QStringLiteral("haranoaji-saved-once.otf"));
    CKivrelDoc doc;
    if (OpenForSaveBench(doc, BenchHaranoAjiPath())) {
        doc.SetModifiedFlag(true);
        if (doc.WriteFontFile(saved))
            path = saved;
    }
    return path;
}

struct TimedSave {
    double ms = 0;
    double keptReads = 0;
};

// Moves the glyph by 10 as an edit does and saves the document onto its own
// file; the save alone is timed.
bool MoveAndSave(CKivrelDoc& doc, int glyph, const QString& path, TimedSave& result)
{
    if (!doc.LoadGlyph(uint16_t(glyph)))
        return false;
    for (CGlyphPoint& point : doc.m_CharData[size_t(glyph)].m_Outline)
        point.x = int16_t(point.x + kMovedBy);
    doc.FinishGlyphEdit(glyph, false);
    const auto start = std::chrono::steady_clock::now();
    if (!doc.WriteFontFile(path))
        return false;
    result.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    result.keptReads = double(doc.m_ExtentBoxReads.kept);
    return true;
}

// Arg 0: HaranoAji as shipped; 1: as once saved by this program. The time
// reported is the first save's.
void BM_SaveHaranoAjiOneGlyphInProcess(benchmark::State& state)
{
    UseSaveBenchSettings();
    // Checked before anything opens it: a font that does not open would be
    // told in a message box, which this program cannot show.
    if (!QFileInfo::exists(BenchHaranoAjiPath())) {
        state.SkipWithError("the font is missing");
        return;
    }
    const QString source = state.range(0) == 0 ? BenchHaranoAjiPath() : HaranoAjiSavedOnce();
    if (source.isEmpty()) {
        state.SkipWithError("the font could not be saved once");
        return;
    }
    const QString work = WorkFolder().filePath(QStringLiteral("haranoaji-work.otf"));
    std::vector<double> first, second, firstReads, secondReads;
    for (auto _ : state) {
        QFile::remove(work);
        CKivrelDoc doc;
        TimedSave one, two;
        if (!QFile::copy(source, work) || !OpenForSaveBench(doc, work) || !MoveAndSave(doc, kMovedGlyph, work, one)
            || !MoveAndSave(doc, kMovedGlyph + 1, work, two)) {
            state.SkipWithError("the font could not be saved");
            return;
        }
        state.SetIterationTime(one.ms / 1000);
        first.push_back(one.ms);
        second.push_back(two.ms);
        firstReads.push_back(one.keptReads);
        secondReads.push_back(two.keptReads);
    }
    // The file both saves wrote: the two glyphs moved, every other kept.
    if (!SavedAsEdited(state, source, work, {kMovedGlyph, kMovedGlyph + 1}, true, "the second"))
        return;
    state.counters["first_save_ms"] = PairedMedian(first);
    state.counters["first_save_boxes_read_of_kept_glyphs"] = PairedMedian(firstReads);
    state.counters["second_save_ms"] = PairedMedian(second);
    state.counters["second_save_boxes_read_of_kept_glyphs"] = PairedMedian(secondReads);
}
BENCHMARK(BM_SaveHaranoAjiOneGlyphInProcess)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
