#include "platform/TextFieldPaste.h"

#include "platform/CharacterFilter.h"
#include "platform/ClipboardTypes.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStyleHints>
#include <QTextEdit>

#include <functional>
#include <optional>

namespace {

constexpr char kPasteKeysLeftToRule[] = "kivrelPasteKeysLeftToRule";

// The paste of a multi-line box and the step state of a spin box are
// protected; a pointer to the member taken through a derived class reaches
// them, and calls the box's own override (a box that refuses what overflows
// it refuses a paste as well).
struct PlainTextInsert : QPlainTextEdit {
    static void Into(QPlainTextEdit& edit, const QMimeData& data) { (edit.*&PlainTextInsert::insertFromMimeData)(&data); }
};
struct RichTextInsert : QTextEdit {
    static void Into(QTextEdit& edit, const QMimeData& data) { (edit.*&RichTextInsert::insertFromMimeData)(&data); }
};
struct SpinBoxParts : QAbstractSpinBox {
    static QLineEdit* Edit(const QAbstractSpinBox& box) { return (box.*&SpinBoxParts::lineEdit)(); }
    static StepEnabled Steps(const QAbstractSpinBox& box) { return (box.*&SpinBoxParts::stepEnabled)(); }
};

// A text field as a key or a context menu reaches it.
struct TextField {
    QWidget* widget = nullptr; // what the user sees: the edit, spin box, combo box or box
    QLineEdit* line = nullptr; // the single-line edit that takes the text
    QAbstractSpinBox* spin = nullptr;
    QPlainTextEdit* plain = nullptr;
    QTextEdit* rich = nullptr;

    bool Editable() const
    {
        if (line)
            return !line->isReadOnly();
        if (plain)
            return plain->textInteractionFlags().testFlag(Qt::TextEditable);
        return rich && rich->textInteractionFlags().testFlag(Qt::TextEditable);
    }
};

// The multi-line box a widget is, or whose viewport it is.
QAbstractScrollArea* MultiLineBoxOf(QWidget& widget)
{
    if (qobject_cast<QPlainTextEdit*>(&widget) || qobject_cast<QTextEdit*>(&widget))
        return static_cast<QAbstractScrollArea*>(&widget);
    auto* area = qobject_cast<QAbstractScrollArea*>(widget.parentWidget());
    if (area && area->viewport() == &widget && (qobject_cast<QPlainTextEdit*>(area) || qobject_cast<QTextEdit*>(area)))
        return area;
    return nullptr;
}

TextField FieldOf(QObject* receiver)
{
    auto* widget = qobject_cast<QWidget*>(receiver);
    if (!widget)
        return {};
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        return {line, line};
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget))
        return {spin, SpinBoxParts::Edit(*spin), spin};
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return combo->isEditable() && combo->lineEdit() ? TextField{combo, combo->lineEdit()} : TextField{};
    if (QAbstractScrollArea* box = MultiLineBoxOf(*widget))
        return {box, nullptr, nullptr, qobject_cast<QPlainTextEdit*>(box), qobject_cast<QTextEdit*>(box)};
    return {};
}

// The type a paste takes text from, as the list names it; null when it holds
// no text.
const char* TextType(const QStringList& types)
{
    for (const char* type : {"text/plain", "text/plain;charset=utf-8"})
        if (ClipboardTypes::Has(types, type))
            return type;
    return nullptr;
}

// The offer's text: its data read once, and only when its list holds text.
std::optional<QString> TextOf(const ClipboardOffer& offer)
{
    const char* type = TextType(offer.types);
    if (!type)
        return std::nullopt;
    return QString::fromUtf8(offer.Bytes(type));
}

// Inserts the text through the field's own path.
void Insert(const TextField& field, const QString& text)
{
    if (field.line) {
        // The edit's own insert: its validator, input mask and maximum
        // length apply, the selection is replaced, and it can be undone.
        field.line->insert(text);
        return;
    }
    QMimeData data;
    data.setText(text);
    if (field.plain)
        PlainTextInsert::Into(*field.plain, data);
    else if (field.rich)
        RichTextInsert::Into(*field.rich, data);
}

void Paste(const TextField& field)
{
    if (const std::optional<QString> text = TextOf(ClipboardTypes::OfferForPaste()))
        Insert(field, *text);
}

// A middle click pastes the selection (X's primary selection), where the
// click put the cursor. Qt's own asks its owner up to twice for its types,
// and hands a multi-line box a selection that lists no type, which Qt's box
// does not survive; here the types are asked once for each change of the
// selection, and the text only when they hold it. An owner that let a read
// time out is asked nothing more until the selection changes.
void PasteSelectionAt(const TextField& field, QPoint inViewport)
{
    if (field.line) {
        field.line->deselect();
    } else if (field.plain) {
        field.plain->setTextCursor(field.plain->cursorForPosition(inViewport));
    } else if (field.rich) {
        field.rich->setTextCursor(field.rich->cursorForPosition(inViewport));
    }
    if (const std::optional<QString> text = TextOf(ClipboardTypes::OfferForPaste(QClipboard::Selection)))
        Insert(field, *text);
}

