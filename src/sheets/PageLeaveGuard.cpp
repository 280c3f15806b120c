#include "sheets/PageLeaveGuard.h"

#include "platform/MessageService.h"

#include <QSignalBlocker>
#include <QTabWidget>

#include <memory>

void GuardPageLeaving(QTabWidget* pages, std::function<QString(int)> check)
{
    auto shown = std::make_shared<int>(pages->currentIndex());
    QObject::connect(pages, &QTabWidget::currentChanged, pages, [pages, shown, check](int index) {
        if (index == *shown)
            return;
        if (!PassesOrTells(check(*shown))) {
            QSignalBlocker block(pages);
            pages->setCurrentIndex(*shown);
            return;
        }
        *shown = index;
    });
}

bool PassesOrTells(const QString& message)
{
    if (message.isEmpty())
        return true;
    KvMessageBox(message, MB_OK | MB_ICONWARNING);
    return false;
}
