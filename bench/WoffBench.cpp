// The WOFF of the web-font export on the largest fonts it is likely to meet:
// the 16 MB Noto Sans CJK JP face, split from its collection into a valid
// font file of its own, and HaranoAji Mincho (23,060 glyphs, when installed).
// Our converter runs as a program of its own (read the font, convert, write
// the .woff, as the export does) beside sfnt2woff on the same file, both as
// whole processes, the two in turn each iteration; the ratio is taken per
// pair, and the two outputs are decoded and compared table by table.

#include "FreshProcess.h"
#include "PairedRatio.h"
#include "exchange/WoffConverter.h"
#include "formats/ByteReader.h"
#include "formats/ByteWriter.h"
#include "formats/FontNumbers.h"
#include "formats/SfntDirectory.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>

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

const char* const kHaranoAji = "/usr/share/texlive/texmf-dist/fonts/opentype/public/haranoaji/HaranoAjiMincho-Regular.otf";

QTemporaryDir& WoffFolder()
{
    static QTemporaryDir folder;
    return folder;
}

// The split Noto face in a private folder, made once per run.
const QString& SplitFontPath()
{
    static const QString path = [] {
        QFile source(QString::fromUtf8(kNoto));
        source.open(QIODevice::ReadOnly);
        const QString target = WoffFolder().filePath(QStringLiteral("NotoSansCJKjp-Regular.otf"));
        QFile out(target);
        out.open(QIODevice::WriteOnly);
        out.write(SplitFace(source.readAll(), kJapaneseFace));
        return target;
    }();
    return path;
}

// HaranoAji copied into the private folder, where sfnt2woff may write its
// output beside it; empty when it is not installed.
QString HaranoAjiPath()
{
    const QString target = WoffFolder().filePath(QStringLiteral("HaranoAjiMincho-Regular.otf"));
    if (!QFileInfo::exists(target) && !QFile::copy(QString::fromUtf8(kHaranoAji), target))
        return {};
    return target;
}

// The tables of a font file by tag; empty when it is not one.
std::map<uint32_t, QByteArray> SfntTables(const QByteArray& font)
{
    std::map<uint32_t, QByteArray> tables;
    try {
        const ByteReader file(font);
        SfntDirectory directory;
        ReadSfntOffsetTable(file, 0, directory);
        ReadSfntTableDirectory(file, 0, directory);
        if (!SfntTablesWithinFile(directory, uint64_t(font.size())))
            return {};
        for (int i = 0; i < directory.numTables; ++i) {
            const sfnt_TableDirectoryEntry& entry = directory.entries[size_t(i)];
            tables[entry.tag] = font.mid(entry.offset, entry.length);
        }
    } catch (...) {
        return {};
    }
    return tables;
}

// The font a WOFF decodes to (woff2sfnt); empty when it does not decode.
QByteArray DecodedWoff(const QString& woff)
{
    QProcess back;
    back.start(QStringLiteral("woff2sfnt"), {woff});
    if (!back.waitForFinished(300000) || back.exitStatus() != QProcess::NormalExit || back.exitCode() != 0)
        return {};
    return back.readAllStandardOutput();
}

// The two outputs checked once, outside the timing: ots-sanitize accepts
// ours, ours decodes to the input byte for byte, and both decode to the same
// tables as the input's. False (with the reason) when either output lost or
// changed a table.
bool CheckBothWoffs(benchmark::State& state, const QString& font, const QString& ourWoff, const QString& theirWoff)
{
    QProcess ots;
    ots.start(QStringLiteral("ots-sanitize"), {ourWoff, QStringLiteral("/dev/null")});
    state.counters["ots_accepts"] = ots.waitForFinished(300000) && ots.exitCode() == 0 ? 1 : 0;
    QFile original(font);
    if (!original.open(QIODevice::ReadOnly)) {
        state.SkipWithError("the font could not be read back");
        return false;
    }
    const QByteArray input = original.readAll();
    const QByteArray ours = DecodedWoff(ourWoff);
    state.counters["woff2sfnt_gives_input"] = ours == input ? 1 : 0;
    const std::map<uint32_t, QByteArray> inputTables = SfntTables(input);
    if (inputTables.empty() || SfntTables(ours) != inputTables) {
        state.SkipWithError("our WOFF does not decode to the input's tables");
        return false;
    }
    if (SfntTables(DecodedWoff(theirWoff)) != inputTables) {
        state.SkipWithError("sfnt2woff's WOFF does not decode to the input's tables");
        return false;
    }
    state.counters["tables_alike"] = double(inputTables.size());
    return true;
}

