// Opening one face of Noto Sans CJK (65,535 glyphs) to its first glyph, beside
// FreeType's FT_New_Face plus the load of the same glyph as the yardstick,
// the two in turn, and what the process holds after the open (heap and
// resident pages, in fresh processes, beside FreeType's) against the face's
// own bytes. The open counts its private copy of the file and the work it
// leaves to the first idle moment (reading the metrics and the code map's
// groups from that copy); the room the copy takes in the temporary folder is
// reported as a figure of its own.

#include "FaceBytes.h"
#include "FreshProcess.h"
#include "PairedRatio.h"
#include "model/KivrelDoc.h"
#include "platform/AppFolders.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <chrono>

namespace {

const char* const kNoto = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
constexpr int kJapaneseFace = 0; // Noto Sans CJK JP

// The settings are read from a private folder, never the user's.
void UsePrivateSettings()
{
    static QTemporaryDir root;
    AppFolders::setUserRootOverride(root.path());
}

bool OpenNoto(CKivrelDoc& doc)
{
    doc.m_LoadContext.byAutomation = true; // the face is given: no face dialog
    doc.m_LoadContext.automationFace = kJapaneseFace;
    return doc.LoadFontFile(QString::fromUtf8(kNoto));
}

// What the document does at the first idle moment after the open (no event
// loop runs here): reads what the open left in the file.
void FinishOpenAsWhenIdle(CKivrelDoc& doc)
{
    doc.FinishOpen();
}

// The face opened once, outside the timing: for a benchmark of one step of
// the open, or to find the glyph the open shows first.
bool OpenNotoOnce(benchmark::State& state, CKivrelDoc& doc)
{
    UsePrivateSettings();
    if (OpenNoto(doc))
        return true;
    state.SkipWithError("NotoSansCJK-Regular.ttc did not open");
    return false;
}

using BenchClock = std::chrono::steady_clock;

double MillisSince(BenchClock::time_point start)
{
    return std::chrono::duration<double, std::milli>(BenchClock::now() - start).count();
}

// Our open to the first glyph, with the idle work; milliseconds, negative
// when it fails. `firstGlyph` gets the glyph shown.
double TimeOurOpen(int& firstGlyph)
{
    const auto start = BenchClock::now();
    auto doc = std::make_unique<CKivrelDoc>();
    if (!OpenNoto(*doc))
        return -1;
    firstGlyph = doc->m_CurrentGlyph;
    benchmark::DoNotOptimize(doc->m_CharData[size_t(firstGlyph)]);
    FinishOpenAsWhenIdle(*doc);
    const double spent = MillisSince(start);
    // The user waits for the open, not for the close.
    doc.reset();
    return spent;
}

// FreeType's open of the face and load of the glyph; milliseconds, negative
// when it fails.
double TimeFreeTypeOpen(FT_Library library, FT_UInt glyph)
{
    const auto start = BenchClock::now();
    FT_Face face = nullptr;
    if (FT_New_Face(library, kNoto, kJapaneseFace, &face) != 0)
        return -1;
    FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING);
    benchmark::DoNotOptimize(face->glyph->outline.points);
    const double spent = MillisSince(start);
    FT_Done_Face(face);
    return spent;
}

// The two opens in turn, each iteration one pair; the ratio per pair.
void BM_OpenNotoToFirstGlyphBesideFreeType(benchmark::State& state)
{
    UsePrivateSettings();
    int firstGlyph = -1;
    if (TimeOurOpen(firstGlyph) < 0) {
        state.SkipWithError("NotoSansCJK-Regular.ttc did not open");
        return;
    }
    FT_Library library = nullptr;
    FT_Init_FreeType(&library);
    std::vector<double> ours, theirs;
    for (auto _ : state) {
        const bool freeTypeFirst = PeerFirstInPair(ours.size());
        double theirTime = freeTypeFirst ? TimeFreeTypeOpen(library, FT_UInt(firstGlyph)) : 0;
        const double ourTime = TimeOurOpen(firstGlyph);
        if (!freeTypeFirst)
            theirTime = TimeFreeTypeOpen(library, FT_UInt(firstGlyph));
        if (ourTime < 0 || theirTime < 0) {
            state.SkipWithError("an open failed");
            break;
        }
        ours.push_back(ourTime);
        theirs.push_back(theirTime);
    }
    FT_Done_FreeType(library);
    state.counters["first_glyph"] = firstGlyph;
    state.counters["ours_ms"] = PairedMedian(ours);
    state.counters["freetype_ms"] = PairedMedian(theirs);
    ReportPairedRatio(state, "ours_per_freetype", ours, theirs);
}
BENCHMARK(BM_OpenNotoToFirstGlyphBesideFreeType)->Unit(benchmark::kMillisecond)->Iterations(31);

// One step of the open on its own: the IVS index of the face's format-14 subtable.
void BM_BuildNotoIvsIndex(benchmark::State& state)
{
    CKivrelDoc doc;
    if (!OpenNotoOnce(state, doc))
        return;
    for (auto _ : state) {
        doc.BuildIVSIndex();
        benchmark::DoNotOptimize(doc.m_UnicodeIVS.data());
    }
    state.counters["bases"] = double(doc.m_UnicodeIVS.size());
}
BENCHMARK(BM_BuildNotoIvsIndex)->Unit(benchmark::kMicrosecond);

