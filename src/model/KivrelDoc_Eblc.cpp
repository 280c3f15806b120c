// The document's embedded bitmaps: read on open, looked up by the bitmap views.

#include "model/KivrelDoc.h"

// If the directory has no such table, m_EBLC keeps the value it had.
void CKivrelDoc::ReadEBLCTable(const ByteReader& file)
{
    const sfnt_TableDirectoryEntry* entry = FindTable(SfntTag::EBLC);
    if (!entry)
        return;
    m_EBLC = ReadEblc(file.sub(entry->offset, entry->length));
}

void CKivrelDoc::ReadEBDTTable(const ByteReader& file)
{
    const sfnt_TableDirectoryEntry* entry = FindTable(SfntTag::EBDT);
    if (!entry)
        return;
    const auto bytes = file.sub(entry->offset, entry->length).data();
    // This constructor copies the bytes, so m_EBDT does not depend on the lifetime of the file
    // buffer.
    m_EBDT = QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

// The lookup needs both members, so both read methods must have run before it.
bool CKivrelDoc::GetEmbeddedBitmap(uint16_t glyph, size_t strike, EmbeddedBitmap& bitmap) const
{
    return FindEmbeddedBitmap(m_EBLC, m_EBDT, glyph, strike, bitmap);
}
