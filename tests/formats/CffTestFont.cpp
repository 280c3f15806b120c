/*
 * Loads a font and finds its CFF table by walking the sfnt directory, and separately reduces
 * outlines to a form that can be compared. The reduction drops points that add no visible segment,
 * so two outlines that differ only in such points compare equal.
 */
#include "formats/CffTestFont.h"

#include <QFile>

std::optional<CffTestFont> LoadCffTestFont(const QString& path, int face)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    CffTestFont font;
    font.bytes = file.readAll();
    ByteReader reader(font.bytes);
    uint32_t sfntOffset = 0;
    if (reader.u32At(0) == 0x74746366) { // 'ttcf'
        // The face offsets follow a 12-byte header, so face 1 is read at 16. For a plain font the
        // face number is ignored.
        sfntOffset = reader.u32At(12 + 4 * static_cast<size_t>(face));
    }
    ByteReader sfnt = reader.from(sfntOffset);
    sfnt.skip(4);
    const uint16_t numTables = sfnt.u16();
    sfnt.skip(6);
    for (uint16_t i = 0; i < numTables; ++i) {
        const uint32_t tag = sfnt.u32();
        sfnt.skip(4);
        const uint32_t offset = sfnt.u32();
        const uint32_t length = sfnt.u32();
        if (tag == 0x43464620) { // 'CFF '
            // Table offsets count from the start of the file, even inside a collection, so
            // sfntOffset is not added.
            font.cffOffset = offset;
            font.cffLength = length;
            return font;
        }
    }
    return std::nullopt;
}

std::vector<ComparedPoint> NormalisedOutline(const std::vector<CGlyphPoint>& outline)
{
    std::vector<ComparedPoint> result;
    size_t start = 0;
    for (size_t i = 0; i < outline.size(); ++i) {
        const CGlyphPoint& p = outline[i];
        if (p.flags & PointFlag::ContourStart)
            start = result.size();
        const bool zeroLengthLine = result.size() > start && p.IsOnCurve() && result.back().onCurve
            && result.back().x == p.x && result.back().y == p.y && !(p.flags & PointFlag::ContourStart);
        if (!zeroLengthLine)
            result.push_back({p.x, p.y, p.IsOnCurve(), false});
        if (!(p.flags & PointFlag::ContourEnd))
            continue;
        // Drops closing points that repeat the start, but keeps at least one point. The end mark
        // is set afterwards so that it lands on the point that survives.
        while (result.size() - start > 1 && result.back().onCurve && result.back().x == result[start].x
               && result.back().y == result[start].y)
            result.pop_back();
        result.back().contourEnd = true;
    }
    return result;
}
