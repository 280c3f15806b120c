/*
 * Connects a control's choice signal to a posted message through a named child object of that
 * control. The child is both the context of the connection and the record that a hook is
 * installed: installing looks for it first, and deleting it on removal drops the connection too.
 */
#include "platform/NotifyHook.h"

#include "platform/Messages.h"

#include <QComboBox>
#include <QListWidget>
#include <QPointer>

namespace {

const char* const kHookName = "KvNotifyHook";

// The hook is a child of the box, so it goes when the box goes; it posts
// only while the dialog lives.
QObject* FindHook(QWidget* dialog, QWidget* control)
{
    // The dialog must match as well as the name, so one control can carry separate hooks for two
    // dialogs.
    for (QObject* child : control->children())
        if (child->objectName() == QLatin1String(kHookName) && child->parent() == control &&
            child->property("dialog").value<QObject*>() == dialog)
            return child;
    return nullptr;
}

} // namespace

void InstallNotifyHook(QWidget* dialog, QWidget* control)
{
    auto* box = qobject_cast<QComboBox*>(control);
    auto* list = qobject_cast<QListWidget*>(control);
    // A null control fails both casts, so it is turned away here before FindHook would dereference
    // it.
    if (!dialog || (!box && !list) || FindHook(dialog, control))
        return;
    auto* hook = new QObject(control);
    hook->setObjectName(QLatin1String(kHookName));
    hook->setProperty("dialog", QVariant::fromValue<QObject*>(dialog));
    QPointer<QWidget> target(dialog);
    const auto post = [target] {
        if (target)
            PostKvMessage(target, kNotifyHookMessage);
    };
    if (box)
        QObject::connect(box, &QComboBox::activated, hook, post);
    else
        QObject::connect(list, &QListWidget::currentRowChanged, hook, post);
}

void RemoveNotifyHook(QWidget* dialog, QWidget* control)
{
    if (!dialog || !control)
        return;
    delete FindHook(dialog, control);
}
