#include "model/KivrelDoc.h"

#include "formats/CollectionFaceNames.h"
#include "model/GlyphViewLink.h"

int CKivrelDoc::GetActiveOutlineState() const
{
    const CGlyphViewLink* view = GetActiveEditView();
    if (!view || !IsValidGlyph(view->GetShownGlyph()))
        return 3;
    const std::vector<CGlyphPoint>& outline = m_CharData[size_t(view->GetShownGlyph())].m_Outline;
    if (outline.empty())
        return 0;
    return outline.back().HasFlag(PointFlag::ContourEnd) ? 1 : 2;
}

int CKivrelDoc::FindCollectionFaceByName(const QString& name, const ByteReader& file) const
{
    // A face answers to the name the face dialog lists and to each of its
    // full-name records: the installed font list may know it by its
    // English name only.
    const std::optional<std::vector<QStringList>> faces = ReadCollectionFaceFullNames(m_ttc, file);
    if (!faces)
        return -1;
    for (size_t face = 0; face < faces->size(); ++face)
        if ((*faces)[face].contains(name))
            return int(face);
    return -1;
}
