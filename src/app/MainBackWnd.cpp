#include "app/MainBackWnd.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMdiArea>
#include <QPainter>
#include <QPixmap>

namespace {

QFont backgroundFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("ＭＳ ゴシック"), QStringLiteral("Noto Sans Mono CJK JP"),
                      QStringLiteral("monospace")});
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSize(12);
    return font;
}

// The area's own background colour, kept while lines are drawn over it.
const QColor kAreaColour(0xa0, 0xa0, 0xa0);

} // namespace

CMainBackWnd::CMainBackWnd(QMdiArea* area) : QObject(area), m_area(area), m_viewport(area->viewport())
{
    m_viewport->installEventFilter(this);
}

void CMainBackWnd::SetBackgroundText(const QString& text)
{
    m_lines = text.isEmpty() ? QStringList() : text.split(u'\n');
    PaintBackground();
}

QPoint CMainBackWnd::lineOrigin(int index, int lineHeight)
{
    return {20, 20 + static_cast<int>(index * 1.5 * lineHeight)};
}

void CMainBackWnd::PaintBackground()
{
    const QSize size = m_area->viewport()->size();
    if (m_lines.isEmpty() || size.isEmpty()) {
        m_area->setBackground(kAreaColour);
        return;
    }
    // The lines are baked into a brush of the client size, so that the area
    // paints them itself behind its child windows.
    QPixmap background(size);
    background.fill(kAreaColour);
    QPainter painter(&background);
    const QFont font = backgroundFont();
    const QFontMetrics metrics(font);
    painter.setFont(font);
    painter.setPen(Qt::white);
    for (int i = 0; i < m_lines.size(); ++i)
        painter.drawText(lineOrigin(i, metrics.height()) + QPoint(0, metrics.ascent()), m_lines[i]);
    painter.end();
    m_area->setBackground(QBrush(background));
}

bool CMainBackWnd::eventFilter(QObject* watched, QEvent* event)
{
    // The viewport outlives the area's own destructor while the area's
    // children go, so the area is only touched while it still is one.
    if (watched == m_viewport && event->type() == QEvent::Resize
        && qobject_cast<QMdiArea*>(m_viewport->parentWidget()))
        PaintBackground();
    return false;
}
