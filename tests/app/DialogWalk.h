#pragma once
// Walks the dialogs a user reaches and drives their labels as a user does:
// every page of a property sheet, and every "..." button of a dialog or page
// (the dialog it opens is walked in turn). On each shown page a label's
// Alt+key is pressed, a distinct value is typed, and the value is read back
// from the field the label names, which must be the field shown beside or
// under the label; every text the page shows is searched for an "&" that
// would be drawn as it stands. A walker given another inspection checks
// that on each page instead, and may close each dialog its own way.

#include "sheets/CBPropertySheet.h"
#include "sheets/NumberField.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace dialog_walk {

// Qt draws "&X" of a button, group box, tab or a label with a field as an
// underlined X; a header, a list or combo item, a title or a label without a
// field shows the "&".
inline bool ShowsAmpersand(const QString& text)
{
    return QString(text).remove(QStringLiteral("&&")).contains(u'&');
}

inline bool IsRichLabel(const QLabel& label)
{
    return label.textFormat() == Qt::RichText
           || (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
}

// The texts of the shown widgets that show an "&" as it stands.
inline QStringList LiteralAmpersands(const QWidget& dialog)
{
    QStringList found;
    const auto check = [&found](const QString& text) {
        if (ShowsAmpersand(text))
            found << text;
    };
    check(dialog.windowTitle());
    for (const QWidget* widget : dialog.findChildren<QWidget*>()) {
        if (!widget->isVisible())
            continue;
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            if (!label->buddy() && !IsRichLabel(*label))
                check(label->text());
        } else if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
            for (int i = 0; i < combo->count(); ++i)
                check(combo->itemText(i));
        } else if (const auto* view = qobject_cast<const QAbstractItemView*>(widget); view && view->model()) {
            const QAbstractItemModel& model = *view->model();
            for (int c = 0; c < model.columnCount(); ++c)
                check(model.headerData(c, Qt::Horizontal).toString());
        }
    }
    return found;
}

// The key that moves to a label's field, and how many shown widgets of the
// dialog answer the same key (Qt moves among them one press at a time).
inline QKeyCombination Mnemonic(const QString& text)
{
    return QKeySequence::mnemonic(text)[0];
}

inline int SharersOf(const QWidget& dialog, QKeyCombination key)
{
    int count = 0;
    for (const QWidget* widget : dialog.findChildren<QWidget*>()) {
        if (!widget->isVisible() || !widget->isEnabled())
            continue;
        if (const auto* label = qobject_cast<const QLabel*>(widget); label && label->buddy())
            count += Mnemonic(label->text()) == key;
        else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            count += Mnemonic(button->text()) == key;
    }
    return std::max(count, 1);
}

// The edit a field's typed text lands in.
inline QLineEdit* TextOf(QWidget* field)
{
    if (auto* number = qobject_cast<CNumberField*>(field))
        return number->Edit();
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        return edit;
    if (auto* combo = qobject_cast<QComboBox*>(field))
        return combo->lineEdit();
    if (qobject_cast<QAbstractSpinBox*>(field))
        return field->findChild<QLineEdit*>();
    if (field->focusProxy())
        return TextOf(field->focusProxy());
    return nullptr;
}

inline bool Inside(const QWidget* field, const QWidget* widget)
{
    return widget && (widget == field || field->isAncestorOf(widget));
}

// A widget that takes a value typed or chosen: what a label names.
inline bool IsField(const QWidget& widget)
{
    return qobject_cast<const QLineEdit*>(&widget) || qobject_cast<const QComboBox*>(&widget)
           || qobject_cast<const QAbstractSpinBox*>(&widget) || qobject_cast<const QAbstractItemView*>(&widget)
           || qobject_cast<const CNumberField*>(&widget) || widget.inherits("QTextEdit")
           || widget.inherits("QPlainTextEdit");
}

inline QRect RectIn(const QWidget& dialog, const QWidget& widget)
{
    return QRect(widget.mapTo(&dialog, QPoint(0, 0)), widget.size());
}

