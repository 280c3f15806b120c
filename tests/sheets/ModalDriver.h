#pragma once
// Drives a modal dialog the way a user would: the action runs once the
// dialog is the active modal widget, from the dialog's own event loop. A
// driver still waiting when its test ends waits no longer.

#include "common/TestScope.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <gtest/gtest.h>

// Runs action on the next modal dialog other than `outer` once it is shown;
// a failure when none is shown before the deadline (generous: a busy machine
// builds a dialog many times slower than a quiet one). Once the test has
// failed, the driver waits no longer: every dialog is closed unanswered
// then, and an action whose dialog never came may refer to a caller that
// has returned.
inline void WhenModal(std::function<void(QWidget*)> action, QWidget* outer = nullptr,
                      QDeadlineTimer deadline = QDeadlineTimer(60000))
{
    QTimer::singleShot(10, RunningTestScope(), [action = std::move(action), outer, deadline]() mutable {
        if (::testing::Test::HasFailure())
            return;
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != outer && modal->isVisible()) {
            // Focus (and the descriptions that follow it) needs an active window.
            modal->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(modal, 30000)) << "the dialog never became active";
            action(modal);
            return;
        }
        if (!deadline.hasExpired())
            WhenModal(std::move(action), outer, deadline);
        else
            ADD_FAILURE() << "waited 60 s for a modal dialog to appear";
    });
}

inline QPushButton* Button(QWidget* dialog, const char* name)
{
    return dialog->findChild<QPushButton*>(QString::fromLatin1(name));
}

inline void Click(QWidget* dialog, const char* name)
{
    QPushButton* button = Button(dialog, name);
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton);
}

// Replaces the text of the visible edit named after control, typing it.
inline void TypeInto(QWidget* dialog, int control, const QString& text)
{
    QLineEdit* edit = nullptr;
    for (QLineEdit* candidate : dialog->findChildren<QLineEdit*>(QString::number(control)))
        if (candidate->isVisible())
            edit = candidate;
    ASSERT_NE(edit, nullptr) << control;
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    // QTest types ASCII only; other text arrives as an input method would commit it.
    bool ascii = true;
    for (QChar c : text)
        ascii = ascii && c.unicode() < 0x80;
    if (ascii)
        QTest::keyClicks(edit, text);
    else
        edit->insert(text);
}

// Answers a file dialog with the path typed into its name field (the
// folder's listing may not have been read yet), then OK.
inline void AcceptFileDialogWith(QFileDialog* dialog, const QString& path)
{
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(path);
    static_cast<QDialog*>(dialog)->accept();
    if (dialog->isVisible())
        dialog->reject();
}
