/*
 * Gives the model tests their font paths, one fixed order of table reads and writes, and helpers
 * that run outside programs or edit a font on disk. Reading fills the document's table members,
 * and writing puts them back into an image the caller supplies, so a test reads first and passes
 * an image laid out like the font it read. The file helpers take paths alone and tell failure
 * through an assertion result.
 */
#include "model/SfntFixtures.h"

#include "common/CheckingLocale.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

const char kNotoCjk[] = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
const char kUrwRoman[] = "/usr/share/fonts/opentype/urw-base35/C059-Roman.otf";

const std::vector<SfntTag> kRewrittenTables = {SfntTag::head, SfntTag::hhea, SfntTag::vhea, SfntTag::maxp,
    SfntTag::hmtx, SfntTag::vmtx, SfntTag::VORG, SfntTag::OS2, SfntTag::post, SfntTag::name};

void ReadFontTables(CKivrelDoc& doc, const QByteArray& file, uint32_t face)
{
    const ByteReader reader(file);
    doc.DetectSfntFileKind(reader);
    // Each face of a collection has its own offset table, so the face is chosen before that table
    // is read. For a single font the face argument has no effect.
    if (doc.m_ttc.isCollection) {
        doc.ReadCollectionHeader(reader);
        doc.m_ttc.faceIndex = face;
    }
    doc.ReadOffsetTable(reader);
    doc.ReadTableDirectory(reader);
    doc.ReadHeadTable(reader);
    // hmtx holds no counts of its own: its layout follows from numGlyphs here and numberOfHMetrics
    // in hhea, so both come before it, as vhea comes before vmtx.
    doc.ReadMaxpTable(reader);
    doc.ReadHheaTable(reader);
    doc.ReadHmtxTable(reader);
    doc.ReadOS2Table(reader);
    doc.ReadNameTable(reader);
    doc.ReadPostTable(reader);
    doc.ReadVheaTable(reader);
    doc.ReadVmtxTable(reader);
    doc.ReadVORGTable(reader);
}

void WriteFontTables(const CKivrelDoc& doc, QByteArray& image)
{
    doc.WriteNameTable(image);
    doc.WriteMaxpTable(image);
    doc.WriteHheaTable(image);
    doc.WriteVheaTable(image);
    doc.WriteHeadTable(image);
    doc.WriteHmtxTable(image);
    doc.WriteVmtxTable(image);
    doc.WriteOS2Table(image);
    doc.WriteVORGTable(image);
    doc.WritePostTable(image);
}

ProgramRun RunProgram(const QString& program, const QStringList& arguments, int timeoutMs)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    RunInCheckingLocale(process);
    process.start(program, arguments);
    const bool finished = process.waitForFinished(timeoutMs);
    // A crash, a timeout and a program that failed to start all give -1, which no caller can take
    // for exit code 0.
    return {finished && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll()).trimmed()};
}

::testing::AssertionResult MakeHeadChecksumStale(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return ::testing::AssertionFailure() << path.toStdString() << " cannot be opened";
    const QByteArray bytes = file.readAll();
    const ByteReader font(bytes);
    try {
        for (uint32_t i = 0; i < font.u16At(4); ++i) {
            // Table records follow the 12-byte header at 16 bytes each, so the third, i = 2,
            // starts at 44.
            const uint64_t record = 12 + uint64_t(i) * 16;
            if (font.u32At(record) != MakeSfntTag("head"))
                continue;
            // The low byte of head.modified.
            const qint64 at = qint64(font.u32At(record + 8)) + 35;
            // Flipping the lowest bit changes the byte whatever its value, and a second call would
            // restore it. The size is tested first, so the index stays inside the bytes read.
            if (at >= bytes.size() || !file.seek(at) || !file.putChar(char(bytes.at(at) ^ 1)))
                return ::testing::AssertionFailure() << "head of " << path.toStdString() << " cannot be written";
            return ::testing::AssertionSuccess();
        }
    } catch (const ByteReadError&) {
    }
    return ::testing::AssertionFailure() << path.toStdString() << " has no readable head";
}

::testing::AssertionResult Sanitizes(const QString& path)
{
    const ProgramRun run = RunProgram(QStringLiteral("/usr/bin/ots-sanitize"), {path});
    if (run.exitCode != 0)
        return ::testing::AssertionFailure() << run.output.toStdString();
    return ::testing::AssertionSuccess();
}
