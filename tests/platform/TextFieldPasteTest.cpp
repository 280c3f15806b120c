// Paste in every kind of text field: the paste keys and the context menu's
// 貼り付け take the clipboard's text through the field's own path
// (validator, maximum length, undo, its own key rule), decide from the
// clipboard's type list whether there is text, and ask the copy for its
// data only for a paste; with nothing on the clipboard they do nothing.

#include "platform/FloatEdit.h"
#include "platform/NumericEdit.h"
#include "platform/TabEdit.h"

#include "common/TextFieldDriving.h"

#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QIntValidator>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTextEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A kind of field, made in a window, holding "12" all selected.
struct FieldKind {
    const char* name;
    // The field comes back as a child of the window, and the tests delete it themselves at the end
    // of each round.
    std::function<QWidget*(QWidget& window)> make;
    // Casts the widget without a check, so it must only be given a field that the same entry's
    // make built.
    std::function<QString(QWidget&)> text;
    bool ctrlVRefused = false; // its own key rule drops Ctrl+V
};

// Shared by the kinds LineKind builds: the cast is unchecked and holds because each of those
// classes is a QLineEdit.
QString LineText(QWidget& field)
{
    return static_cast<QLineEdit&>(field).text();
}

template <class Edit>
FieldKind LineKind(const char* name, bool ctrlVRefused = false)
{
    // The lambda captures nothing and makes a new Edit on each call, so one entry can serve many
    // rounds.
    return {name, [](QWidget& window) { return new Edit(&window); }, LineText, ctrlVRefused};
}

// The list is built anew for each call. Nine kinds are returned, of which the integer field, the
// decimal field and the point table cell are marked as dropping Ctrl+V.
std::vector<FieldKind> EveryKind()
{
    return {
        LineKind<QLineEdit>("line edit"),
        LineKind<CNumericEdit>("integer field", true),
        LineKind<CFloatEdit>("decimal field", true),
        LineKind<CTabEdit>("point table cell", true),
        {"spin box",
         [](QWidget& window) {
             auto* box = new QSpinBox(&window);
             box->setRange(0, 999);
             return box;
         },
         [](QWidget& field) { return static_cast<QSpinBox&>(field).cleanText(); }},
        {"decimal spin box",
         [](QWidget& window) {
             auto* box = new QDoubleSpinBox(&window);
             box->setRange(0, 999);
             // Without decimals cleanText gives "12"; with Qt's default of two it would give
             // "12.00" and match none of the expected texts.
             box->setDecimals(0);
             return box;
         },
         [](QWidget& field) { return static_cast<QDoubleSpinBox&>(field).cleanText(); }},
        {"editable combo box",
         [](QWidget& window) {
             auto* box = new QComboBox(&window);
             // Only an editable combo box has a line edit; without this, lineEdit() is null and
             // HoldTwelveSelected would call selectAll through it.
             box->setEditable(true);
             return box;
         },
         [](QWidget& field) { return static_cast<QComboBox&>(field).currentText(); }},
        {"multi-line box", [](QWidget& window) { return new QPlainTextEdit(&window); },
         [](QWidget& field) { return static_cast<QPlainTextEdit&>(field).toPlainText(); }},
        {"rich text box", [](QWidget& window) { return new QTextEdit(&window); },
         [](QWidget& field) { return static_cast<QTextEdit&>(field).toPlainText(); }},
    };
}

// Puts "12" in the field, all selected, as a user would leave it.
void HoldTwelveSelected(QWidget& field)
{
    // Both spin box classes are caught by their common base, which has no setValue; the value goes
    // in through the "value" property they each have, the int 12 becoming 12.0 for the decimal
    // one.
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(&field)) {
        spin->setProperty("value", 12);
        spin->selectAll();
    } else if (auto* combo = qobject_cast<QComboBox*>(&field)) {
        combo->setEditText(QStringLiteral("12"));
        combo->lineEdit()->selectAll();
    } else if (auto* line = qobject_cast<QLineEdit*>(&field)) {
        // setText clears the undo history, so "12" is the oldest state and undoing a paste can go
        // back no further than that.
        line->setText(QStringLiteral("12"));
        line->selectAll();
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(&field)) {
        plain->setPlainText(QStringLiteral("12"));
        plain->selectAll();
    } else if (auto* rich = qobject_cast<QTextEdit*>(&field)) {
        rich->setPlainText(QStringLiteral("12"));
        rich->selectAll();
    }
}

class TextFieldPaste : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_window.resize(400, 300);
        // A layout given its parent installs itself there, which is how add() finds it through
        // m_window.layout().
        new QVBoxLayout(&m_window);
        m_window.show();
        // Qt gives keyboard focus only inside the active window, so the window is made active
        // before fields are added and keys are sent.
        QApplication::setActiveWindow(&m_window);
    }
    QWidget* add(const FieldKind& kind)
    {
        QWidget* field = kind.make(m_window);
        m_window.layout()->addWidget(field);
        // A child added to a window already on screen is not shown at once, so it is shown here
        // before keys or clicks reach it.
        field->show();
        HoldTwelveSelected(*field);
        return field;
    }
    // Another program's copy holding the text under the types.
    std::shared_ptr<CountingCopy::Asked> copy(const QStringList& types, const QString& text)
    {
        // The clipboard owns the mime data and deletes it when replaced, so the counts live in a
        // shared object the test can still read afterwards.
        auto asked = std::make_shared<CountingCopy::Asked>();
        QGuiApplication::clipboard()->setMimeData(new CountingCopy(types, text, asked));
        return asked;
    }

    // Owns each field made in it, so those a test leaves undeleted go with the fixture.
    QWidget m_window;
};

