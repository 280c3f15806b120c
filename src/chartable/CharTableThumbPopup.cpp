// The label beside the table's scroll thumb while the user drags it without
// live scrolling: the first code of the row that would come to the top.

#include "chartable/CharTableWnd.h"
#include "chartable/PopupText.h"

#include <QCursor>

void CCharTableWnd::ShowThumbPopup()
{
    if (!m_popupText) {
        m_popupText = std::make_unique<CPopupText>(this);
        const QPoint cursor = QCursor::pos();
        // Right-anchored 10 px left of the cursor, it grows away from the thumb.
        m_popupText->Create(cursor.x() - 10, cursor.y(), this, kPopupRightAnchor);
    }
    m_popupText->SetText(m_layout.GetTopRowLabel());
    m_popupText->repaint();
}

void CCharTableWnd::HideThumbPopup()
{
    m_popupText.reset();
}
