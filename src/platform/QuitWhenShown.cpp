#include "platform/QuitWhenShown.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace {

class QuitAfterPaint : public QObject {
public:
    explicit QuitAfterPaint(QWidget& window) : QObject(&window), m_window(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The window's own area may be covered by its children: the first
        // paint of any widget in it stands for the window's.
        const auto* widget = event->type() == QEvent::Paint ? qobject_cast<QWidget*>(watched) : nullptr;
        if (widget && widget->window() == &m_window && !m_quitting) {
            m_quitting = true;
            // Queued: the paint in progress finishes first.
            QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget& m_window;
    bool m_quitting = false;
};

} // namespace

void QuitAfterFirstPaintIfAsked(QWidget& window)
{
    if (qEnvironmentVariableIsEmpty("KIVREL_QUIT_WHEN_SHOWN"))
        return;
    QCoreApplication::instance()->installEventFilter(new QuitAfterPaint(window));
}
