#pragma once
// Drives a modal dialog the way a user would: the action runs once the
// dialog is the active modal widget, from the dialog's own event loop.

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <gtest/gtest.h>

// Runs action on the next modal dialog other than `outer` once it is shown.
inline void WhenModal(std::function<void(QWidget*)> action, QWidget* outer = nullptr, int tries = 200)
{
    QTimer::singleShot(10, [action = std::move(action), outer, tries]() mutable {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != outer && modal->isVisible()) {
            // Focus (and the descriptions that follow it) needs an active window.
            modal->activateWindow();
            QTest::qWaitForWindowActive(modal, 2000);
            action(modal);
            return;
        }
        if (tries > 0)
            WhenModal(std::move(action), outer, tries - 1);
        else
            ADD_FAILURE() << "no modal dialog appeared";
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
