#include "model/DocumentCids.h"

#include "formats/CffCharset.h"
#include "formats/FontFileView.h"
#include "model/KivrelDoc.h"

#include <numeric>

CharacterCollection DocumentCollection(const CKivrelDoc& doc)
{
    if (doc.m_bTrueTypeSource || !doc.FindTable(SfntTag::CFF) || !IsCidKeyedCff(doc.m_CFF))
        return {};
    const CFF_TopDICT& top = doc.m_CFF.topDict;
    return {QString::fromLatin1(CffCustomString(doc.m_CFF, top.ROSRegistry)),
            QString::fromLatin1(CffCustomString(doc.m_CFF, top.ROSOrdering))};
}

std::vector<uint16_t> DocumentGlyphCids(const CKivrelDoc& doc)
{
    const sfnt_TableDirectoryEntry* cff = doc.FindTable(SfntTag::CFF);
    if (!cff || doc.m_bTrueTypeSource || !IsCidKeyedCff(doc.m_CFF))
        return {};
    const size_t count = std::min<size_t>(doc.m_CharData.size(), 0x10000);
    if (!doc.HoldsFontFile() && doc.GetPathName().isEmpty()) {
        std::vector<uint16_t> identity(count);
        std::iota(identity.begin(), identity.end(), uint16_t(0));
        return identity;
    }
    FontFileView file;
    if (!doc.OpenFontFile(file))
        return {};
    std::vector<uint16_t> cids;
    try {
        if (!ParseCffCharset(file.Reader().sub(cff->offset, cff->length), doc.m_CFF.topDict.charset, int(count),
                             true, cids))
            return {};
    } catch (const ByteReadError&) {
        return {};
    }
    return cids;
}
