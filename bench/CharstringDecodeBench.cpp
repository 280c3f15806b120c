// Loading every glyph of a 65,535-glyph CID-keyed font (Noto Sans CJK JP)
// and of HaranoAji Mincho (23,060 Adobe-Japan1 glyphs, when installed) the
// way the editor does: a freshly opened document decodes each glyph into its
// own fresh record, as when every glyph is asked for. The yardstick is
// FreeType's unscaled load of the same glyphs from a freshly opened face, the
// two in turn, with the ratio taken per pair. The memory the document holds
// afterwards is reported against the face's own bytes. Loaded outlines are
// kept compact until first read: the time to expand all of them afterwards,
// what drawing every glyph then pays, and the memory held after it are
// reported too.

#include "BenchFonts.h"
#include "FaceBytes.h"
#include "FreshProcess.h"
#include "PairedRatio.h"
#include "formats/FontFileView.h"
#include "geometry/OutlineArena.h"
#include "model/KivrelDoc.h"
#include "platform/AppFolders.h"

#include <QFile>
#include <QFileInfo>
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

struct LoadedFont {
    const char* path;
    int face;
};
constexpr LoadedFont kNotoFace{kNoto, kJapaneseFace};

const LoadedFont& HaranoAjiFace()
{
    static const QByteArray path = QFile::encodeName(BenchHaranoAjiPath());
    static const LoadedFont face{path.constData(), 0};
    return face;
}

std::unique_ptr<CKivrelDoc> OpenFont(const LoadedFont& font)
{
    static QTemporaryDir settings;
    AppFolders::setUserRootOverride(settings.path()); // never the user's settings
    auto doc = std::make_unique<CKivrelDoc>();
    doc->m_LoadContext.byAutomation = true; // the face is given: no face dialog
    doc->m_LoadContext.automationFace = font.face;
    if (!doc->LoadFontFile(QString::fromUtf8(font.path)))
        return nullptr;
    return doc;
}

std::unique_ptr<CKivrelDoc> OpenNoto() { return OpenFont(kNotoFace); }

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

// What one load of every glyph leaves in the document.
struct LoadedGlyphs {
    double heldBytes = 0; // the heap the document holds, the arena's chunks included
    size_t glyphs = 0;
    size_t points = 0;
    double expandMs = 0;          // expanding every outline after the load
    double heldExpandedBytes = 0; // what the document holds after that
};

// Reads every outline of the document as drawing every glyph would, which
// expands each compact one; milliseconds.
double TimeExpandEveryOutline(CKivrelDoc& doc)
{
    const auto start = LoadClock::now();
    for (CCharData& record : doc.m_CharData)
        benchmark::DoNotOptimize(record.m_Outline.Expanded().data());
    return std::chrono::duration<double, std::milli>(LoadClock::now() - start).count();
}

// Our load of every glyph into a freshly opened document; milliseconds,
// negative when the open fails.
double TimeOurLoad(const LoadedFont& font, LoadedGlyphs& loaded)
{
    const size_t before = HeapBlocksInUse();
    std::unique_ptr<CKivrelDoc> doc = OpenFont(font);
    if (!doc)
        return -1;
    FontFileView file;
    const auto start = LoadClock::now();
    doc->LoadAllGlyphs(file);
    const double spent = std::chrono::duration<double, std::milli>(LoadClock::now() - start).count();
    const size_t glyphs = doc->m_CharData.size();
    loaded.glyphs = glyphs;
    loaded.points = 0;
    for (size_t glyph = 0; glyph < glyphs; ++glyph)
        loaded.points += doc->m_CharData[glyph].m_Outline.size();
    file.Close();
    // The heap's growth and every chunk of the arena: the last document's
    // outlines are all freed, so each chunk now holds this one's. (The chunk
    // a document was filling stays held after it is freed, and the next one
    // fills it on: taken as a difference it would count two megabytes less
    // every other time.)
    loaded.heldBytes = double(HeapBlocksInUse()) - double(before) + double(OutlineArena::BytesHeld());
    loaded.expandMs = TimeExpandEveryOutline(*doc);
    loaded.heldExpandedBytes = double(HeapBlocksInUse()) - double(before) + double(OutlineArena::BytesHeld());
    doc.reset();
    ReturnFreedHeap();
    return spent;
}

// FreeType's load of every glyph from a freshly opened face; milliseconds,
// negative when the face does not open.
double TimeFreeTypeLoad(FT_Library library, const LoadedFont& font)
{
    FT_Face face = nullptr;
    if (FT_New_Face(library, font.path, font.face, &face) != 0)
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

void LoadEveryGlyphBesideFreeType(benchmark::State& state, const LoadedFont& font)
{
    if (!QFileInfo::exists(QString::fromUtf8(font.path))) {
        state.SkipWithError("the font is not installed");
        return;
    }
    FT_Library library = nullptr;
    FT_Init_FreeType(&library);
    LoadedGlyphs loaded;
    std::vector<double> ours, theirs, expands;
    for (auto _ : state) {
        const bool freeTypeFirst = PeerFirstInPair(ours.size());
        double theirTime = freeTypeFirst ? TimeFreeTypeLoad(library, font) : 0;
        const double ourTime = TimeOurLoad(font, loaded);
        if (!freeTypeFirst)
            theirTime = TimeFreeTypeLoad(library, font);
        if (ourTime < 0 || theirTime < 0) {
            state.SkipWithError("the font did not open");
            break;
        }
        ours.push_back(ourTime);
        theirs.push_back(theirTime);
        expands.push_back(loaded.expandMs);
    }
    FT_Done_FreeType(library);
    const double faceBytes = FaceBytes(QString::fromUtf8(font.path), font.face);
    state.counters["ours_ms"] = PairedMedian(ours);
    state.counters["freetype_ms"] = PairedMedian(theirs);
    ReportPairedRatio(state, "ours_per_freetype", ours, theirs);
    state.counters["held_bytes"] = loaded.heldBytes;
    state.counters["face_bytes"] = faceBytes;
    state.counters["held_per_face"] = loaded.heldBytes / faceBytes;
    state.counters["glyphs"] = double(loaded.glyphs);
    state.counters["points"] = double(loaded.points);
    state.counters["held_per_point"] = loaded.points ? loaded.heldBytes / double(loaded.points) : 0;
    state.counters["expand_all_ms"] = PairedMedian(expands);
    state.counters["held_expanded_per_face"] = loaded.heldExpandedBytes / faceBytes;
}

void BM_LoadEveryNotoGlyphBesideFreeType(benchmark::State& state) { LoadEveryGlyphBesideFreeType(state, kNotoFace); }
BENCHMARK(BM_LoadEveryNotoGlyphBesideFreeType)->Unit(benchmark::kMillisecond)->Iterations(9);

void BM_LoadEveryHaranoAjiGlyphBesideFreeType(benchmark::State& state)
{
    LoadEveryGlyphBesideFreeType(state, HaranoAjiFace());
}
BENCHMARK(BM_LoadEveryHaranoAjiGlyphBesideFreeType)->Unit(benchmark::kMillisecond)->Iterations(9);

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
