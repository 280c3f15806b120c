#include "app/SubitemToolBar.h"

#include "bitmap/BmpToolStripLayout.h"
#include "bitmap/ImpBmpToolBarSubitem.h"
#include "platform/ScreenDpi.h"

#include <QAction>
#include <QToolButton>

#include <algorithm>

QSize SubitemToolBarSize(int buttonCount, const SubitemToolBarMetrics& metrics)
{
    const int rows = (std::max(buttonCount, 0) + kSubitemToolBarColumns - 1) / kSubitemToolBarColumns;
    return QSize(kSubitemToolBarColumns * metrics.button.width() + 2 * metrics.marginX,
                 metrics.stripHeight + 2 * metrics.marginY + rows * metrics.button.height());
}

SubitemToolBarLayout LayOutSubitemToolBar(int buttonCount, const SubitemToolBarMetrics& metrics, QSize client)
{
    SubitemToolBarLayout layout;
    QPoint at(metrics.marginX, metrics.marginY);
    for (int i = 0; i < buttonCount; ++i) {
        layout.buttons.emplace_back(at, metrics.button);
        const bool endsRow = i % kSubitemToolBarColumns == kSubitemToolBarColumns - 1;
        at = endsRow ? QPoint(metrics.marginX, at.y() + metrics.button.height())
                     : QPoint(at.x() + metrics.button.width(), at.y());
    }
    // A row left half full still counts: the strip goes under it.
    const int stripTop = buttonCount % kSubitemToolBarColumns == 0 ? at.y() : at.y() + metrics.button.height();
    const QRect strip(metrics.marginX, stripTop, client.width() - 2 * metrics.marginX, metrics.stripHeight);
    if (strip.width() > 0 && strip.bottom() < client.height() - metrics.marginY)
        layout.strip = strip;
    return layout;
}

// The bar's client area: it asks for the size that shows everything, makes
// do with less (the strip goes first, then the lowest rows are cut), and
// places its children whenever its size changes.
class CSubitemToolBar::Client : public QWidget {
public:
    explicit Client(CSubitemToolBar& bar) : QWidget(&bar), m_bar(bar) {}

    QSize sizeHint() const override { return SubitemToolBarSize(int(m_bar.m_buttons.size()), m_bar.metrics()); }
    // Never taller than the frame leaves room for: a taller minimum would
    // push the whole client behind the bar's overflow button.
    QSize minimumSizeHint() const override { return QSize(sizeHint().width(), 0); }

protected:
    void resizeEvent(QResizeEvent*) override { m_bar.Relayout(); }

private:
    CSubitemToolBar& m_bar;
};

CSubitemToolBar::CSubitemToolBar(int barId, QWidget* parent) : QToolBar(parent)
{
    setObjectName(QString::number(barId));
    setOrientation(Qt::Vertical);
    setMovable(false);
    m_client = new Client(*this);
    m_strip = new CImpBmpToolBarSubitem(m_client);
    addWidget(m_client);
}

QAction* CSubitemToolBar::AddTool(const QIcon& icon, const QString& tip, unsigned command)
{
    // The actions live on the client: added to the bar itself, each would
    // get a button of the bar's own one-column layout.
    auto* action = new QAction(icon, tip, m_client);
    action->setData(command);
    action->setCheckable(true);
    m_client->addAction(action);
    auto* button = new QToolButton(m_client);
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    button->setIconSize(iconSize());
    m_tools.append(action);
    m_buttons.append(button);
    m_client->updateGeometry();
    Relayout();
    return action;
}

void CSubitemToolBar::SetButtonIconSize(QSize size)
{
    setIconSize(size);
    for (QToolButton* button : m_buttons)
        button->setIconSize(size);
    m_client->updateGeometry();
    Relayout();
}

QWidget* CSubitemToolBar::client() const
{
    return m_client;
}

SubitemToolBarMetrics CSubitemToolBar::metrics() const
{
    SubitemToolBarMetrics metrics;
    for (const QToolButton* button : m_buttons)
        metrics.button = metrics.button.expandedTo(button->sizeHint());
    metrics.marginX = CScreenDpi::ScaleX(7);
    metrics.marginY = CScreenDpi::ScaleY(5);
    metrics.stripHeight = StripHeight(m_strip->dpi());
    return metrics;
}

void CSubitemToolBar::Relayout()
{
    const SubitemToolBarLayout layout = LayOutSubitemToolBar(int(m_buttons.size()), metrics(), m_client->size());
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setGeometry(layout.buttons[size_t(i)]);
    m_strip->setVisible(!layout.strip.isEmpty());
    if (!layout.strip.isEmpty())
        m_strip->setGeometry(layout.strip);
}
