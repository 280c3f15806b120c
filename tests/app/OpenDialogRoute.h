#pragma once
// A file opened as a user opens it: Ctrl+O on the main window, the path typed
// into the open dialog's file name field, Return.

#include "common/TestScope.h"
#include "sheets/ModalDriver.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

// Closes a modal dialog a driver could not finish with, so that the command
// that opened it returns and the test goes on to fail where it stands.
inline void CloseUnfinishedDialog(QWidget* modal)
{
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
    else if (modal)
        modal->close();
}

// A box Qt's file dialog opens over itself (a path it calls missing, say)
// would hold the key press that opened it for good: while the dialog is up,
// such a box is named as a failure and closed, and so is the dialog.
inline void FailOnBoxesOver(QFileDialog* dialog)
{
    const QPointer<QFileDialog> watched(dialog);
    QTimer::singleShot(50, RunningTestScope(), [watched] {
        if (!watched || !watched->isVisible())
            return;
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != watched && modal->isVisible()) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ADD_FAILURE() << "the file dialog answered with a box of its own: \""
                          << (box ? box->text() : modal->windowTitle()).toStdString() << "\"";
            CloseUnfinishedDialog(modal);
            CloseUnfinishedDialog(watched);
            return;
        }
        FailOnBoxesOver(watched);
    });
}

// The file name field of an open dialog, ready to type into; null (after a
// failure) when the field never got the focus. Its completion list is
// switched off: the list opens over the field once the folders of the typed
// path are read, at a moment that depends on what those folders hold, and
// then takes the Return meant for the dialog.
inline QLineEdit* OpenDialogNameField(QFileDialog* dialog)
{
    // The dialog opens with the focus in its file name field.
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!name || !QTest::qWaitFor([name] { return name->hasFocus(); })) {
        ADD_FAILURE() << "the file name field has no focus";
        return nullptr;
    }
    name->setCompleter(nullptr);
    return name;
}

// Types the text into the field as a user does: keys for ASCII, and what
// an input method commits for the rest (Japanese, or a character pasted),
// which no key of its own gives.
inline void TypeIntoField(QLineEdit* field, const QString& text)
{
    qsizetype at = 0;
    while (at < text.size()) {
        const bool ascii = text[at].unicode() < 0x80;
        qsizetype end = at;
        while (end < text.size() && (text[end].unicode() < 0x80) == ascii)
            ++end;
        const QString run = text.mid(at, end - at);
        if (ascii) {
            QTest::keyClicks(field, run);
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(run);
            QApplication::sendEvent(field, &commit);
        }
        at = end;
    }
}

// Ctrl+O on the main window, made active first as a user's click would.
inline void PressCtrlO(QWidget& mainWindow)
{
    // Through the window system, as a click does: the window a closed dialog
    // left may be Qt's active one while the system gives the keys to none.
    mainWindow.activateWindow();
    QApplication::setActiveWindow(&mainWindow);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&mainWindow));
    QTest::keyClick(&mainWindow, Qt::Key_O, Qt::ControlModifier);
}

// Whether the open dialog came up and took the typed path. Whatever goes
// wrong, the dialog does not stay open: the test fails and carries on.
inline bool OpenWithCtrlO(QWidget& mainWindow, const QString& path)
{
    bool typed = false;
    WhenModal([&typed, path](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        QLineEdit* name = dialog ? OpenDialogNameField(dialog) : nullptr;
        if (!name) {
            if (!dialog)
                ADD_FAILURE() << "not the open dialog";
            CloseUnfinishedDialog(modal);
            return;
        }
        TypeIntoField(name, path);
        if (!QTest::qWaitFor([name, path] { return name->text() == path; })) {
            ADD_FAILURE() << "the file name field holds \"" << name->text().toStdString() << "\", not the path typed";
            CloseUnfinishedDialog(dialog);
            return;
        }
        typed = true;
        FailOnBoxesOver(dialog);
        QTest::keyClick(name, Qt::Key_Return);
        const QPointer<QFileDialog> open(dialog);
        if (!QTest::qWaitFor([open] { return !open || !open->isVisible(); })) {
            ADD_FAILURE() << "the open dialog did not take " << path.toStdString();
            CloseUnfinishedDialog(open);
        }
    });
    PressCtrlO(mainWindow);
    return typed;
}

// What a name typed into a save dialog came to.
struct SaveDialogOutcome {
    bool saveButtonEnabled = false; // 保存, once the name was typed
    bool dialogClosed = false;      // after Enter
};

// The save dialog's 保存 button; null after a failure, the dialog closed,
// when the modal is not a save dialog.
inline QPushButton* SaveDialogButton(QWidget* modal)
{
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    auto* buttons = dialog ? dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")) : nullptr;
    QPushButton* save = buttons ? buttons->button(QDialogButtonBox::Save) : nullptr;
    if (!save) {
        ADD_FAILURE() << "not the save dialog";
        CloseUnfinishedDialog(modal);
    }
    return save;
}

// In the save dialog just opened: the name field emptied and the name typed;
// whether 保存 can be pressed once it is typed (after waiting for it in
// vain, it cannot). Null after a failure, the dialog closed.
inline QLineEdit* TypeNameToSave(QWidget* modal, const QString& typed, bool& saveButtonEnabled)
{
    QPushButton* save = SaveDialogButton(modal);
    QLineEdit* name = save ? OpenDialogNameField(static_cast<QFileDialog*>(modal)) : nullptr;
    if (!name) {
        CloseUnfinishedDialog(modal);
        return nullptr;
    }
    name->clear();
    TypeIntoField(name, typed);
    saveButtonEnabled = QTest::qWaitFor([save] { return save->isEnabled(); });
    return name;
}

// In the save dialog just opened: the name field emptied, the name typed,
// Enter pressed once 保存 can be pressed (or after waiting for it in vain).
// The dialog does not stay open.
inline SaveDialogOutcome SaveUnderTypedName(QWidget* modal, const QString& typed)
{
    SaveDialogOutcome outcome;
    QLineEdit* name = TypeNameToSave(modal, typed, outcome.saveButtonEnabled);
    if (!name)
        return outcome;
    auto* dialog = static_cast<QFileDialog*>(modal);
    FailOnBoxesOver(dialog);
    QTest::keyClick(name, Qt::Key_Return);
    const QPointer<QFileDialog> shown(dialog);
    outcome.dialogClosed = QTest::qWaitFor([shown] { return !shown || !shown->isVisible(); });
    if (!outcome.dialogClosed)
        CloseUnfinishedDialog(shown);
    return outcome;
}