// The ways a user pastes: the two paste keys and the context menu.
struct PasteRoute {
    const char* name;
    std::function<void(QWidget&)> paste;
    // Read together with FieldKind::ctrlVRefused: a paste is expected to be dropped only where
    // both are true.
    bool ctrlV;
};

// The order matters: the read-only case below leaves out the context menu by its place, index 2.
// That route also expects its paste entry to be enabled, so it fits only an editable field with
// text on the clipboard.
const PasteRoute kRoutes[] = {
    {"Ctrl+V", [](QWidget& field) { PressPasteKey(field); }, true},
    {"Shift+Insert", [](QWidget& field) { PressPasteKey(field, Qt::Key_Insert, Qt::ShiftModifier); }, false},
    {"the context menu", [](QWidget& field) { EXPECT_TRUE(UseContextMenu(field, "edit-paste").pasteEnabled); }, false},
};

TEST_F(TextFieldPaste, EveryRouteReplacesTheSelectionWithTheClipboardsTextReadOnceAndUndoBringsItBack)
{
    // Nine kinds by three routes make 27 rounds; in three of them, Ctrl+V on the three refusing
    // kinds, the text must stay "12".
    for (const FieldKind& kind : EveryKind())
        for (const PasteRoute& route : kRoutes) {
            SCOPED_TRACE(std::string(kind.name) + ", " + route.name);
            QWidget* field = add(kind);
            // Each round has its own copy and counts, so reads made for an earlier field cannot
            // add to this one's.
            const auto asked = copy({QStringLiteral("text/plain")}, QStringLiteral("34"));
            route.paste(*field);
            if (route.ctrlV && kind.ctrlVRefused) {
                EXPECT_EQ(kind.text(*field), QStringLiteral("12")) << "its key rule drops Ctrl+V";
                // A dropped key must not fetch the text either, even though the field would then
                // throw it away.
                EXPECT_EQ(asked->data, 0);
            } else {
                EXPECT_EQ(kind.text(*field), QStringLiteral("34"));
                EXPECT_EQ(asked->data, 1) << "the text read once";
                // Undone from the menu: the numeric fields' key rule drops Ctrl+Z.
                UseContextMenu(*field, "edit-undo");
                EXPECT_EQ(kind.text(*field), QStringLiteral("12")) << "undone";
            }
            // At most one rather than exactly one, since a field that drops Ctrl+V need not look
            // at the clipboard at all.
            EXPECT_LE(asked->types, 1) << "the type list read once";
            delete field;
        }
}

TEST_F(TextFieldPaste, WithNothingOnTheClipboardNoRoutePastesAndTheMenusPasteIsOff)
{
    // Three ways to have no text: a cleared clipboard, a copy that lists no types, and a copy that
    // lists only an image.
    const std::function<void()> empties[] = {
        [] { QGuiApplication::clipboard()->clear(); },
        [this] { copy({}, QString()); },
        [this] { copy({QStringLiteral("image/png")}, QString()); },
    };
    for (const auto& empty : empties)
        for (const FieldKind& kind : EveryKind()) {
            SCOPED_TRACE(kind.name);
            QWidget* field = add(kind);
            empty();
            // All the routes run on one field, since none may change it, and the text is checked
            // once at the end. For kinds that drop Ctrl+V, Shift+Insert is the key that tells
            // something.
            PressPasteKey(*field);
            PressPasteKey(*field, Qt::Key_Insert, Qt::ShiftModifier);
            const ContextMenuSeen menu = UseContextMenu(*field, "edit-paste");
            // These two checks make the disabled state below mean an entry that is there but off,
            // not a menu or entry that is absent.
            EXPECT_TRUE(menu.shown);
            EXPECT_TRUE(menu.hasPaste);
            EXPECT_FALSE(menu.pasteEnabled);
            EXPECT_EQ(kind.text(*field), QStringLiteral("12"));
            delete field;
        }
}

