#include "platform/NotifyHook.h"

#include "platform/Messages.h"

#include <QComboBox>
#include <QPointer>

namespace {

const char* const kHookName = "KvNotifyHook";

// The hook is a child of the box, so it goes when the box goes; it posts
// only while the dialog lives.
QObject* FindHook(QWidget* dialog, QComboBox* control)
{
    for (QObject* child : control->children())
        if (child->objectName() == QLatin1String(kHookName) && child->parent() == control &&
            child->property("dialog").value<QObject*>() == dialog)
            return child;
    return nullptr;
}

} // namespace

void InstallNotifyHook(QWidget* dialog, QComboBox* control)
{
    if (!dialog || !control || FindHook(dialog, control))
        return;
    auto* hook = new QObject(control);
    hook->setObjectName(QLatin1String(kHookName));
    hook->setProperty("dialog", QVariant::fromValue<QObject*>(dialog));
    QPointer<QWidget> target(dialog);
    QObject::connect(control, &QComboBox::activated, hook, [target] {
        if (target)
            PostKvMessage(target, kNotifyHookMessage);
    });
}

void RemoveNotifyHook(QWidget* dialog, QComboBox* control)
{
    if (!dialog || !control)
        return;
    delete FindHook(dialog, control);
}
