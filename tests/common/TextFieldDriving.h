#pragma once
// Drives a text field as a user does: a paste key pressed where the focus
// is, and the context menu a right-click opens, read and chosen from. And a
// copy on the clipboard that counts what the program asks it.

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <memory>

// Another program's copy: its type list and, for a listed type, the text;
// it counts each request for the list and for data.
class CountingCopy : public QMimeData {
public:
    struct Asked {
        int types = 0;
        int data = 0;
    };
    CountingCopy(QStringList types, QString text, std::shared_ptr<Asked> asked)
        : m_types(std::move(types)), m_text(std::move(text)), m_asked(std::move(asked))
    {
    }
    QStringList formats() const override
    {
        ++m_asked->types;
        return m_types;
    }

protected:
    QVariant retrieveData(const QString& type, QMetaType) const override
    {
        ++m_asked->data;
        return m_types.contains(type) ? QVariant(m_text) : QVariant();
    }

private:
    QStringList m_types;
    QString m_text;
    std::shared_ptr<Asked> m_asked;
};

// The text a field shows (a spin box's without prefix and suffix).
inline QString FieldText(QWidget& field)
{
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(&field))
        return spin->findChild<QLineEdit*>()->text();
    if (auto* combo = qobject_cast<QComboBox*>(&field))
        return combo->currentText();
    if (auto* line = qobject_cast<QLineEdit*>(&field))
        return line->text();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(&field))
        return plain->toPlainText();
    if (auto* rich = qobject_cast<QTextEdit*>(&field))
        return rich->toPlainText();
    return QString();
}

// The text fields shown in the window that the user can type into, each as
// the user sees it (a spin box or a combo box, not the edit inside it).
inline QList<QWidget*> EditableTextFields(QWidget& window)
{
    QList<QWidget*> fields;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->isVisible() || !widget->isEnabled())
            continue;
        const QWidget* parent = widget->parentWidget();
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget)) {
            if (!spin->isReadOnly())
                fields << widget;
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            if (combo->isEditable())
                fields << widget;
        } else if (auto* line = qobject_cast<QLineEdit*>(widget)) {
            if (!line->isReadOnly() && !qobject_cast<const QAbstractSpinBox*>(parent) && !qobject_cast<const QComboBox*>(parent))
                fields << widget;
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
            if (plain->textInteractionFlags().testFlag(Qt::TextEditable))
                fields << widget;
        } else if (auto* rich = qobject_cast<QTextEdit*>(widget)) {
            if (rich->textInteractionFlags().testFlag(Qt::TextEditable))
                fields << widget;
        }
    }
    return fields;
}

// The field a key reaches once the user clicked into the field.
inline QWidget* FocusIn(QWidget& field)
{
    QApplication::setActiveWindow(field.window());
    field.setFocus(Qt::MouseFocusReason);
    QWidget* focus = QApplication::focusWidget();
    return focus ? focus : &field;
}

inline void PressPasteKey(QWidget& field, Qt::Key key = Qt::Key_V, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
{
    QTest::keyClick(FocusIn(field), key, modifiers);
}

inline QString MenuItemShown(const QAction& action)
{
    if (action.isSeparator())
        return QStringLiteral("|");
    return action.text() + (action.isEnabled() ? u'+' : u'-');
}

// The widget under the middle of the field, which a click there reaches.
inline QWidget* PointedWidget(QWidget& field)
{
    if (auto* area = qobject_cast<QAbstractScrollArea*>(&field))
        return area->viewport();
    QWidget* under = field.childAt(field.rect().center());
    return under ? under : &field;
}

inline void MiddleClick(QWidget& field)
{
    QApplication::setActiveWindow(field.window());
    QWidget* target = PointedWidget(field);
    QTest::mouseClick(target, Qt::MiddleButton, {}, target->rect().center());
}

// What a context menu showed, and whether its 貼り付け was on.
struct ContextMenuSeen {
    bool shown = false;
    bool hasPaste = false;
    bool pasteEnabled = false;
    // Each item's text followed by "+" when it is on and "-" when it is off;
    // "|" for a separator.
    QStringList items;
};

// Right-clicks the middle of the field (the widget there receives it, as
// from the window system), reads the menu that comes up and closes it,
// choosing the item of that object name first when given ("edit-paste"). A
// menu that runs a loop of its own is read and closed from inside it.
inline ContextMenuSeen UseContextMenu(QWidget& field, const char* choose = nullptr)
{
    ContextMenuSeen seen;
    const auto read = [&seen, choose] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || seen.shown)
            return;
        seen.shown = true;
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            seen.items << MenuItemShown(*action);
            if (action->objectName() == QLatin1String("edit-paste")) {
                seen.hasPaste = true;
                seen.pasteEnabled = action->isEnabled();
            }
            if (choose && action->objectName() == QLatin1String(choose))
                chosen = action;
        }
        menu->close();
        if (chosen && chosen->isEnabled())
            chosen->trigger();
    };
    QTimer watch;
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, read);
    watch.start();
    QApplication::setActiveWindow(field.window());
    QWidget* target = PointedWidget(field);
    const QPoint at = target->rect().center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &click);
    read();
    watch.stop();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return seen;
}
