// Opening one face of Noto Sans CJK (65,535 glyphs) to its first glyph, beside
// FreeType's FT_New_Face plus the load of the same glyph as the yardstick,
// the two in turn, and the heap the open document holds afterwards against
// the face's own bytes. The open counts the work it leaves to the first idle
// moment (reading the metrics and the code map's groups from the file the
// document holds, and summing its tables).

#include "FaceBytes.h"
#include "PairedRatio.h"
#include "model/KivrelDoc.h"
#include "platform/AppFolders.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <malloc.h>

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
// loop runs here): reads what the open left in the file it holds.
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

// Heap held by the open document, in MB, beside the face's own bytes.
void BM_MemoryAfterOpen(benchmark::State& state)
{
    UsePrivateSettings();
    const double fileMB = FaceBytes(QString::fromUtf8(kNoto), kJapaneseFace) / 1048576.0;
    double heldMB = 0;
    for (auto _ : state) {
        const size_t before = mallinfo2().uordblks;
        auto doc = std::make_unique<CKivrelDoc>();
        if (!OpenNoto(*doc)) {
            state.SkipWithError("NotoSansCJK-Regular.ttc did not open");
            return;
        }
        heldMB = (double(mallinfo2().uordblks) - double(before)) / 1048576.0;
    }
    state.counters["held_MB"] = heldMB;
    state.counters["face_MB"] = fileMB;
    state.counters["held_per_face"] = heldMB / fileMB;
}
BENCHMARK(BM_MemoryAfterOpen)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
