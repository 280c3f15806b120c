// The WOFF of the web-font export on the largest font it is likely to meet:
// the 16 MB Noto Sans CJK JP face, split from its collection into a valid
// font file of its own. Our converter (read the font, convert, write the .woff)
// runs beside sfnt2woff on the same file in the same run; the goal is to be
// no slower.

#include "exchange/WoffConverter.h"
#include "formats/ByteReader.h"
#include "formats/ByteWriter.h"
#include "formats/FontNumbers.h"
#include "formats/SfntDirectory.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

const char* const kNoto = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
constexpr int kJapaneseFace = 0;

// Sets head.checkSumAdjustment so that the whole file sums to the magic
// number: a file split from a collection carries the collection's value,
// which a converter would warn about and check the slow way.
void FixChecksumAdjustment(QByteArray& font, uint32_t headOffset)
{
    constexpr uint32_t kChecksumMagic = 0xB1B0AFBA;
    constexpr uint32_t kAdjustmentField = 8;
    auto* bytes = reinterpret_cast<uint8_t*>(font.data());
    std::fill_n(bytes + headOffset + kAdjustmentField, 4, uint8_t(0));
    const uint32_t adjustment = kChecksumMagic - CalcTableChecksum(bytes, uint32_t(font.size()));
    for (int i = 0; i < 4; ++i)
        bytes[headOffset + kAdjustmentField + uint32_t(i)] = uint8_t(adjustment >> (24 - 8 * i));
}

// The face as a valid font file of its own: its tables copied one after
// another, each 4-aligned, the directory pointing at the copies.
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
    uint32_t headOffset = 0;
    uint32_t offset = uint32_t(SfntDirectory::kOffsetTableSize + directory.numTables * SfntDirectory::kRecordSize);
    for (int i = 0; i < directory.numTables; ++i) {
        const sfnt_TableDirectoryEntry& entry = directory.entries[size_t(i)];
        if (entry.tag == MakeSfntTag("head"))
            headOffset = offset;
        header.u32(entry.tag);
        header.u32(entry.checkSum);
        header.u32(offset);
        header.u32(entry.length);
        tables += collectionBytes.mid(entry.offset, entry.length);
        tables.append((4 - entry.length % 4) % 4, '\0');
        offset = uint32_t(SfntDirectory::kOffsetTableSize + directory.numTables * SfntDirectory::kRecordSize)
            + uint32_t(tables.size());
    }
    QByteArray font = header.take() + tables;
    FixChecksumAdjustment(font, headOffset);
    return font;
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

// The converted file checked once, outside the timing: ots-sanitize accepts
// it and woff2sfnt gives back the input byte for byte.
void CheckOurWoff(benchmark::State& state, const QString& font, const QString& woff)
{
    QProcess ots;
    ots.start(QStringLiteral("ots-sanitize"), {woff, QStringLiteral("/dev/null")});
    state.counters["ots_accepts"] = ots.waitForFinished(300000) && ots.exitCode() == 0 ? 1 : 0;
    QProcess back;
    back.start(QStringLiteral("woff2sfnt"), {woff});
    QFile original(font);
    const bool same = back.waitForFinished(300000) && back.exitCode() == 0
        && original.open(QIODevice::ReadOnly) && back.readAllStandardOutput() == original.readAll();
    state.counters["woff2sfnt_gives_input"] = same ? 1 : 0;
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
    CheckOurWoff(state, path, path + QStringLiteral(".ours.woff"));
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
        // A warning means it took another path than on a valid font.
        if (!process.readAllStandardError().isEmpty()) {
            state.SkipWithError("sfnt2woff warned about the input");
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
