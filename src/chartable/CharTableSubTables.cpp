// The table's side of the pop-ups of alternates and variation sequences:
// opening them from a cell's corner marks and opening the glyph they hand
// back.

#include "chartable/CharTableWnd.h"

#include "chartable/GsubSubCharTableWnd.h"
#include "chartable/IVSSubCharTableWnd.h"
#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"
#include "platform/MDIFrameWnd.h"
#include "platform/Messages.h"
#include "platform/WinApp.h"

#include <QCursor>

bool CCharTableWnd::OpenGsubMark(const CharTableCell& cell)
{
    // The glyph is checked before it indexes m_CharData. False tells the caller that no pop-up was
    // asked for.
    if (!m_pDoc->IsValidGlyph(cell.glyph) || m_pDoc->m_CharData[cell.glyph].m_Alternates.empty())
        return false;
    ShowGsubPopup(cell.glyph);
    return true;
}

bool CCharTableWnd::OpenIVSMark(const CharTableCell& cell)
{
    // Zero stands for no character. ShowIVSPopup returns at once on it, so a cell without a code
    // opens nothing.
    uint32_t unicode = 0;
    if (m_layout.m_bDrawTextFileChar) {
        unicode = cell.code;
    } else if (m_layout.m_nCodeKind == CodeKind::Cid) {
        // The call fills in a selector too, but only the base character is passed on, since the
        // pop-up is opened per character.
        uint32_t selector = 0;
        m_pDoc->GetGlyphUnicodeAndSelector(cell.glyph, unicode, selector);
    } else {
        unicode = ConvertCodeToUnicode(cell.code, m_layout.m_nCodeKind, m_layout.FontKind());
    }
    ShowIVSPopup(unicode);
    return true;
}

// The QPointer empties itself when its pop-up is destroyed. While one lives, create is not called
// and the old pop-up is only repainted, even if another glyph was asked for.
void CCharTableWnd::ShowSubTable(QPointer<CSubCharTableWnd>& slot, const std::function<CSubCharTableWnd*()>& create)
{
    if (!slot)
        slot = create();
    if (slot)
        slot->repaint();
}

void CCharTableWnd::ShowGsubPopup(uint16_t glyph)
{
    if (!m_pDoc || !m_pDoc->IsValidGlyph(glyph) || m_pDoc->m_CharData[glyph].m_Alternates.empty())
        return;
    ShowSubTable(m_gsubSubTable, [this, glyph]() -> CSubCharTableWnd* {
        auto* popup = new CGsubSubCharTableWnd(*this);
        const QPoint cursor = QCursor::pos();
        if (popup->Show(cursor.x(), cursor.y(), glyph))
            return popup;
        // A pop-up that did not show is held by nobody else, so it is deleted here. The null
        // result leaves the slot empty and the next call tries again.
        delete popup;
        return nullptr;
    });
}

void CCharTableWnd::ShowIVSPopup(uint32_t unicode)
{
    // Fetched only to test that the character has variation sequences; the pop-up is given the
    // code, not this list.
    std::vector<CIVSVariationSelectorInfo> selectors;
    if (!m_pDoc || unicode == 0 || !m_pDoc->GetIVSSelectors(unicode, selectors))
        return;
    ShowSubTable(m_ivsSubTable, [this, unicode]() -> CSubCharTableWnd* {
        auto* popup = new CIVSSubCharTableWnd(*this);
        const QPoint cursor = QCursor::pos();
        if (popup->Show(cursor.x(), cursor.y(), unicode))
            return popup;
        delete popup;
        return nullptr;
    });
}

// With both open the alternates pop-up comes first; null means neither is open.
CSubCharTableWnd* CCharTableWnd::OpenSubTable() const
{
    return m_gsubSubTable ? m_gsubSubTable.data() : m_ivsSubTable.data();
}

// A pop-up hands back its glyph in wParam. The message counts as handled even when the document is
// gone or the glyph is no longer valid; other events go on to QWidget.
bool CCharTableWnd::event(QEvent* event)
{
    KvMessageEvent* message = KvMessageEvent::from(event);
    if (!message || message->message() != kSubTableGlyphMessage)
        return QWidget::event(event);
    if (m_pDoc && m_pDoc->IsValidGlyph(int(message->wParam()))) {
        if (CMDIFrameWnd* frame = AfxGetMainWnd())
            frame->raise();
        OpenGlyph(0, 0, uint16_t(message->wParam()));
    }
    return true;
}
