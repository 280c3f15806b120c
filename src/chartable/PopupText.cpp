/*
 * Create stores the flags and an empty rectangle at the given point; each SetText then measures
 * the text, resizes that rectangle around its anchor corner and moves the window to match. Create
 * therefore has to come before SetText.
 */
#include "chartable/PopupText.h"

#include "platform/ScreenDpi.h"

#include <QFontMetrics>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

QRect PopupTextRect(const QRect& current, QSize textSize, int marginX, int marginY, int flags)
{
    const int width = textSize.width() + 2 * marginX;
    const int height = textSize.height() + 2 * marginY;
    // Adding the width gives the edge itself, one more than QRect::right(), so repeated changes do
    // not drift. With a right anchor at x 100 and a width of 68, left is 32; a later width of 48
    // finds 32 + 68 = 100 again and gives 52.
    const int anchorX = (flags & kPopupRightAnchor) ? current.x() + current.width() : current.x();
    const int anchorY = (flags & kPopupBottomAnchor) ? current.y() + current.height() : current.y();
    const int left = (flags & kPopupRightAnchor) ? anchorX - width : anchorX;
    const int top = (flags & kPopupBottomAnchor) ? anchorY - height : anchorY;
    return QRect(left, top, width, height);
}

CPopupText::CPopupText(QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint)
{
    QFont gothic(QStringLiteral("ＭＳ ゴシック"));
    gothic.setPointSize(12);
    gothic.setWeight(QFont::Normal);
    gothic.setFixedPitch(true);
    gothic.setStyleHint(QFont::Monospace);
    setFont(gothic);
    setPalette(QToolTip::palette());
    setAttribute(Qt::WA_ShowWithoutActivating);
}

int CPopupText::MarginX() const
{
    return CScreenDpi::ScaleX(4);
}

int CPopupText::MarginY() const
{
    return CScreenDpi::ScaleY(4);
}

void CPopupText::Create(int x, int y, QWidget* owner, int flags)
{
    (void)owner;
    m_nFlags = flags;
    m_text.clear();
    m_rect = QRect(x, y, 0, 0);
    // The window gets 1 by 1 pixel, but m_rect stays empty so that a right or bottom anchor is
    // exactly x or y.
    setGeometry(x, y, 1, 1);
    show();
}

QSize CPopupText::MeasureText(const QString& text) const
{
    const QFontMetrics metrics(font());
    return metrics.boundingRect(QRect(0, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop, text).size();
}

void CPopupText::SetText(const QString& text)
{
    m_rect = PopupTextRect(m_rect, MeasureText(text), MarginX(), MarginY(), m_nFlags);
    m_text = text;
    setGeometry(m_rect.x(), m_rect.y(), std::max(m_rect.width(), 1), std::max(m_rect.height(), 1));
    update();
}

void CPopupText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::ToolTipBase));
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::ToolTipText));
    // Left and top alignment depend only on the rectangle's origin, so its reaching past the
    // window by the margin moves nothing.
    if (m_nFlags & kPopupMultiLine)
        painter.drawText(QRect(MarginX(), MarginY(), width(), height()), Qt::AlignLeft | Qt::AlignTop, m_text);
    else
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_text);
}
