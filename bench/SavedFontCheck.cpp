/*
 * Reads a source font and its saved copy back from disk and tells in words the first difference
 * found, an empty string meaning none. Unedited glyphs are compared as raw CFF charstring bytes,
 * edited ones as decoded outlines, since a redrawn glyph may be encoded differently and still have
 * the right shape. Both checks open the files afresh, so the save must be finished before either
 * runs.
 */
#include "SavedFontCheck.h"

#include "common/FreeTypeOutline.h"
#include "formats/ByteReader.h"
#include "formats/CffReader.h"
#include "formats/SfntDirectory.h"

#include <QFile>

#include <algorithm>
#include <optional>

namespace {

// A font file's bytes with its CFF table read, charstring offsets and all.
struct SavedCheckFont {
    QByteArray bytes;
    // Charstring ranges taken from this table are cut out of `bytes`, so the two must come from
    // the same file.
    CffTable cff;

    // The offsets hold one entry more than there are glyphs, the last marking the end: 4 offsets
    // bound 3 glyphs.
    size_t GlyphCount() const { return cff.charStringOffsets.empty() ? 0 : cff.charStringOffsets.size() - 1; }
    QByteArray CharString(size_t glyph) const
    {
        uint64_t start = 0, length = 0;
        if (!CffCharStringRange(cff, ByteReader(bytes), glyph, start, length))
            return {};
        return bytes.mid(qsizetype(start), qsizetype(length));
    }
};

std::optional<SavedCheckFont> ReadSavedCheckFont(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    SavedCheckFont font{file.readAll(), {}};
    // A truncated or malformed file makes the reader throw; that ends as nullopt, like a file that
    // does not open or has no CFF table.
    try {
        const ByteReader reader(font.bytes);
        SfntDirectory directory;
        ReadSfntOffsetTable(reader, 0, directory);
        ReadSfntTableDirectory(reader, 0, directory);
        const sfnt_TableDirectoryEntry* table = FindSfntTable(directory, SfntTag::CFF);
        if (!table || !ReadCffTable(reader, table->offset, table->length, font.cff))
            return std::nullopt;
    } catch (const ByteReadError&) {
        return std::nullopt;
    }
    return font;
}

std::string GlyphWords(size_t glyph) { return "glyph " + std::to_string(glyph); }

} // namespace

std::string KeptCharStringDifference(const QString& source, const QString& saved, const std::vector<int>& moved)
{
    const std::optional<SavedCheckFont> before = ReadSavedCheckFont(source);
    const std::optional<SavedCheckFont> after = ReadSavedCheckFont(saved);
    if (!before || !after)
        return "a CFF table could not be read back";
    // Equal counts let the loop below use one index for both fonts.
    if (before->GlyphCount() != after->GlyphCount())
        return "the saved font holds " + std::to_string(after->GlyphCount()) + " glyphs, not "
            + std::to_string(before->GlyphCount());
    for (size_t glyph = 0; glyph < before->GlyphCount(); ++glyph) {
        if (std::find(moved.begin(), moved.end(), int(glyph)) != moved.end())
            continue;
        if (before->CharString(glyph) != after->CharString(glyph))
            return GlyphWords(glyph) + " changed its charstring";
    }
    return {};
}

std::string MovedGlyphDifference(const QString& source, const QString& saved, int glyph, int dx)
{
    const auto before = FreeTypeOutlineFace::FromFile(source).ClosedOutline(glyph);
    const auto after = FreeTypeOutlineFace::FromFile(saved).ClosedOutline(glyph);
    if (!before || !after)
        return GlyphWords(size_t(glyph)) + " could not be read back";
    if (before->size() != after->size())
        return GlyphWords(size_t(glyph)) + " has " + std::to_string(after->size()) + " points, not "
            + std::to_string(before->size());
    // Points are matched by position, so their order must survive the save: with `dx` 10, (100,
    // 50) must come back as (110, 50), still on or off the curve as before.
    for (size_t i = 0; i < before->size(); ++i) {
        const CGlyphPoint& was = (*before)[i];
        const CGlyphPoint& is = (*after)[i];
        if (is.x != was.x + dx || is.y != was.y || is.IsOnCurve() != was.IsOnCurve())
            return GlyphWords(size_t(glyph)) + " point " + std::to_string(i) + " is not moved by "
                + std::to_string(dx);
    }
    return {};
}
