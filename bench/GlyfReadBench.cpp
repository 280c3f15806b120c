// Reading every encoded glyph of IPAex Gothic from glyf, the way a batch copy
// reads its TrueType source one character at a time, beside FreeType's
// unscaled load of the same glyphs as the yardstick.

#include "PairedRatio.h"
#include "formats/CmapLookup.h"
#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"

#include <QFile>

#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace {

const char* const kIpaex = "/usr/share/fonts/opentype/ipaexfont-gothic/ipaexg.ttf";

struct IpaexSource {
    QByteArray file;
    CKivrelDoc doc;
    // One code of every encoded glyph, with that glyph.
    std::vector<std::pair<uint32_t, uint16_t>> codes;

    IpaexSource()
    {
        QFile input(kIpaex);
        if (!input.open(QIODevice::ReadOnly) || !doc.ReadFontFile(file = input.readAll(), QString::fromLatin1(kIpaex)))
            return;
        std::vector<bool> seen(doc.m_maxp.numGlyphs);
        for (uint32_t code = 0; code <= 0xFFFF; ++code) {
            const uint16_t glyph = doc.GetGlyphIndex(code, 0, CodeKind::Unicode, 0);
            if (glyph != kNoGlyph && !seen[glyph]) {
                seen[glyph] = true;
                codes.emplace_back(code, glyph);
            }
        }
    }
};

IpaexSource& Ipaex()
{
    static IpaexSource source;
    return source;
}

// Our reading beside FreeType's, the two in turn each pair, taking turns at
// going first.
void BM_ReadGlyfEveryIpaexGlyphBesideFreeType(benchmark::State& state)
{
    IpaexSource& ipaex = Ipaex();
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    FT_Init_FreeType(&library);
    const auto* data = reinterpret_cast<const FT_Byte*>(ipaex.file.constData());
    if (ipaex.codes.empty() || FT_New_Memory_Face(library, data, ipaex.file.size(), 0, &face) != 0) {
        state.SkipWithError("ipaexg.ttf not readable");
        FT_Done_FreeType(library);
        return;
    }
    const ByteReader file(ipaex.file);
    std::vector<CGlyphPoint> outline;
    const auto readOurs = [&] {
        return MillisecondsOf([&] {
            for (const auto& [code, glyph] : ipaex.codes) {
                ipaex.doc.ReadGlyfGlyph(outline, code, 0, CodeKind::Unicode, 0, file);
                benchmark::DoNotOptimize(outline.data());
            }
        });
    };
    const auto loadFreeType = [&] {
        return MillisecondsOf([&] {
            for (const auto& entry : ipaex.codes) {
                FT_Load_Glyph(face, entry.second, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING);
                benchmark::DoNotOptimize(face->glyph->outline.points);
            }
        });
    };
    std::vector<double> ours, theirs;
    for (auto _ : state)
        RunTimedPair(ours, theirs, readOurs, loadFreeType);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    state.counters["glyphs"] = double(ipaex.codes.size());
    state.counters["ours_ms"] = PairedMedian(ours);
    state.counters["freetype_ms"] = PairedMedian(theirs);
    ReportPairedRatio(state, "ours_per_freetype", ours, theirs);
}
BENCHMARK(BM_ReadGlyfEveryIpaexGlyphBesideFreeType)->Unit(benchmark::kMillisecond)->Iterations(31);

} // namespace
