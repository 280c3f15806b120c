// The document's cmap: reading, the code-to-glyph lookup and the decisions
// taken from the cmap after a font is read.

#include "model/KivrelDoc.h"

#include "formats/CmapLookup.h"
#include "formats/CmapReader.h"
#include "formats/CmapWriter.h"
#include "formats/TableSource.h"
#include "platform/CodeConversion.h"

namespace {

// Converts a query to the code system of a subtable; false when a nonzero
// code has no such code (the lookup then finds nothing; code 0 is looked up).
template <typename Convert>
bool ConvertQuery(Convert convert, uint32_t code, int codeKind, int fontKind, uint32_t& converted)
{
    converted = convert(code, codeKind, fontKind);
    return converted != 0 || code == 0;
}

// The lookup as for a font of kind `fontKind`.
uint16_t LookupGlyph(const CKivrelDoc& doc, uint32_t code, uint32_t selector, int codeKind, int vertical,
                     int fontKind)
{
    const CmapTable& cmap = doc.m_cmap;
    if (doc.m_bType1Mode) {
        if (codeKind < 0 || codeKind > CodeKind::Jis || code >= doc.m_Type1CodeTable.size())
            return kNoGlyph;
        return doc.m_Type1CodeTable[code];
    }

    uint16_t glyph = kNoGlyph;
    uint32_t converted = 0;
    if (codeKind == CodeKind::Unicode && selector != 0) {
        glyph = doc.GetIVSGlyph(code, selector);
    } else if (cmap.slot12.present) {
        if (!ConvertQuery(ConvertCodeToUnicode, code, codeKind, fontKind, converted))
            return kNoGlyph;
        glyph = LookupFormat12(cmap.format12, converted);
    } else if (cmap.slot4.present) {
        const auto convert = cmap.SlotIs(cmap.slot4, 3, 2) ? ConvertCodeToSJIS : ConvertCodeToUnicode;
        if (!ConvertQuery(convert, code, codeKind, fontKind, converted))
            return kNoGlyph;
        glyph = LookupFormat4(cmap.format4, converted, cmap.segmentsAfterTerminator);
    } else if (cmap.slot2.present) {
        const bool shiftJis = cmap.SlotIs(cmap.slot2, 3, 2) || cmap.SlotIs(cmap.slot2, 1, 1);
        const auto convert = shiftJis ? ConvertCodeToSJIS : ConvertCodeToUnicode;
        if (!ConvertQuery(convert, code, codeKind, fontKind, converted))
            return kNoGlyph;
        glyph = LookupFormat2(cmap.format2, converted);
    }

    if (glyph >= doc.m_FontFacts.numGlyphs)
        return kNoGlyph;
    // A vertical lookup never falls back to the horizontal glyph.
    if (vertical == 0)
        return glyph;
    return doc.m_bTrueTypeSource ? doc.GetTrueTypeVerticalGlyph(glyph) : doc.GetVrt2Glyph(glyph);
}

} // namespace

void CKivrelDoc::ReadCmapTable(const QByteArray& cmapTable)
{
    if (cmapTable.isEmpty())
        return;
    // Read aside, so that a cmap that fails halfway leaves no half-filled slots.
    CmapTable read;
    ReadCmap(ByteReader(cmapTable), read);
    m_cmap = std::move(read);
}

void CKivrelDoc::ReadCmapTableLeavingGroups(const FontFileView& view)
{
    const ByteReader file = view.Reader();
    const sfnt_TableDirectoryEntry* entry = FindTable(SfntTag::cmap);
    if (!entry || entry->length == 0)
        return;
    const ByteReader table = file.sub(entry->offset, entry->length);
    CmapTable read;
    ReadCmap(table, read, CmapGroups::LeaveInTable);
    m_cmap = std::move(read);
    sfnt_cmap_Format12& f = m_cmap.format12;
    if (!m_cmap.slot12.present || f.numGroups == 0)
        return;
    const uint64_t groupBytes = uint64_t(f.numGroups) * 12;
    f.mappedGroups = table.sub(f.groupsOffset, groupBytes).data();
    // Read from the file the open read, which the document holds (and reads
    // them from once it is idle, see FinishOpenWhenIdle), so that the code
    // maps never depend on the file staying where it was.
    const TableSource source = view.TableReads(entry->offset, entry->length);
    f.groups.BuildWhenReadable([source, offset = f.groupsOffset, groupBytes](std::vector<sfnt_cmap_Format12_Group>& out) {
        const QByteArray bytes = source(offset, groupBytes);
        if (uint64_t(bytes.size()) != groupBytes)
            return false;
        DecodeFormat12Groups({reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())}, out);
        return true;
    });
}

QByteArray CKivrelDoc::WriteCmapTable() const
{
    return WriteCmap(m_cmap);
}

uint16_t CKivrelDoc::GetGlyphIndex(uint32_t code, uint32_t selector, int codeKind, int vertical) const
{
    return LookupGlyph(*this, code, selector, codeKind, vertical, m_FontKind);
}

