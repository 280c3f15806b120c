// Glyph outlines are decoded from the font file the first time a view, a
// table cell, a command or the save asks for them; a loaded glyph is never
// read again, so an edited outline is never overwritten.

#include "formats/InstalledFontIvs.h"
#include "geometry/OutlineArena.h"
#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"
#include "platform/FileErrors.h"

#include <algorithm>

namespace {

constexpr uint32_t kGlyphLimit = 0xFFFF;
// Charstrings this short draw nothing: at most a width and endchar.
constexpr uint32_t kLongestEmptyCharstring = 5;

bool OpenQuietly(const CKivrelDoc& doc, FontFileView& file)
{
    return file.IsOpen() || doc.OpenFontFile(file);
}

// Decodes a glyph that is not loaded yet and marks it loaded whatever the
// result, so that a damaged charstring is not read again on every repaint;
// the record's own mark tells it from a glyph that draws nothing.
void LoadIfNeeded(CKivrelDoc& doc, const FontFileView& file, uint32_t glyph)
{
    if (glyph >= doc.m_CharData.size())
        return;
    CCharData& record = doc.m_CharData[glyph];
    if (record.m_bOutlineLoaded)
        return;
    doc.ReadCharString(file.Reader(), uint16_t(glyph), record);
    record.m_bOutlineLoaded = 1;
}

} // namespace

bool CKivrelDoc::LoadGlyph(uint16_t glyph, FontFileView* file)
{
    const GlyphLoad load = LoadGlyphUntold(glyph, file);
    if (load == GlyphLoad::Undecodable)
        TellUndecodableGlyph(glyph);
    return load == GlyphLoad::Loaded;
}

CKivrelDoc::GlyphLoad CKivrelDoc::LoadGlyphUntold(uint16_t glyph, FontFileView* file)
{
    if (glyph >= m_CharData.size())
        return GlyphLoad::Failed;
    CCharData& record = m_CharData[glyph];
    if (record.HoldsUndecodedCharString())
        return GlyphLoad::Undecodable;
    if (record.m_bOutlineLoaded)
        return GlyphLoad::Loaded;
    FontFileView local;
    FontFileView& view = file ? *file : local;
    FileException error(FileException::genericException, GetPathName());
    if (!view.IsOpen() && !OpenFontFile(view, &error)) {
        ShowFontFileUnreadable(error);
        return GlyphLoad::Failed;
    }
    const bool decoded = ReadCharString(view.Reader(), glyph, record);
    // Loaded either way: a charstring that cannot be decoded is not decoded
    // again, and its mark has the glyph named on every request.
    record.m_bOutlineLoaded = 1;
    return decoded ? GlyphLoad::Loaded : GlyphLoad::Undecodable;
}

void CKivrelDoc::LoadGlyphRange(FontFileView& file, uint32_t first, uint32_t count)
{
    if (!OpenQuietly(*this, file))
        return;
    const uint64_t end = std::min<uint64_t>({uint64_t(first) + count, kGlyphLimit, m_CharData.size()});
    for (uint64_t glyph = first; glyph < end; ++glyph)
        LoadIfNeeded(*this, file, uint32_t(glyph));
    OutlineArena::TrimFilling();
}

void CKivrelDoc::LoadCodeRange(FontFileView& file, int codeKind, uint32_t first, uint32_t count, int vertical)
{
    if (!OpenQuietly(*this, file))
        return;
    const uint64_t cap = codeKind == CodeKind::Unicode ? m_cmapLastCode : kGlyphLimit;
    const uint64_t last = std::min<uint64_t>(uint64_t(first) + count, cap);
    std::vector<CIVSVariationSelectorInfo> selectors;
    for (uint64_t code = first; code <= last; ++code) {
        const uint16_t glyph = GetGlyphIndex(uint32_t(code), 0, codeKind, vertical);
        if (glyph != kNoGlyph)
            LoadIfNeeded(*this, file, glyph);
        const uint32_t unicode = ConvertCodeToUnicode(uint32_t(code), codeKind, m_FontKind);
        if (!GetIVSSelectors(unicode, selectors))
            continue;
        for (const CIVSVariationSelectorInfo& variant : selectors)
            LoadIfNeeded(*this, file, GetIVSGlyph(unicode, variant.selector));
    }
    OutlineArena::TrimFilling();
}

void CKivrelDoc::LoadAllGlyphs(FontFileView& file)
{
    LoadGlyphRange(file, 0, uint32_t(m_CharData.size()));
}

bool CKivrelDoc::GlyphHasOutline(uint16_t glyph, FontFileView& file)
{
    if (glyph >= CffCharStringCount(m_CFF))
        return false;
    // Offsets the open left in the file are read there; without the file
    // the charstring's length is not known.
    const bool offsetsHeld = !m_CFF.charStringOffsets.empty();
    uint64_t start = 0, length = 0;
    const bool located = (offsetsHeld || OpenQuietly(*this, file))
        && GetCharStringRange(offsetsHeld ? ByteReader() : file.Reader(), glyph, start, length);
    if (located && length > kLongestEmptyCharstring)
        return true;
    if (m_bEditable)
        return false;
    if (glyph >= m_CharData.size())
        return false;
    if (!m_CharData[glyph].m_bOutlineLoaded) {
        if (!file.IsOpen() && GetPathName().isEmpty())
            return true;
        if (!OpenQuietly(*this, file))
            return false;
        LoadGlyphRange(file, glyph, 1);
    }
    return !m_CharData[glyph].m_Outline.empty();
}