// Right-clicks and paste keys ask the copy nothing beyond its type list,
// once: only a paste of listed text reads data.
TEST_F(TextFieldPaste, RightClicksAskTheCopyForItsTypesOnceAndNeverForData)
{
    const struct {
        const char* copy;
        QStringList types;
        // Whether the listed types count as text, and so whether the menu's paste must be on.
        bool text;
    } copies[] = {
        {"text", {QStringLiteral("text/plain")}, true},
        {"an image", {QStringLiteral("image/png")}, false},
        {"UTF-8 text alone", {QStringLiteral("text/plain;charset=utf-8")}, true},
    };
    for (const auto& held : copies)
        for (const FieldKind& kind : EveryKind()) {
            SCOPED_TRACE(std::string(kind.name) + " beside " + held.copy);
            QWidget* field = add(kind);
            const auto asked = copy(held.types, QStringLiteral("34"));
            // Three clicks against one copy: the type list may be asked for once, so the later
            // clicks must answer without asking again.
            for (int click = 0; click < 3; ++click)
                EXPECT_EQ(UseContextMenu(*field).pasteEnabled, held.text);
            EXPECT_EQ(asked->types, 1);
            EXPECT_EQ(asked->data, 0);
            // Only beside a copy without text: pasting listed text would rightly read data and
            // break the count of zero.
            if (!held.text)
                PressPasteKey(*field);
            EXPECT_EQ(asked->types, 1);
            EXPECT_EQ(asked->data, 0) << "a paste key beside no text reads nothing";
            delete field;
        }
}

// What the field itself refuses, a paste cannot bring in.
TEST_F(TextFieldPaste, APasteKeepsTheFieldsValidatorMaximumLengthAndReadOnlyState)
{
    // Each case starts from "12" all selected. With a maximum of three, "34567" replaces it and is
    // cut to "345"; "abc" fails the validator and leaves "12"; "42" lies within 0 to 99 and goes
    // in.
    const struct {
        const char* field;
        std::function<void(QLineEdit&)> set;
        QString copied;
        QString after;
    } cases[] = {
        {"at most three characters", [](QLineEdit& edit) { edit.setMaxLength(3); }, QStringLiteral("34567"),
         QStringLiteral("345")},
        {"numbers up to 99", [](QLineEdit& edit) { edit.setValidator(new QIntValidator(0, 99, &edit)); },
         QStringLiteral("abc"), QStringLiteral("12")},
        {"numbers up to 99, given one", [](QLineEdit& edit) { edit.setValidator(new QIntValidator(0, 99, &edit)); },
         QStringLiteral("42"), QStringLiteral("42")},
        {"read-only", [](QLineEdit& edit) { edit.setReadOnly(true); }, QStringLiteral("34"), QStringLiteral("12")},
    };
    for (const auto& c : cases)
        for (const PasteRoute& route : kRoutes) {
            SCOPED_TRACE(std::string(c.field) + ", " + route.name);
            // A read-only field's menu is Qt's, without 貼り付け.
            if (c.field == std::string("read-only") && &route == &kRoutes[2])
                continue;
            auto* edit = new QLineEdit(&m_window);
            m_window.layout()->addWidget(edit);
            // The limit is set before the "12" goes in; setText is held back by neither a
            // validator nor the read-only state, so every case starts from the same text.
            c.set(*edit);
            HoldTwelveSelected(*edit);
            copy({QStringLiteral("text/plain")}, c.copied);
            route.paste(*edit);
            EXPECT_EQ(edit->text(), c.after);
            delete edit;
        }
    // A spin box takes no number out of its range.
    auto* spin = new QSpinBox(&m_window);
    m_window.layout()->addWidget(spin);
    // 4000 is above 99, so the whole paste is refused and "12" stays; it is neither lowered to 99
    // nor shortened to "40".
    spin->setRange(0, 99);
    HoldTwelveSelected(*spin);
    copy({QStringLiteral("text/plain")}, QStringLiteral("4000"));
    PressPasteKey(*spin);
    EXPECT_EQ(spin->cleanText(), QStringLiteral("12"));
}

// The menus read as Qt's own do, item for item, but for 貼り付け's state,
// which Qt's gets by asking the copy for its text.
TEST_F(TextFieldPaste, TheContextMenusItemsAreQtsOwn)
{
    const auto itemsOf = [](QMenu* menu) {
        QStringList items;
        for (const QAction* action : menu->actions())
            items << MenuItemShown(*action);
        // createStandardContextMenu leaves the menu to its caller, so it is deleted here, once its
        // items have been copied out as strings.
        delete menu;
        return items;
    };
    copy({QStringLiteral("text/plain")}, QStringLiteral("34"));
    auto* line = new QLineEdit(&m_window);
    auto* box = new QPlainTextEdit(&m_window);
    m_window.layout()->addWidget(line);
    m_window.layout()->addWidget(box);
    // Each field has its own lambda because createStandardContextMenu belongs to the two classes
    // separately, not to QWidget.
    const std::pair<QWidget*, std::function<QMenu*()>> fields[] = {
        {line, [line] { return line->createStandardContextMenu(); }},
        {box, [box] { return box->createStandardContextMenu(); }},
    };
    for (const auto& [field, qtsOwn] : fields) {
        SCOPED_TRACE(field->metaObject()->className());
        // Undo, cut, copy and the like depend on the text, selection and history, so the field is
        // put in a known state before both menus are built from it.
        HoldTwelveSelected(*field);
        const QStringList expected = itemsOf(qtsOwn());
        // Joined into one string, so that a difference prints both menus whole.
        EXPECT_EQ(UseContextMenu(*field).items.join(u' ').toStdString(), expected.join(u' ').toStdString());
    }
}

} // namespace
