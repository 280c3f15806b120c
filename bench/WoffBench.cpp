// The WOFF of the web-font export on the largest font it is likely to meet:
// the 16 MB Noto Sans CJK JP face, split from its collection into a font
// file of its own. Our converter (read the font, convert, write the .woff)
// runs beside sfnt2woff on the same file in the same run; the goal is to be
// no slower.

#include "exchange/WoffConverter.h"
#include "formats/ByteReader.h"
#include "formats/ByteWriter.h"
#include "formats/SfntDirectory.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

const char* const kNoto = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
constexpr int kJapaneseFace = 0;

// The face as a font file of its own: its tables copied one after another,
// each 4-aligned, the directory pointing at the copies.
QByteArray SplitFace(const QByteArray& collectionBytes, int face)
{
    const ByteReader file(collectionBytes);
    SfntCollection collection;
    ReadSfntCollectionHeader(file, collection);
    SfntDirectory directory;
    ReadSfntOffsetTable(file, collection.offsets.at(size_t(face)), directory);
    ReadSfntTableDirectory(file, collection.offsets.at(size_t(face)), directory);
    ByteWriter header;
    header.u32(directory.sfntVersion);
    for (uint16_t value : {directory.numTables, directory.searchRange, directory.entrySelector, directory.rangeShift})
        header.u16(value);
    QByteArray tables;
    uint32_t offset = uint32_t(SfntDirectory::kOffsetTableSize + directory.numTables * SfntDirectory::kRecordSize);
    for (int i = 0; i < directory.numTables; ++i) {
        const sfnt_TableDirectoryEntry& entry = directory.entries[size_t(i)];
        header.u32(entry.tag);
        header.u32(entry.checkSum);
        header.u32(offset);
        header.u32(entry.length);
        tables += collectionBytes.mid(entry.offset, entry.length);
        tables.append((4 - entry.length % 4) % 4, '\0');
        offset = uint32_t(SfntDirectory::kOffsetTableSize + directory.numTables * SfntDirectory::kRecordSize)
            + uint32_t(tables.size());
    }
    return header.take() + tables;
}

// The split face in a private folder, made once per run.
const QString& SplitFontPath()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        QFile source(QString::fromUtf8(kNoto));
        source.open(QIODevice::ReadOnly);
        const QString target = folder.filePath(QStringLiteral("NotoSansCJKjp-Regular.otf"));
        QFile out(target);
        out.open(QIODevice::WriteOnly);
        out.write(SplitFace(source.readAll(), kJapaneseFace));
        return target;
    }();
    return path;
}

void BM_WoffConverter(benchmark::State& state)
{
    const QString path = SplitFontPath();
    for (auto _ : state) {
        QFile in(path);
        in.open(QIODevice::ReadOnly);
        QByteArray woff;
        if (!ConvertToWOFF(in.readAll(), woff)) {
            state.SkipWithError("conversion failed");
            return;
        }
        QFile out(path + QStringLiteral(".ours.woff"));
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        out.write(woff);
        state.counters["woffBytes"] = double(woff.size());
    }
}

void BM_Sfnt2Woff(benchmark::State& state)
{
    const QString path = SplitFontPath();
    for (auto _ : state) {
        QProcess process;
        process.start(QStringLiteral("sfnt2woff"), {path});
        if (!process.waitForFinished(300000) || process.exitCode() != 0) {
            state.SkipWithError("sfnt2woff failed");
            return;
        }
    }
    QString woff = path;
    woff.replace(QStringLiteral(".otf"), QStringLiteral(".woff"));
    state.counters["woffBytes"] = double(QFile(woff).size());
}

BENCHMARK(BM_WoffConverter)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Sfnt2Woff)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
