// Loading every glyph of a 65,535-glyph CID-keyed font (Noto Sans CJK JP)
// the way the editor does: a freshly opened document decodes each glyph into
// its own fresh record, as when every glyph is asked for. The yardstick is
// FreeType's unscaled load of the same glyphs from a freshly opened face, the
// two in turn, with the ratio taken per pair. The memory the document holds
// afterwards is reported against the face's own bytes.

#include "FaceBytes.h"
#include "FreshProcess.h"
#include "PairedRatio.h"
#include "formats/FontFileView.h"
#include "geometry/OutlineArena.h"
#include "model/KivrelDoc.h"
#include "platform/AppFolders.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <malloc.h>

#include <chrono>
#include <memory>

namespace {

const char* const kNoto = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
constexpr int kJapaneseFace = 0;

std::unique_ptr<CKivrelDoc> OpenNoto()
{
    static QTemporaryDir settings;
    AppFolders::setUserRootOverride(settings.path()); // never the user's settings
    auto doc = std::make_unique<CKivrelDoc>();
    doc->m_LoadContext.byAutomation = true; // the face is given: no face dialog
    doc->m_LoadContext.automationFace = kJapaneseFace;
    if (!doc->LoadFontFile(QString::fromUtf8(kNoto)))
        return nullptr;
    return doc;
}

// The heap given back to the system, as at the end of a process: the next
// document's outlines fault their pages in as a fresh process's would,
// instead of reusing the warm pages the last one freed.
void ReturnFreedHeap()
{
    malloc_trim(0);
}

size_t HeapBlocksInUse()
{
    return mallinfo2().uordblks + mallinfo2().hblkhd;
}

using LoadClock = std::chrono::steady_clock;

// Our load of every glyph into a freshly opened document; milliseconds,
// negative when the open fails. `heldBytes` gets the heap the document holds.
double TimeOurLoad(double& heldBytes, size_t& glyphs)
{
    const size_t before = HeapBlocksInUse();
    std::unique_ptr<CKivrelDoc> doc = OpenNoto();
    if (!doc)
        return -1;
    FontFileView file;
    const auto start = LoadClock::now();
    doc->LoadAllGlyphs(file);
    const double spent = std::chrono::duration<double, std::milli>(LoadClock::now() - start).count();
    glyphs = doc->m_CharData.size();
    benchmark::DoNotOptimize(doc->m_CharData[glyphs - 1].m_Outline.data());
    file.Close();
    // The heap's growth and every chunk of the arena: the last document's
    // outlines are all freed, so each chunk now holds this one's. (The chunk
    // a document was filling stays held after it is freed, and the next one
    // fills it on: taken as a difference it would count two megabytes less
    // every other time.)
    heldBytes = double(HeapBlocksInUse()) - double(before) + double(OutlineArena::BytesHeld());
    doc.reset();
    ReturnFreedHeap();
    return spent;
}

// FreeType's load of every glyph from a freshly opened face; milliseconds,
// negative when the face does not open.
double TimeFreeTypeLoad(FT_Library library)
{
    FT_Face face = nullptr;
    if (FT_New_Face(library, kNoto, kJapaneseFace, &face) != 0)
        return -1;
    const auto start = LoadClock::now();
    for (FT_Long glyph = 0; glyph < face->num_glyphs; ++glyph) {
        FT_Load_Glyph(face, FT_UInt(glyph), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING);
        benchmark::DoNotOptimize(face->glyph->outline.points);
    }
    const double spent = std::chrono::duration<double, std::milli>(LoadClock::now() - start).count();
    FT_Done_Face(face);
    return spent;
}

void BM_LoadEveryNotoGlyphBesideFreeType(benchmark::State& state)
{
    FT_Library library = nullptr;
    FT_Init_FreeType(&library);
    double heldBytes = 0;
    size_t glyphs = 0;
    std::vector<double> ours, theirs;
    for (auto _ : state) {
        const bool freeTypeFirst = PeerFirstInPair(ours.size());
        double theirTime = freeTypeFirst ? TimeFreeTypeLoad(library) : 0;
        const double ourTime = TimeOurLoad(heldBytes, glyphs);
        if (!freeTypeFirst)
            theirTime = TimeFreeTypeLoad(library);
        if (ourTime < 0 || theirTime < 0) {
            state.SkipWithError("NotoSansCJK-Regular.ttc did not open");
            break;
        }
        ours.push_back(ourTime);
        theirs.push_back(theirTime);
    }
    FT_Done_FreeType(library);
    const double faceBytes = FaceBytes(QString::fromUtf8(kNoto), kJapaneseFace);
    state.counters["ours_ms"] = PairedMedian(ours);
    state.counters["freetype_ms"] = PairedMedian(theirs);
    ReportPairedRatio(state, "ours_per_freetype", ours, theirs);
    state.counters["held_bytes"] = heldBytes;
    state.counters["face_bytes"] = faceBytes;
    state.counters["held_per_face"] = heldBytes / faceBytes;
    state.counters["glyphs"] = double(glyphs);
}
BENCHMARK(BM_LoadEveryNotoGlyphBesideFreeType)->Unit(benchmark::kMillisecond)->Iterations(9);

// The decoder alone, outside the document's load path: the charstrings
// straight from the mapped file into fresh records made beforehand.
void BM_DecodeEveryNotoGlyphIntoFreshRecords(benchmark::State& state)
{
    std::unique_ptr<CKivrelDoc> doc = OpenNoto();
    FontFileView file;
    if (!doc || !file.Open(QString::fromUtf8(kNoto))) {
        state.SkipWithError("NotoSansCJK-Regular.ttc did not open");
        return;
    }
    const size_t glyphs = doc->m_CharData.size();
    for (auto _ : state) {
        state.PauseTiming();
        auto records = std::make_unique<CCharData[]>(glyphs);
        state.ResumeTiming();
        for (size_t glyph = 0; glyph < glyphs; ++glyph)
            doc->ReadCharString(file.Reader(), uint16_t(glyph), records[glyph]);
        state.PauseTiming();
        benchmark::DoNotOptimize(records[glyphs - 1].m_Outline.data());
        records.reset();
        ReturnFreedHeap();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(glyphs));
}
BENCHMARK(BM_DecodeEveryNotoGlyphIntoFreshRecords)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(5);

// The same in fresh processes, where the heap starts empty as a user's
// does: the document's load after the open beside FreeType's load of every
// glyph after its open, each program in turn.
void BM_LoadEveryNotoGlyphInFreshProcessBesideFreeType(benchmark::State& state)
{
    const QString font = QString::fromUtf8(kNoto);
    std::vector<double> ours, theirs, held;
    for (auto _ : state) {
        const bool freeTypeFirst = PeerFirstInPair(ours.size());
        const QString freeTypeProgram = QStringLiteral(KIVREL_BENCH_DIR "/freetype_first_open");
        const QStringList freeTypeArguments{font, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("all")};
        FreshProcessRun freetype;
        if (freeTypeFirst)
            freetype = RunFreshProcess(freeTypeProgram, freeTypeArguments);
        const FreshProcessRun kivrel = RunFreshProcess(QStringLiteral(KIVREL_BENCH_DIR "/kivrel_first_open"),
                                                       {font, QStringLiteral("0"), QStringLiteral("all")});
        if (!freeTypeFirst)
            freetype = RunFreshProcess(freeTypeProgram, freeTypeArguments);
        if (kivrel.fields.size() != 4 || freetype.fields.size() != 3) {
            state.SkipWithError("a load program failed");
            return;
        }
        ours.push_back(kivrel.fields[2].toDouble());
        held.push_back(kivrel.fields[3].toDouble());
        theirs.push_back(freetype.fields[2].toDouble());
    }
    const double faceBytes = FaceBytes(QString::fromUtf8(kNoto), kJapaneseFace);
    state.counters["ours_load_ms"] = Median(ours) / 1000;
    state.counters["freetype_load_ms"] = Median(theirs) / 1000;
    ReportPairedRatio(state, "ours_per_freetype", ours, theirs);
    state.counters["held_bytes"] = Median(held);
    state.counters["held_per_face"] = Median(held) / faceBytes;
}
BENCHMARK(BM_LoadEveryNotoGlyphInFreshProcessBesideFreeType)->Unit(benchmark::kMillisecond)->Iterations(9);

} // namespace
