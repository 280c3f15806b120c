// Building the CFF table of a 65,535-glyph CID-keyed font on save after one
// glyph changed: loading the CharStrings data, re-encoding the glyph, merging
// it in and writing the table with the source's subroutines and font DICTs.

#include "model/KivrelDoc.h"

#include <QFile>

#include <benchmark/benchmark.h>

namespace {

const char* const kNoto = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

struct NotoDocument {
    QByteArray file;
    CKivrelDoc doc;
    CffTable cff;
    bool ok = false;

    NotoDocument()
    {
        QFile input(kNoto);
        if (!input.open(QIODevice::ReadOnly))
            return;
        file = input.readAll();
        const ByteReader reader(file);
        doc.DetectSfntFileKind(reader);
        doc.ReadCollectionHeader(reader);
        doc.ReadOffsetTable(reader);
        doc.ReadTableDirectory(reader);
        doc.ReadHeadTable(reader);
        doc.ReadMaxpTable(reader);
        doc.ReadHheaTable(reader);
        doc.ReadHmtxTable(reader);
        doc.ReadOS2Table(reader);
        doc.ReadNameTable(reader);
        doc.ReadNameStrings();
        const sfnt_TableDirectoryEntry* entry = doc.FindTable(SfntTag::CFF);
        if (!entry || doc.ReadCFFTable(reader, entry->offset, entry->length) != 1)
            return;
        doc.AllocateGlyphRecords(doc.m_maxp.numGlyphs);
        doc.m_FontKind = 0;
        cff = doc.m_CFF;
        // The save writes the table last in the file; here it is written alone.
        doc.m_sfnt.entries[size_t(doc.TableIndex(SfntTag::CFF))].offset = 0;
        ok = doc.PrepareNamesForSave();
    }
};

void BM_BuildNotoCffAfterOneChange(benchmark::State& state)
{
    static NotoDocument noto;
    if (!noto.ok) {
        state.SkipWithError("Noto Sans CJK cannot be read");
        return;
    }
    CKivrelDoc& doc = noto.doc;
    const ByteReader reader(noto.file);
    const uint16_t glyph = 1200;
    QByteArray image;
    for (auto _ : state) {
        state.PauseTiming();
        doc.m_CFF = noto.cff;
        CCharData& record = doc.m_CharData[glyph];
        doc.ReadCharString(reader, glyph, record);
        for (CGlyphPoint& p : record.m_Outline)
            p.x = int16_t(p.x + 10);
        record.m_bModified = 1;
        state.ResumeTiming();

        doc.LoadCharStringsForSave(noto.file);
        doc.PrepareCFFForSave();
        doc.BuildCIDKeyedCFFBlocks(0);
        image.clear();
        doc.WriteCFFTable(image);
        benchmark::DoNotOptimize(image.data());
    }
    state.counters["table_bytes"] = double(image.size());
}
BENCHMARK(BM_BuildNotoCffAfterOneChange)->Unit(benchmark::kMillisecond);

} // namespace