// Another step: the map from each glyph to its code.
void BM_BuildNotoGlyphUnicodeMap(benchmark::State& state)
{
    CKivrelDoc doc;
    if (!OpenNotoOnce(state, doc))
        return;
    for (auto _ : state) {
        doc.BuildGlyphUnicodeMapDeferringVariations();
        benchmark::DoNotOptimize(doc.m_pGlyphToUnicode.data());
    }
}
BENCHMARK(BM_BuildNotoGlyphUnicodeMap)->Unit(benchmark::kMicrosecond);

// The glyph our open of the face shows first (0 when it does not open).
int FirstGlyphShown()
{
    static const int glyph = [] {
        UsePrivateSettings();
        int shown = 0;
        TimeOurOpen(shown);
        return shown;
    }();
    return glyph;
}

// What a process holds after the open more than before it, as a fresh
// program measured it (first-open's "memory" mode): the heap's bytes, and the
// anonymous and file-backed resident pages (the font's mapped pages among
// them), in MB; and, for ours, the room the private copy of the font takes
// in the temporary folder (disk, or memory where that folder is a memory
// file system), which no resident figure counts.
struct HeldAfterOpen {
    double heapMB = -1;
    double anonMB = 0;
    double fileMB = 0;
    double privateCopyMB = 0;
    double residentMB() const { return anonMB + fileMB; }
};

HeldAfterOpen RunMemoryProgram(const char* program, const QStringList& arguments)
{
    HeldAfterOpen held;
    const FreshProcessRun run = RunFreshProcess(QString::fromUtf8(program), arguments);
    if (run.fields.size() < 5)
        return held;
    held.heapMB = run.fields[2].toDouble() / 1048576.0;
    held.anonMB = run.fields[3].toDouble() / 1024.0;
    held.fileMB = run.fields[4].toDouble() / 1024.0;
    if (run.fields.size() > 5)
        held.privateCopyMB = run.fields[5].toDouble() / 1048576.0;
    return held;
}

// What the open document really holds, beside what FreeType's open of the
// same face and load of the same glyph holds, both in fresh processes
// measured alike, in turn; medians in MB, and ours against the face's own
// bytes. The resident growth counts the outline arena's pages and the
// file's mapped pages the heap leaves out.
void BM_MemoryAfterOpen(benchmark::State& state)
{
    const QString font = QString::fromUtf8(kNoto);
    const QString face = QString::number(kJapaneseFace);
    const double faceMB = FaceBytes(font, kJapaneseFace) / 1048576.0;
    std::vector<double> ourHeap, ourAnon, ourFile, ourResident, ourCopy, theirHeap, theirResident;
    for (auto _ : state) {
        HeldAfterOpen ours, theirs;
        RunTimedPair(
            ourResident, theirResident,
            [&] {
                ours = RunMemoryProgram(KIVREL_BENCH_DIR "/kivrel_first_open", {font, face, QStringLiteral("memory")});
                return ours.heapMB < 0 ? -1 : ours.residentMB();
            },
            [&] {
                // The glyph our open shows first; the first glyph of the face
                // when our program failed, which the check below reports.
                theirs = RunMemoryProgram(KIVREL_BENCH_DIR "/freetype_first_open",
                                          {font, face, QString::number(FirstGlyphShown()), QStringLiteral("memory")});
                return theirs.heapMB < 0 ? -1 : theirs.residentMB();
            });
        if (ours.heapMB < 0 || theirs.heapMB < 0) {
            state.SkipWithError(ours.heapMB < 0 ? "kivrel_first_open failed" : "freetype_first_open failed");
            return;
        }
        ourHeap.push_back(ours.heapMB);
        ourAnon.push_back(ours.anonMB);
        ourFile.push_back(ours.fileMB);
        ourCopy.push_back(ours.privateCopyMB);
        theirHeap.push_back(theirs.heapMB);
    }
    state.counters["face_MB"] = faceMB;
    state.counters["heap_MB"] = PairedMedian(ourHeap);
    state.counters["rss_growth_MB"] = PairedMedian(ourResident);
    state.counters["rss_anon_growth_MB"] = PairedMedian(ourAnon);
    state.counters["rss_file_growth_MB"] = PairedMedian(ourFile);
    state.counters["private_copy_MB"] = PairedMedian(ourCopy);
    state.counters["heap_per_face"] = PairedMedian(ourHeap) / faceMB;
    state.counters["rss_growth_per_face"] = PairedMedian(ourResident) / faceMB;
    state.counters["freetype_heap_MB"] = PairedMedian(theirHeap);
    state.counters["freetype_rss_growth_MB"] = PairedMedian(theirResident);
    ReportPairedRatio(state, "rss_growth_per_freetype", ourResident, theirResident);
}
BENCHMARK(BM_MemoryAfterOpen)->Unit(benchmark::kMillisecond)->Iterations(7);

} // namespace