bool ClipboardListsText()
{
    return TextType(ClipboardTypes::ForCommandStates()) != nullptr;
}

// The context menus as Qt builds them, in its own words, but for the state
// of 貼り付け and what it does.
QString ShortcutText(QKeySequence::StandardKey key)
{
    if (QCoreApplication::testAttribute(Qt::AA_DontShowShortcutsInContextMenus)
        || !QGuiApplication::styleHints()->showShortcutsInContextMenus())
        return QString();
    return u'\t' + QKeySequence(key).toString(QKeySequence::NativeText);
}

class EditMenu {
public:
    EditMenu(QWidget& owner, const char* context) : m_menu(new QMenu(&owner)), m_context(context)
    {
        m_menu->setObjectName(QStringLiteral("qt_edit_menu"));
    }
    QAction* Add(const char* text, QKeySequence::StandardKey key, const char* name, bool enabled,
                 std::function<void()> act)
    {
        QString label = QCoreApplication::translate(m_context, text);
        if (key != QKeySequence::UnknownKey)
            label += ShortcutText(key);
        QAction* action = m_menu->addAction(label);
        action->setObjectName(QString::fromLatin1(name));
        const QIcon icon = QIcon::fromTheme(QString::fromLatin1(name));
        if (!icon.isNull())
            action->setIcon(icon);
        action->setEnabled(enabled);
        QObject::connect(action, &QAction::triggered, m_menu, std::move(act));
        return action;
    }
    void Separator() { m_menu->addSeparator(); }
    QMenu* Menu() const { return m_menu; }

private:
    QMenu* m_menu;
    const char* m_context;
};

QMenu* LineEditMenu(QLineEdit& edit, const TextField& field, bool withSelectAll)
{
    const QPointer<QLineEdit> guard(&edit);
    const auto on = [guard](void (QLineEdit::*act)()) {
        return [guard, act] {
            if (guard)
                (guard->*act)();
        };
    };
    const bool canCopy = edit.hasSelectedText() && edit.echoMode() == QLineEdit::Normal;
    EditMenu menu(edit, "QLineEdit");
    menu.Add("&Undo", QKeySequence::Undo, "edit-undo", edit.isUndoAvailable(), on(&QLineEdit::undo));
    menu.Add("&Redo", QKeySequence::Redo, "edit-redo", edit.isRedoAvailable(), on(&QLineEdit::redo));
    menu.Separator();
    menu.Add("Cu&t", QKeySequence::Cut, "edit-cut", canCopy, on(&QLineEdit::cut));
    menu.Add("&Copy", QKeySequence::Copy, "edit-copy", canCopy, [guard] {
        if (guard)
            guard->copy();
    });
    menu.Add("&Paste", QKeySequence::Paste, "edit-paste", ClipboardListsText(), [guard, field] {
        if (guard)
            Paste(field);
    });
    menu.Add("Delete", QKeySequence::UnknownKey, "edit-delete", !edit.text().isEmpty() && edit.hasSelectedText(), [guard] {
        if (guard && guard->hasSelectedText())
            guard->del();
    });
    if (withSelectAll) {
        menu.Separator();
        const bool allSelected = edit.hasSelectedText() && edit.selectedText().size() == edit.text().size();
        menu.Add("Select All", QKeySequence::SelectAll, "select-all", !edit.text().isEmpty() && !allSelected,
                 on(&QLineEdit::selectAll));
    }
    return menu.Menu();
}

// A spin box's menu: its edit's, its own Select All (which leaves out the
// prefix and suffix), and the steps.
QMenu* SpinBoxMenu(QAbstractSpinBox& spin, const TextField& field)
{
    QMenu* menu = LineEditMenu(*field.line, field, false);
    const QPointer<QAbstractSpinBox> guard(&spin);
    const auto add = [&](const char* text, bool enabled, std::function<void(QAbstractSpinBox&)> act) {
        QAction* action = menu->addAction(QCoreApplication::translate("QAbstractSpinBox", text));
        action->setEnabled(enabled);
        QObject::connect(action, &QAction::triggered, menu, [guard, act] {
            if (guard)
                act(*guard);
        });
        return action;
    };
    menu->addSeparator();
    add("&Select All", true, [](QAbstractSpinBox& box) { box.selectAll(); })->setShortcut(QKeySequence::SelectAll);
    menu->addSeparator();
    const QAbstractSpinBox::StepEnabled steps = SpinBoxParts::Steps(spin);
    add("&Step up", steps.testFlag(QAbstractSpinBox::StepUpEnabled), [](QAbstractSpinBox& box) { box.stepBy(1); });
    add("Step &down", steps.testFlag(QAbstractSpinBox::StepDownEnabled), [](QAbstractSpinBox& box) { box.stepBy(-1); });
    menu->addSeparator();
    return menu;
}