// One side's run as a process to its exit: whole milliseconds and the
// processor time it spent; negative milliseconds when it failed or wrote to
// its error output (sfnt2woff warns when it takes another path than on a
// valid font).
struct WoffRun {
    double ms = -1;
    double processorMs = 0;
};

WoffRun RunWoffProgram(const QString& program, const QStringList& arguments)
{
    WoffRun run;
    QProcess process;
    const double processorBefore = ChildrenProcessorMs();
    const auto start = std::chrono::steady_clock::now();
    process.start(program, arguments);
    const bool finished = process.waitForFinished(300000);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0
        || !process.readAllStandardError().isEmpty())
        return run;
    run.ms = ms;
    run.processorMs = ChildrenProcessorMs() - processorBefore;
    return run;
}

// Both converters as whole processes, each reading the font and writing its
// .woff, in turn pair by pair; the ratio is taken per pair, in elapsed and in
// processor time, and the two outputs are decoded and compared.
void WoffBesideSfnt2Woff(benchmark::State& state, const QString& font)
{
    if (font.isEmpty()) {
        state.SkipWithError("the font is not installed");
        return;
    }
    const QString ourWoff = font + QStringLiteral(".ours.woff");
    QString theirWoff = font;
    theirWoff.replace(QStringLiteral(".otf"), QStringLiteral(".woff"));
    const QString ourProgram = QStringLiteral(KIVREL_BENCH_DIR "/kivrel_woff_once");
    std::vector<double> ours, theirs, oursProcessor, theirsProcessor;
    for (auto _ : state) {
        WoffRun ourRun, theirRun;
        const bool ran = RunTimedPair(
            ours, theirs,
            [&] {
                ourRun = RunWoffProgram(ourProgram, {font, ourWoff});
                return ourRun.ms;
            },
            [&] {
                theirRun = RunWoffProgram(QStringLiteral("sfnt2woff"), {font});
                return theirRun.ms;
            });
        if (!ran) {
            state.SkipWithError(ourRun.ms < 0 ? "our conversion failed" : "sfnt2woff failed or warned");
            return;
        }
        oursProcessor.push_back(ourRun.processorMs);
        theirsProcessor.push_back(theirRun.processorMs);
    }
    state.counters["ours_ms"] = PairedMedian(ours);
    state.counters["sfnt2woff_ms"] = PairedMedian(theirs);
    ReportPairedRatio(state, "ours_per_sfnt2woff_cpu", oursProcessor, theirsProcessor);
    ReportPairedRatio(state, "ours_per_sfnt2woff", ours, theirs);
    const double ourBytes = double(QFileInfo(ourWoff).size());
    const double theirBytes = double(QFileInfo(theirWoff).size());
    state.counters["ours_bytes"] = ourBytes;
    state.counters["sfnt2woff_bytes"] = theirBytes;
    state.counters["bytes_per_sfnt2woff"] = theirBytes > 0 ? ourBytes / theirBytes : 0;
    CheckBothWoffs(state, font, ourWoff, theirWoff);
}

void BM_WoffNotoBesideSfnt2Woff(benchmark::State& state) { WoffBesideSfnt2Woff(state, SplitFontPath()); }
BENCHMARK(BM_WoffNotoBesideSfnt2Woff)->Unit(benchmark::kMillisecond)->Iterations(15);

void BM_WoffHaranoAjiBesideSfnt2Woff(benchmark::State& state) { WoffBesideSfnt2Woff(state, HaranoAjiPath()); }
BENCHMARK(BM_WoffHaranoAjiBesideSfnt2Woff)->Unit(benchmark::kMillisecond)->Iterations(15);

} // namespace
