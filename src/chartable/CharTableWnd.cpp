#include "chartable/CharTableWnd.h"

#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"

#include <algorithm>

CCharTableWnd::CCharTableWnd(CKivrelDoc* document, QWidget* parent) : QWidget(parent), m_pDoc(document)
{
    setWindowTitle(QStringLiteral("文字一覧"));
}

CCharTableWnd::~CCharTableWnd() = default;

int CCharTableWnd::AddCreatedChar(int codeKind, uint32_t code, int vertical)
{
    if (!m_pDoc)
        return 0;
    const uint16_t glyph = codeKind == CodeKind::Cid ? uint16_t(code) : m_pDoc->GetGlyphIndex(code, 0, codeKind, vertical);
    if (!m_pDoc->IsValidGlyph(glyph))
        return 0;
    if (std::find(m_createdChars.begin(), m_createdChars.end(), glyph) != m_createdChars.end())
        return 0;
    m_createdChars.push_back(glyph);
    return 1;
}

bool CCharTableWnd::RemoveCreatedChar(uint16_t glyph)
{
    return std::erase(m_createdChars, glyph) > 0;
}

void CCharTableWnd::RefreshLayout()
{
    ++m_layoutCount;
    update();
}

void CCharTableWnd::GoToGlyph(uint16_t glyph)
{
    m_selectedGlyph = glyph;
    update();
}