uint16_t CKivrelDoc::GetIVSGlyph(uint32_t base, uint32_t selector) const
{
    std::vector<CIVSVariationSelectorInfo> variants;
    if (!GetIVSSelectors(base, variants))
        return kNoGlyph;
    for (const CIVSVariationSelectorInfo& variant : variants) {
        if (variant.selector == selector)
            return static_cast<uint16_t>(variant.glyph);
    }
    return kNoGlyph;
}

bool CKivrelDoc::HasGlyphForCode(uint32_t code, uint32_t selector, int codeKind, int fontKind) const
{
    const int kind = fontKind == -1 ? m_FontKind : fontKind;
    return LookupGlyph(*this, code, selector, codeKind, 0, kind) != kNoGlyph;
}

bool CKivrelDoc::HasIVSGlyph(uint32_t base, uint32_t selector) const
{
    return GetIVSGlyph(base, selector) != kNoGlyph;
}

void CKivrelDoc::DetectCmapCodeKind()
{
    m_cmapCodeKind = CodeKind::Unicode;
    for (const sfnt_cmap_EncodingRecord& record : m_cmap.encodingRecords) {
        if (record.platformID != 3)
            continue;
        if (record.encodingID == 1) {
            m_cmapCodeKind = CodeKind::Unicode;
            return;
        }
        if (record.encodingID == 2)
            m_cmapCodeKind = CodeKind::ShiftJis;
    }
}

void CKivrelDoc::CheckCmap4SegmentOrder()
{
    const sfnt_cmap_Format4& f = m_cmap.format4;
    if (!m_cmap.slot4.present || m_cmap.slot12.present || f.segCount() == 0)
        return;
    bool terminatorSeen = false;
    for (const uint16_t end : f.endCode) {
        if (terminatorSeen && end != 0xFFFF) {
            m_cmap.segmentsAfterTerminator = true;
            return;
        }
        terminatorSeen = terminatorSeen || end == 0xFFFF;
    }
}

void CKivrelDoc::UpdateCmapCodeRange()
{
    const Format12Groups groups(m_cmap.format12);
    const sfnt_cmap_Format4& f4 = m_cmap.format4;
    if (m_cmap.slot12.present && !groups.empty()) {
        m_cmapFirstCode = groups.front().startCharCode;
        m_cmapLastCode = groups.back().endCharCode;
    } else if (m_cmap.slot4.present && f4.segCount() > 0) {
        m_cmapFirstCode = f4.startCode.front();
        // The last segment is the 0xFFFF terminator; a lone segment is its own range.
        m_cmapLastCode = f4.segCount() >= 2 ? f4.endCode[f4.segCount() - 2] : f4.endCode.front();
    } else {
        m_cmapFirstCode = 1;
        m_cmapLastCode = 0xFFFF;
    }
}

bool CKivrelDoc::DetectFontKind()
{
    auto maps = [this](uint32_t code, int fontKind) {
        return HasGlyphForCode(code, 0, CodeKind::Unicode, fontKind);
    };
    for (const sfnt_cmap_EncodingRecord& record : m_cmap.encodingRecords) {
        if (record.platformID != 3)
            continue;
        switch (record.encodingID) {
        case 0:
            m_FontKind = FontKind::Symbol;
            return true;
        case 1:
            if (maps(0x3042, FontKind::Japanese)) {
                if (!maps(0x4E00, FontKind::Japanese))
                    m_FontKind = FontKind::Kana;
                else if (!m_FontFacts.hasGlyf && m_FontFacts.cffRosAdobeIdentity0 && !m_FontFacts.hasVorg)
                    m_FontKind = FontKind::Identity;
                else
                    m_FontKind = FontKind::Japanese;
            } else if (maps(0xFF71, FontKind::Japanese)) {
                m_FontKind = FontKind::Japanese;
            } else if (maps(0xE000, FontKind::Japanese) && maps(0xE757, FontKind::Japanese)) {
                m_FontKind = FontKind::Gaiji;
            } else {
                m_FontKind = FontKind::Latin;
            }
            return true;
        case 2:
        case 10:
            m_FontKind = FontKind::Japanese;
            return true;
        default:
            break;
        }
        // Only the first platform-3 record counts; another encoding counts as none.
        break;
    }
    for (uint32_t c = 0x21; c <= 0xFE; ++c) {
        if (maps(c, FontKind::Latin)) {
            m_FontKind = FontKind::Latin;
            return true;
        }
    }
    for (uint32_t c = 0xF021; c <= 0xF0FF; ++c) {
        if (maps(c, FontKind::Symbol)) {
            m_FontKind = FontKind::Symbol;
            return true;
        }
    }
    return false;
}

bool CKivrelDoc::IsSingleCharFont() const
{
    // The first and last character indexes the one-character web font writes
    // for a character above U+FFFF.
    if (m_FontFacts.usFirstCharIndex == 0 && m_FontFacts.usLastCharIndex == 31)
        return true;
    return m_FontFacts.editable && m_FontFacts.numGlyphs == 3;
}