template <class Box>
QMenu* MultiLineMenu(Box& box, const TextField& field)
{
    const QPointer<Box> guard(&box);
    const auto on = [guard](void (Box::*act)()) {
        return [guard, act] {
            if (guard)
                (guard.data()->*act)();
        };
    };
    const bool selected = box.textCursor().hasSelection();
    EditMenu menu(box, "QWidgetTextControl");
    menu.Add("&Undo", QKeySequence::Undo, "edit-undo", box.document()->isUndoAvailable(), on(&Box::undo));
    menu.Add("&Redo", QKeySequence::Redo, "edit-redo", box.document()->isRedoAvailable(), on(&Box::redo));
    menu.Separator();
    menu.Add("Cu&t", QKeySequence::Cut, "edit-cut", selected, on(&Box::cut));
    menu.Add("&Copy", QKeySequence::Copy, "edit-copy", selected, on(&Box::copy));
    menu.Add("&Paste", QKeySequence::Paste, "edit-paste", ClipboardListsText(), [guard, field] {
        if (guard)
            Paste(field);
    });
    menu.Add("Delete", QKeySequence::UnknownKey, "edit-delete", selected, [guard] {
        if (!guard)
            return;
        QTextCursor cursor = guard->textCursor();
        cursor.removeSelectedText();
        guard->setTextCursor(cursor);
    });
    menu.Separator();
    menu.Add("Select All", QKeySequence::SelectAll, "select-all", !box.document()->isEmpty(), on(&Box::selectAll));
    return menu.Menu();
}

QMenu* MenuFor(const TextField& field)
{
    if (field.spin)
        return SpinBoxMenu(*field.spin, field);
    if (field.line)
        return LineEditMenu(*field.line, field, true);
    if (field.plain)
        return MultiLineMenu(*field.plain, field);
    return MultiLineMenu(*field.rich, field);
}

class TextFieldPasteFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            return OnKey(receiver, *static_cast<QKeyEvent*>(event));
        if (event->type() == QEvent::ContextMenu)
            return OnContextMenu(receiver, *static_cast<QContextMenuEvent*>(event));
        if (event->type() == QEvent::MouseButtonRelease)
            return OnMouseRelease(receiver, *static_cast<QMouseEvent*>(event));
        return false;
    }

private:
    static bool OnKey(QObject* receiver, QKeyEvent& key)
    {
        if (!key.matches(QKeySequence::Paste))
            return false;
        const TextField field = FieldOf(receiver);
        if (!field.widget || !field.Editable())
            return false;
        const QWidget* ruled = field.line ? static_cast<QWidget*>(field.line) : field.widget;
        if (ruled->property(kPasteKeysLeftToRule).toBool() && SwallowsKey(key, [](QChar) { return true; }))
            return false;
        Paste(field);
        key.accept();
        return true;
    }

    static bool OnMouseRelease(QObject* receiver, QMouseEvent& click)
    {
        if (click.button() != Qt::MiddleButton || !QGuiApplication::clipboard()->supportsSelection())
            return false;
        const TextField field = FieldOf(receiver);
        // The click lands on a line edit itself, or on a box's viewport.
        const bool onText = field.line ? receiver == field.line : receiver != field.widget;
        if (!field.widget || !onText || !field.Editable())
            return false;
        PasteSelectionAt(field, click.position().toPoint());
        click.accept();
        return true;
    }

    static bool OnContextMenu(QObject* receiver, QContextMenuEvent& request)
    {
        const TextField field = FieldOf(receiver);
        // A field whose menu is not Qt's own (none, or one its owner makes)
        // is left alone; an edit inside a spin box passes the request on to it.
        if (!field.widget || !field.Editable() || field.widget->contextMenuPolicy() != Qt::DefaultContextMenu)
            return false;
        QMenu* menu = MenuFor(field);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(request.globalPos());
        request.accept();
        return true;
    }
};

} // namespace

void InstallTextFieldPaste()
{
    static QPointer<QObject> installed;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || (installed && installed->parent() == app))
        return;
    installed = new TextFieldPasteFilter(app);
    app->installEventFilter(installed);
}

void LeavePasteKeysToTheFieldsRule(QWidget& field)
{
    field.setProperty(kPasteKeysLeftToRule, true);
}
