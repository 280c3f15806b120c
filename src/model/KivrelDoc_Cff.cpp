// Reading the CFF table and decoding glyph charstrings for the font document.

#include "formats/CffGlyphBoxes.h"
#include "formats/CffReader.h"
#include "formats/FontFileView.h"
#include "formats/Type2Charstring.h"
#include "geometry/OutlineArena.h"
#include "model/CharDataBounds.h"
#include "model/KivrelDoc.h"
#include "platform/MessageService.h"

int CKivrelDoc::ReadCFFTable(const ByteReader& file, uint64_t offset, uint64_t length)
{
    try {
        return ReadCffTable(file, offset, length, m_CFF) ? 1 : 0;
    } catch (const ByteReadError&) {
        KvMessageBox(QStringLiteral("リードエラーが発生しました"));
        return 0;
    }
}

int CKivrelDoc::GetFDIndex(uint16_t glyph) const { return CffFDIndex(m_CFF.fdSelect, glyph); }

namespace {

// The local subroutines a glyph's charstring calls: its font DICT's (through
// the DICT it shares them with), or the Top DICT's in a name-keyed font;
// null for a glyph whose FD lies beyond the font DICTs.
CFF_Subr* GlyphLocalSubrs(CffTable& cff, int fd)
{
    return const_cast<CFF_Subr*>(CffGlyphLocalSubrs(cff, fd));
}

} // namespace

bool CKivrelDoc::ReadGlyphSubrs(const ByteReader& file, uint16_t glyph)
{
    CFF_Subr* subrs = GlyphLocalSubrs(m_CFF, GetFDIndex(glyph));
    if (!subrs || !subrs->Deferred())
        return true;
    try {
        ReadDeferredSubrs(file, *subrs);
        return true;
    } catch (const ByteReadError&) {
        return false;
    }
}

bool CKivrelDoc::TakeDeferredSubrs(CffTable& base)
{
    for (size_t fd = 0; fd < m_CFF.fdArray.size(); ++fd) {
        CFF_Subr& subrs = m_CFF.fdArray[fd].subrs;
        if (!subrs.Deferred())
            continue;
        if (fd >= base.fdArray.size() || base.fdArray[fd].subrs.Count() != subrs.Count())
            return false;
        subrs = std::move(base.fdArray[fd].subrs);
    }
    return true;
}

void CKivrelDoc::DecodeCffOperands(CffOperandRun run, std::vector<int32_t>& values, bool noteReal)
{
    if (::DecodeCffOperands(run, values) && noteReal)
        m_bCffRealOperand = true;
}

int CKivrelDoc::ReadCharString(const ByteReader& file, uint16_t glyph, CCharData& record)
{
    uint64_t start = 0, length = 0;
    if (!GetCharStringRange(glyph, start, length))
        return 0;
    std::span<const uint8_t> bytes;
    try {
        bytes = file.sub(start, length).data();
    } catch (const ByteReadError&) {
        record.m_Outline.clear();
        ::CalcCharDataBounds(record);
        return 0;
    }
    if (!ReadGlyphSubrs(file, glyph)) {
        record.m_Outline.clear();
        ::CalcCharDataBounds(record);
        return 0;
    }
    return DecodeCharString(bytes, glyph, record);
}

bool CKivrelDoc::ReadCharStringBox(const ByteReader& file, uint16_t glyph, OutlinePointBox& box)
{
    box = {};
    uint64_t start = 0, length = 0;
    if (!GetCharStringRange(glyph, start, length) || !ReadGlyphSubrs(file, glyph))
        return false;
    try {
        const Type2Subroutines subrs{&m_CFF.globalSubrs, GlyphLocalSubrs(m_CFF, GetFDIndex(glyph))};
        return Type2CharstringBounds(file.sub(start, length).data(), subrs, m_bCffRealOperand, box)
            == Type2DecodeResult::Ok;
    } catch (const ByteReadError&) {
        return false;
    }
}

bool CKivrelDoc::GetCharStringRange(uint16_t glyph, uint64_t& start, uint64_t& length) const
{
    const std::vector<uint32_t>& offsets = m_CFF.charStringOffsets;
    if (offsets.empty() || glyph >= offsets.size() - 1)
        return false;
    // The reader checked that the offsets start at 1 and ascend.
    start = m_CFF.charStringDataStart + offsets[glyph] - 1;
    length = offsets[glyph + 1] - offsets[glyph];
    return true;
}

int CKivrelDoc::DecodeCharString(std::span<const uint8_t> bytes, uint16_t glyph, CCharData& record)
{
    const CFF_Subr* local = GlyphLocalSubrs(m_CFF, GetFDIndex(glyph));
    if (local && local->Deferred()) {
        // Bytes handed in without their file: the subroutines come from the
        // document's own font file, where the open left them.
        FontFileView file;
        if (file.Open(GetPathName()))
            ReadGlyphSubrs(file.Reader(), glyph);
    }
    const Type2Subroutines subrs{&m_CFF.globalSubrs, local};
    // The points are decoded into storage that is kept from glyph to glyph
    // and grows only to the largest glyph; the record then gets one block of
    // the exact size instead of a list grown point by point, which for a
    // whole font is most of the time and far more memory than the points.
    thread_local std::vector<CGlyphPoint> decoded;
    Type2DecodeResult result = Type2DecodeResult::Malformed;
    try {
        result = DecodeType2Charstring(bytes, subrs, m_bCffRealOperand, decoded);
    } catch (const ByteReadError&) {
    }
    // A glyph that cannot be decoded shows empty rather than half drawn.
    if (result != Type2DecodeResult::Ok)
        decoded.clear();
    {
        // Outlines read from the file live as long as the document, most
        // of them never edited: their blocks are carved from the arena.
        const OutlineArena::BulkScope fromArena;
        record.m_Outline = std::vector<CGlyphPoint>(decoded.begin(), decoded.end());
    }
    ::CalcCharDataBounds(record);
    return result == Type2DecodeResult::Ok ? 1 : 0;
}
