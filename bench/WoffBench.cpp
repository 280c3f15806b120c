// The WOFF of the web-font export on the largest fonts it is likely to meet:
// the 16 MB Noto Sans CJK JP face, split from its collection into a valid
// font file of its own, and HaranoAji Mincho (23,060 glyphs, when installed).
// Our converter (read the font, convert, write the .woff) runs beside
// sfnt2woff on the same file, the two in turn each iteration; the ratio is
// taken per pair, and the sizes of the two outputs are compared.

#include "PairedRatio.h"
#include "exchange/WoffConverter.h"
#include "formats/ByteReader.h"
#include "formats/ByteWriter.h"
#include "formats/FontNumbers.h"
#include "formats/SfntDirectory.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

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

using WoffClock = std::chrono::steady_clock;

// Our whole job: read the font, convert, write the .woff; milliseconds,
// negative when it fails.
double TimeOurWoff(const QString& font, const QString& woffPath, qint64& bytes)
{
    const auto start = WoffClock::now();
    QFile in(font);
    in.open(QIODevice::ReadOnly);
    QByteArray woff;
    if (!ConvertToWOFF(in.readAll(), woff))
        return -1;
    QFile out(woffPath);
    out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    out.write(woff);
    out.close();
    bytes = woff.size();
    return std::chrono::duration<double, std::milli>(WoffClock::now() - start).count();
}

// sfnt2woff's run to its exit; milliseconds, negative when it fails or warns
// (a warning means it took another path than on a valid font).
double TimeSfnt2Woff(const QString& font)
{
    const auto start = WoffClock::now();
    QProcess process;
    process.start(QStringLiteral("sfnt2woff"), {font});
    if (!process.waitForFinished(300000) || process.exitCode() != 0 || !process.readAllStandardError().isEmpty())
        return -1;
    return std::chrono::duration<double, std::milli>(WoffClock::now() - start).count();
}

void WoffBesideSfnt2Woff(benchmark::State& state, const QString& font)
{
    if (font.isEmpty()) {
        state.SkipWithError("the font is not installed");
        return;
    }
    const QString ourWoff = font + QStringLiteral(".ours.woff");
    QString theirWoff = font;
    theirWoff.replace(QStringLiteral(".otf"), QStringLiteral(".woff"));
    std::vector<double> ours, theirs;
    qint64 ourBytes = 0;
    for (auto _ : state) {
        const bool peerFirst = PeerFirstInPair(ours.size());
        double theirTime = peerFirst ? TimeSfnt2Woff(font) : 0;
        const double ourTime = TimeOurWoff(font, ourWoff, ourBytes);
        if (!peerFirst)
            theirTime = TimeSfnt2Woff(font);
        if (ourTime < 0 || theirTime < 0) {
            state.SkipWithError(ourTime < 0 ? "our conversion failed" : "sfnt2woff failed or warned");
            return;
        }
        ours.push_back(ourTime);
        theirs.push_back(theirTime);
    }
    const double theirBytes = double(QFileInfo(theirWoff).size());
    state.counters["ours_ms"] = PairedMedian(ours);
    state.counters["sfnt2woff_ms"] = PairedMedian(theirs);
    ReportPairedRatio(state, "ours_per_sfnt2woff", ours, theirs);
    state.counters["ours_bytes"] = double(ourBytes);
    state.counters["sfnt2woff_bytes"] = theirBytes;
    state.counters["bytes_per_sfnt2woff"] = theirBytes > 0 ? double(ourBytes) / theirBytes : 0;
    CheckOurWoff(state, font, ourWoff);
}

void BM_WoffNotoBesideSfnt2Woff(benchmark::State& state) { WoffBesideSfnt2Woff(state, SplitFontPath()); }
BENCHMARK(BM_WoffNotoBesideSfnt2Woff)->Unit(benchmark::kMillisecond)->Iterations(9);

void BM_WoffHaranoAjiBesideSfnt2Woff(benchmark::State& state) { WoffBesideSfnt2Woff(state, HaranoAjiPath()); }
BENCHMARK(BM_WoffHaranoAjiBesideSfnt2Woff)->Unit(benchmark::kMillisecond)->Iterations(9);

} // namespace
