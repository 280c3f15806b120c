// Reading the CFF table and decoding glyph charstrings for the font document.

#include "formats/CffGlyphBoxes.h"
#include "formats/CffReader.h"
#include "formats/FontFileView.h"
#include "formats/Type2Charstring.h"
#include "geometry/OutlineArena.h"
#include "model/CharDataBounds.h"
#include "model/KivrelDoc.h"
#include "model/TableReadError.h"
#include "platform/MessageService.h"

#include <algorithm>

int CKivrelDoc::ReadCFFTable(const ByteReader& file, uint64_t offset, uint64_t length)
{
    try {
        return ReadCffTable(file, offset, length, m_CFF) ? 1 : 0;
    } catch (const ByteReadError&) {
        ShowTableReadError("CFF");
        return 0;
    }
}

int CKivrelDoc::GetFDIndex(uint16_t glyph) const { return CffFDIndex(m_CFF.fdSelect, glyph); }

namespace {

// The local subroutines a glyph's charstring calls (null where it has none to
// call), read where they lie in `file` when the open left them there. Throws
// ByteReadError when they cannot be read there.
Type2SubrIndex GlyphLocalSubrs(const CffTable& cff, int fd, const ByteReader& file)
{
    const CFF_Subr* subrs = CffGlyphLocalSubrs(cff, fd);
    if (subrs && subrs->Deferred())
        return ViewDeferredSubrs(file, *subrs);
    return subrs;
}

bool AnyDeferredSubrs(const CffTable& cff)
{
    return std::any_of(cff.fdArray.begin(), cff.fdArray.end(), [](const CFF_FD& fd) { return fd.subrs.Deferred(); });
}

} // namespace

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
    // A glyph beyond the CharStrings has no charstring to read; one whose
    // bytes cannot be placed or read shows empty.
    if (glyph >= CffCharStringCount(m_CFF))
        return 0;
    uint64_t start = 0, length = 0;
    std::span<const uint8_t> bytes;
    bool placed = GetCharStringRange(file, glyph, start, length);
    try {
        if (placed)
            bytes = file.sub(start, length).data();
    } catch (const ByteReadError&) {
        placed = false;
    }
    if (!placed) {
        record.m_Outline.clear();
        ::CalcCharDataBounds(record);
        record.m_bUndecodable = 1;
        return 0;
    }
    const int decoded = DecodeCharString(bytes, glyph, record, &file);
    // Marked, so that the glyph is named whenever it is asked for and its
    // bytes are kept until something is drawn in its place.
    record.m_bUndecodable = decoded ? 0 : 1;
    if (!decoded)
        HoldUndecodedCharString(glyph, bytes);
    return decoded;
}

bool CKivrelDoc::ReadCharStringBox(const ByteReader& file, uint16_t glyph, OutlinePointBox& box)
{
    box = {};
    uint64_t start = 0, length = 0;
    if (!GetCharStringRange(file, glyph, start, length))
        return false;
    try {
        const Type2Subroutines subrs{&m_CFF.globalSubrs, GlyphLocalSubrs(m_CFF, GetFDIndex(glyph), file)};
        return Type2CharstringBounds(file.sub(start, length).data(), subrs, m_bCffRealOperand, box)
            == Type2DecodeResult::Ok;
    } catch (const ByteReadError&) {
        return false;
    }
}

bool CKivrelDoc::GetCharStringRange(const ByteReader& file, uint16_t glyph, uint64_t& start, uint64_t& length) const
{
    try {
        return CffCharStringRange(m_CFF, file, glyph, start, length);
    } catch (const ByteReadError&) {
        return false;
    }
}

int CKivrelDoc::DecodeCharString(std::span<const uint8_t> bytes, uint16_t glyph, CCharData& record,
                                 const ByteReader* file)
{
    // Bytes handed in without their file: subroutines left in the file are
    // read from the document's own font file, where the open left them.
    FontFileView opened;
    ByteReader openedBytes;
    if (!file && AnyDeferredSubrs(m_CFF) && OpenFontFile(opened)) {
        openedBytes = opened.Reader();
        file = &openedBytes;
    }
    // The points are decoded into storage that is kept from glyph to glyph
    // and grows only to the largest glyph; the record then gets one block of
    // the exact size instead of a list grown point by point, which for a
    // whole font is most of the time and far more memory than the points.
    thread_local std::vector<CGlyphPoint> decoded;
    Type2DecodeResult result = Type2DecodeResult::Malformed;
    try {
        const Type2Subroutines subrs{&m_CFF.globalSubrs,
                                     GlyphLocalSubrs(m_CFF, GetFDIndex(glyph), file ? *file : ByteReader())};
        result = DecodeType2Charstring(bytes, subrs, m_bCffRealOperand, decoded);
    } catch (const ByteReadError&) {
    }
    // A glyph that cannot be decoded shows empty rather than half drawn.
    if (result != Type2DecodeResult::Ok)
        decoded.clear();
    OutlinePointBox box;
    {
        // Outlines read from the file live as long as the document, most
        // of them never edited nor drawn: they are kept compact, in blocks
        // carved from the arena.
        const OutlineArena::BulkScope fromArena;
        record.m_Outline.AssignLoaded(decoded, box);
    }
    record.m_xMin = box.xMin;
    record.m_xMax = box.xMax;
    record.m_yMin = box.yMin;
    record.m_yMax = box.yMax;
    return result == Type2DecodeResult::Ok ? 1 : 0;
}