// The field a label stands for as the dialog shows it, whatever its buddy
// says: the nearest field on the label's row to its right, or under it in its
// column; null when there is none.
inline QWidget* FieldShownFor(const QDialog& dialog, const QLabel& label)
{
    QList<QWidget*> fields;
    for (QWidget* widget : dialog.findChildren<QWidget*>())
        if (widget->isVisible() && IsField(*widget))
            fields << widget;
    const QRect at = RectIn(dialog, label);
    QWidget* nearest = nullptr;
    int nearestGap = 0;
    for (QWidget* field : fields) {
        // The edit of a combo box or a number field is part of that field.
        const bool part = std::any_of(fields.begin(), fields.end(),
                                      [field](const QWidget* outer) { return outer != field && outer->isAncestorOf(field); });
        if (part)
            continue;
        const QRect rect = RectIn(dialog, *field);
        const bool onTheRow = (rect.top() <= at.center().y() && at.center().y() <= rect.bottom())
                              || (at.top() <= rect.center().y() && rect.center().y() <= at.bottom());
        const bool inTheColumn = rect.left() <= at.right() && at.left() <= rect.right();
        int gap = -1;
        if (onTheRow && rect.left() >= at.right() - 2)
            gap = rect.left() - at.right();
        else if (inTheColumn && rect.top() >= at.bottom() - 2)
            gap = rect.top() - at.bottom();
        if (gap >= 0 && (!nearest || gap < nearestGap)) {
            nearest = field;
            nearestGap = gap;
        }
    }
    return nearest;
}

inline QString Describe(const QWidget* widget)
{
    if (!widget)
        return QStringLiteral("nothing");
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName());
}

// Presses the label's Alt+key from another field, types `value` where the
// focus went and reads it back from the label's field; an empty text when
// all went as it should, else what went wrong. The field's text is put back.
inline QString DriveLabel(QDialog& dialog, QLabel& label, const QString& value)
{
    QWidget* field = label.buddy();
    if (!field)
        return QStringLiteral("no field");
    if (!field->isVisible() || !field->isEnabled())
        return QString(); // not reachable in this state of the dialog
    // The key must lead to the field the user sees beside or under the label,
    // not merely to some field: two labels' fields swapped would pass otherwise.
    if (IsField(*field) || field->focusProxy()) {
        const QWidget* shown = FieldShownFor(dialog, label);
        if (!Inside(field, shown) && !Inside(shown, field))
            return QStringLiteral("names %1, but the field beside or under it is %2").arg(Describe(field), Describe(shown));
    }
    // The press starts from another field of the dialog, as after a click there.
    const QWidget* start = QApplication::focusWidget();
    if (!start || !dialog.isAncestorOf(start) || Inside(field, start))
        for (QWidget* other : dialog.findChildren<QWidget*>())
            if (!Inside(field, other) && other->isVisible() && other->isEnabled() && other->focusPolicy() != Qt::NoFocus) {
                other->setFocus();
                break;
            }
    const QKeyCombination key = Mnemonic(label.text());
    for (int press = SharersOf(dialog, key); press > 0 && !Inside(field, QApplication::focusWidget()); --press) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &dialog;
        QTest::keyClick(target, key.key(), key.keyboardModifiers());
    }
    QWidget* focus = QApplication::focusWidget();
    if (!Inside(field, focus))
        return QStringLiteral("the key leads to %1").arg(Describe(focus));
    QLineEdit* edit = TextOf(field);
    if (!edit || edit->isReadOnly() || !qobject_cast<QLineEdit*>(focus))
        return QString(); // a list, a check box or a read-only field: reaching it is all
    const QString before = edit->text();
    QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(focus, value);
    const QString typed = edit->text();
    edit->setText(before);
    if (typed != value)
        return QStringLiteral("typed %1, the field reads \"%2\"").arg(value, typed);
    return QString();
}

class Walker {
public:
    QStringList seen;
    QStringList faults;
    // Checks each shown dialog or page in place of the labels' keys; the
    // faults it finds go to `faults`.
    std::function<void(QDialog&, const QString& route)> inspect;
    // Closes each walked dialog; it is cancelled when none is given.
    std::function<void(QDialog&, const QString& route)> close;

    // Runs `open`, which shows a modal dialog over `outer` and returns once
    // it is closed, and walks that dialog; false when none came up.
    bool WalkWhat(const QString& route, const std::function<void()>& open, QWidget* outer = nullptr, int depth = 0)
    {
        bool walked = false;
        QTimer inspector;
        inspector.setInterval(2);
        const QWidgetList before = ShownWindows();
        QObject::connect(&inspector, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog && dialog != outer && dialog->isVisible()) {
                inspector.stop();
                walked = true;
                Walk(*dialog, route, depth);
                if (close)
                    close(*dialog, route);
                else
                    dialog->reject();
                return;
            }
            // A window that keeps a loop of its own (the glyph picker) is no
            // dialog to walk: it is closed, which cancels it.
            for (QWidget* window : ShownWindows())
                if (!before.contains(window) && !qobject_cast<QDialog*>(window)) {
                    inspector.stop();
                    walked = true;
                    seen << route + QStringLiteral(" (window)");
                    window->close();
                    return;
                }
        });
        inspector.start();
        open();
        inspector.stop();
        return walked;
    }

