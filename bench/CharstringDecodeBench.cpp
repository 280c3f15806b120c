// Decoding every glyph of a 65,535-glyph CID-keyed font, beside FreeType's
// unscaled load of the same glyphs as the yardstick.

#include "model/KivrelDoc.h"

#include <QFile>

#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

namespace {

const char* const kNoto = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

struct NotoFace {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    QByteArray file;
    QByteArray cff;

    NotoFace()
    {
        QFile input(kNoto);
        if (!input.open(QIODevice::ReadOnly))
            return;
        file = input.readAll();
        FT_Init_FreeType(&library);
        const auto* data = reinterpret_cast<const FT_Byte*>(file.constData());
        if (FT_New_Memory_Face(library, data, file.size(), 0, &face) != 0) {
            face = nullptr;
            return;
        }
        FT_ULong length = 0;
        const FT_ULong tag = FT_MAKE_TAG('C', 'F', 'F', ' ');
        if (FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) == 0) {
            cff.resize(static_cast<qsizetype>(length));
            FT_Load_Sfnt_Table(face, tag, 0, reinterpret_cast<FT_Byte*>(cff.data()), &length);
        }
    }
    ~NotoFace()
    {
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }
};

NotoFace& Noto()
{
    static NotoFace noto;
    return noto;
}

void BM_DecodeEveryNotoGlyph(benchmark::State& state)
{
    NotoFace& noto = Noto();
    if (noto.cff.isEmpty()) {
        state.SkipWithError("NotoSansCJK-Regular.ttc not readable");
        return;
    }
    // The table's bytes stand for the file: its charstrings lie inside it.
    const ByteReader table(noto.cff);
    CKivrelDoc doc;
    doc.ReadCFFTable(table, 0, table.size());
    const auto numGlyphs = static_cast<int>(doc.m_CFF.charStringOffsets.size()) - 1;
    CCharData record;
    for (auto _ : state) {
        for (int glyph = 0; glyph < numGlyphs; ++glyph) {
            doc.ReadCharString(table, static_cast<uint16_t>(glyph), record);
            benchmark::DoNotOptimize(record.m_Outline.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * numGlyphs);
}
BENCHMARK(BM_DecodeEveryNotoGlyph)->Unit(benchmark::kMillisecond);

void BM_FreeTypeLoadEveryNotoGlyph(benchmark::State& state)
{
    NotoFace& noto = Noto();
    if (!noto.face) {
        state.SkipWithError("NotoSansCJK-Regular.ttc not readable");
        return;
    }
    const auto numGlyphs = static_cast<int>(noto.face->num_glyphs);
    for (auto _ : state) {
        for (int glyph = 0; glyph < numGlyphs; ++glyph) {
            FT_Load_Glyph(noto.face, static_cast<FT_UInt>(glyph), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING);
            benchmark::DoNotOptimize(noto.face->glyph->outline.points);
        }
    }
    state.SetItemsProcessed(state.iterations() * numGlyphs);
}
BENCHMARK(BM_FreeTypeLoadEveryNotoGlyph)->Unit(benchmark::kMillisecond);

} // namespace
