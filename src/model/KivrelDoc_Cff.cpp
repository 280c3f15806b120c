// Reading the CFF table and decoding glyph charstrings for the font document.

#include "formats/CffReader.h"
#include "formats/Type2Charstring.h"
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
    return DecodeCharString(bytes, glyph, record);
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
    Type2Subroutines subrs{&m_CFF.globalSubrs, &m_CFF.localSubrs};
    if (!m_CFF.fdArray.empty()) {
        const int fd = GetFDIndex(glyph);
        subrs.local = fd >= 0 && static_cast<size_t>(fd) < m_CFF.fdArray.size() ? &CffPrivateOwner(m_CFF, size_t(fd)).subrs : nullptr;
    }
    Type2DecodeResult result = Type2DecodeResult::Malformed;
    try {
        result = DecodeType2Charstring(bytes, subrs, m_bCffRealOperand, record.m_Outline);
    } catch (const ByteReadError&) {
    }
    // A glyph that cannot be decoded shows empty rather than half drawn.
    if (result != Type2DecodeResult::Ok)
        record.m_Outline.clear();
    ::CalcCharDataBounds(record);
    return result == Type2DecodeResult::Ok ? 1 : 0;
}