private:
    // By its Qt base: a dialog of ours without Q_OBJECT names itself "QDialog".
    static bool IsQtsOwn(const QDialog& dialog)
    {
        for (const char* kind : {"QFileDialog", "QColorDialog", "QFontDialog", "QAbstractPrintDialog",
                                 "QPageSetupDialog", "QPrintPreviewDialog", "QInputDialog", "QMessageBox",
                                 "QProgressDialog", "QErrorMessage"})
            if (dialog.inherits(kind))
                return true;
        return false;
    }

    static QWidgetList ShownWindows()
    {
        QWidgetList shown;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && window->windowType() != Qt::Popup && window->windowType() != Qt::ToolTip)
                shown << window;
        return shown;
    }

    // The window the user types into; a dialog closed over it may have left
    // no window active.
    void Activate(QDialog& dialog, const QString& route)
    {
        if (QApplication::activeWindow() == &dialog)
            return;
        dialog.activateWindow();
        QApplication::setActiveWindow(&dialog);
        if (!QTest::qWaitForWindowActive(&dialog, 30000))
            faults << route + QStringLiteral(": the dialog never became active");
    }

    void Walk(QDialog& dialog, const QString& route, int depth)
    {
        Activate(dialog, route);
        // Qt's own dialogs (files, colours, printers) are Qt's to label; a
        // file dialog with a check box of ours added is still Qt's.
        if (IsQtsOwn(dialog)) {
            seen << route + QStringLiteral(" (Qt)");
            return;
        }
        auto* sheet = qobject_cast<CCBPropertySheet*>(&dialog);
        if (!sheet) {
            WalkShown(dialog, route, depth);
            return;
        }
        for (int page = 0; page < sheet->GetPageCount(); ++page) {
            const QString title = route + QStringLiteral(" > ") + sheet->GetPage(page)->Title().trimmed();
            if (!sheet->SetActivePage(page)) {
                faults << title + QStringLiteral(": the page cannot be shown");
                continue;
            }
            QCoreApplication::processEvents();
            Activate(dialog, title);
            WalkShown(dialog, title, depth);
        }
    }

    void DriveLabels(QDialog& dialog, const QString& route)
    {
        for (const QString& text : LiteralAmpersands(dialog))
            faults << QStringLiteral("%1: \"%2\" shows its &").arg(route, text);
        int typed = 0;
        for (QLabel* label : dialog.findChildren<QLabel*>()) {
            if (!label->isVisible() || IsRichLabel(*label) || !ShowsAmpersand(label->text()))
                continue;
            const QString fault = DriveLabel(dialog, *label, QString::number(41 + 7 * typed++));
            if (!fault.isEmpty())
                faults << QStringLiteral("%1: %2 %3").arg(route, label->text(), fault);
        }
    }

    void WalkShown(QDialog& dialog, const QString& route, int depth)
    {
        seen << route;
        if (qEnvironmentVariableIsSet("KIVREL_LIST_DIALOGS"))
            qInfo("%s", qPrintable(route));
        // KIVREL_DIALOG_SHOTS=folder keeps a picture of each page walked, to look at.
        if (const QString folder = qEnvironmentVariable("KIVREL_DIALOG_SHOTS"); !folder.isEmpty())
            dialog.grab().save(QStringLiteral("%1/%2 %3.png").arg(folder).arg(seen.size(), 3, 10, QLatin1Char('0'))
                                   .arg(QString(route).replace(u'/', u'_')));
        if (inspect)
            inspect(dialog, route);
        else
            DriveLabels(dialog, route);
        if (depth >= 3)
            return;
        QList<QPointer<QPushButton>> opening;
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
            if (button->isVisible() && button->isEnabled() && button->text().endsWith(QStringLiteral("...")))
                opening << button;
        for (const QPointer<QPushButton>& button : opening) {
            if (!button || !button->isVisible() || !button->isEnabled())
                continue;
            const QString next = route + QStringLiteral(" > ") + QString(button->text()).remove(u'&');
            WalkWhat(next, [&button] { QTest::mouseClick(button, Qt::LeftButton); }, &dialog, depth + 1);
        }
    }
};

} // namespace dialog_walk
