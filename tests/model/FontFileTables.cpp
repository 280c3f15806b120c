/*
 * Finds sfnt tables by walking the table directory of one face, and runs Python scripts in a child
 * process. LoadFontFile reads the whole file and settles faceOffset; entry starts there, and
 * table, has and numGlyphs all go through it. OpenCmap passes the results on to a document.
 */
#include "model/FontFileTables.h"

#include "formats/ByteReader.h"
#include "model/KivrelDoc.h"

#include <QFile>
#include <QProcess>

#include <cstring>

std::optional<std::pair<uint32_t, uint32_t>> FontFileTables::entry(const char* tag) const
{
    ByteReader directory = ByteReader(file).from(faceOffset);
    directory.u32();
    const uint16_t numTables = directory.u16();
    // searchRange, entrySelector and rangeShift, two bytes each, are not needed for a linear
    // search.
    directory.skip(6);
    for (uint16_t i = 0; i < numTables; ++i) {
        const auto name = directory.bytes(4);
        directory.u32();
        const uint32_t offset = directory.u32();
        const uint32_t length = directory.u32();
        // Four bytes are compared, so a short tag needs its padding space, as in "CFF ". The
        // offset returned counts from the start of the file, even in a collection.
        if (std::memcmp(name.data(), tag, 4) == 0)
            return std::make_pair(offset, length);
    }
    return std::nullopt;
}

QByteArray FontFileTables::table(const char* tag) const
{
    const auto found = entry(tag);
    if (!found)
        return {};
    // Called for its bounds check, since mid would silently shorten a table that runs past the
    // end.
    ByteReader(file).sub(found->first, found->second);
    return file.mid(found->first, found->second);
}

bool FontFileTables::has(const char* tag) const
{
    return entry(tag).has_value();
}

uint16_t FontFileTables::numGlyphs() const
{
    const QByteArray maxp = table("maxp");
    return ByteReader(maxp).u16At(4);
}

std::optional<FontFileTables> LoadFontFile(const QString& path, int face)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    FontFileTables font;
    font.file = file.readAll();
    ByteReader reader(font.file);
    if (reader.u32At(0) == 0x74746366) { // 'ttcf'
        // The face offsets follow 12 header bytes, so face 1 is read at 16.
        font.faceOffset = reader.u32At(12 + 4 * static_cast<size_t>(face));
    }
    return font;
}

std::optional<QByteArray> RunFontTools(const QString& script, const QStringList& arguments)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + arguments);
    if (!python.waitForFinished(120000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
        return std::nullopt;
    return python.readAllStandardOutput();
}

void OpenCmap(CKivrelDoc& doc, const FontFileTables& font)
{
    doc.m_FontFacts.numGlyphs = font.numGlyphs();
    doc.m_FontFacts.hasGlyf = font.has("glyf");
    doc.m_FontFacts.hasVorg = font.has("VORG");
    doc.m_FontFacts.hasGsub = font.has("GSUB");
    doc.m_FontFacts.hasGpos = font.has("GPOS");
    doc.ReadCmapTable(font.table("cmap"));
    doc.DetectCmapCodeKind();
    doc.CheckCmap4SegmentOrder();
    doc.UpdateCmapCodeRange();
}
