#include "common/ModalGuard.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int kGuardTickMs = 50;
// Far beyond any step a test takes with a dialog open, even on a busy machine.
constexpr qint64 kUndrivenModalMs = 180000;

QString DescribeWindow(const QWidget& window)
{
    const QString title = window.windowTitle();
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(window.metaObject()->className()), title);
}

// The topmost window that blocks a test's loop: a pop-up menu, else the
// active modal window; null when none is open.
QWidget* TopBlockingWindow()
{
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup;
    return QApplication::activeModalWidget();
}

// Ends the window's loop as its Cancel would, without asking the window:
// a dialog's own reject() may refuse or ask first.
void CloseBlockingWindow(QWidget& window)
{
    if (auto* dialog = qobject_cast<QDialog*>(&window))
        dialog->done(QDialog::Rejected);
    else
        window.close();
}

class ModalGuardListener : public ::testing::EmptyTestEventListener, public QObject {
public:
    void OnTestStart(const ::testing::TestInfo&) override
    {
        m_top.clear();
        m_sinceInput.start();
        qApp->installEventFilter(this);
        m_timer = std::make_unique<QTimer>();
        m_timer->setInterval(kGuardTickMs);
        QObject::connect(m_timer.get(), &QTimer::timeout, [this] { Check(); });
        m_timer->start();
    }

    void OnTestEnd(const ::testing::TestInfo&) override
    {
        m_timer.reset();
        qApp->removeEventFilter(this);
        // Shown with show() rather than exec(): nothing blocks, but the
        // window would take the next test's input away from its windows.
        for (int left = 0; left < 20; ++left) {
            QWidget* window = TopBlockingWindow();
            if (!window)
                break;
            CloseBlockingWindow(*window);
            QCoreApplication::processEvents();
        }
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::Wheel:
        case QEvent::InputMethod:
            m_sinceInput.start();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void Check()
    {
        QWidget* top = TopBlockingWindow();
        if (top != m_top) {
            m_top = top;
            m_sinceInput.start();
        }
        if (!top)
            return;
        if (::testing::Test::HasFailure()) {
            CloseBlockingWindow(*top);
            return;
        }
        if (m_sinceInput.hasExpired(kUndrivenModalMs)) {
            ADD_FAILURE() << DescribeWindow(*top).toStdString() << " stayed open for " << kUndrivenModalMs / 1000
                          << " s with nothing driving it";
            CloseBlockingWindow(*top);
        }
    }

    std::unique_ptr<QTimer> m_timer;
    QPointer<QWidget> m_top;
    QElapsedTimer m_sinceInput;
};

} // namespace

::testing::TestEventListener* NewModalGuard()
{
    return new ModalGuardListener;
}
