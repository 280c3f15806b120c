// Opening one face of Noto Sans CJK (65,535 glyphs) to its first glyph, beside
// FreeType's FT_New_Face plus the load of the same glyph as the yardstick,
// and the heap the open document holds afterwards against the file's size.

#include "model/KivrelDoc.h"
#include "platform/AppFolders.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <malloc.h>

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

void BM_OpenNotoToFirstGlyph(benchmark::State& state)
{
    UsePrivateSettings();
    int firstGlyph = -1;
    for (auto _ : state) {
        auto doc = std::make_unique<CKivrelDoc>();
        if (!OpenNoto(*doc)) {
            state.SkipWithError("NotoSansCJK-Regular.ttc did not open");
            return;
        }
        firstGlyph = doc->m_CurrentGlyph;
        benchmark::DoNotOptimize(doc->m_CharData[size_t(firstGlyph)]);
        // The user waits for the open, not for the close.
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["first_glyph"] = firstGlyph;
}
BENCHMARK(BM_OpenNotoToFirstGlyph)->Unit(benchmark::kMillisecond);

void BM_FreeTypeNewFaceAndFirstGlyph(benchmark::State& state)
{
    CKivrelDoc probe;
    if (!OpenNotoOnce(state, probe))
        return;
    const auto glyph = FT_UInt(probe.m_CurrentGlyph);
    FT_Library library = nullptr;
    FT_Init_FreeType(&library);
    for (auto _ : state) {
        FT_Face face = nullptr;
        if (FT_New_Face(library, kNoto, kJapaneseFace, &face) != 0) {
            state.SkipWithError("FreeType cannot open the face");
            break;
        }
        FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING);
        benchmark::DoNotOptimize(face->glyph->outline.points);
        state.PauseTiming();
        FT_Done_Face(face);
        state.ResumeTiming();
    }
    FT_Done_FreeType(library);
}
BENCHMARK(BM_FreeTypeNewFaceAndFirstGlyph)->Unit(benchmark::kMillisecond);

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

// Heap held by the open document, in MB, beside the file's size.
void BM_MemoryAfterOpen(benchmark::State& state)
{
    UsePrivateSettings();
    const double fileMB = QFileInfo(QString::fromUtf8(kNoto)).size() / 1048576.0;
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
    state.counters["file_MB"] = fileMB;
    state.counters["held_per_file"] = heldMB / fileMB;
}
BENCHMARK(BM_MemoryAfterOpen)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
