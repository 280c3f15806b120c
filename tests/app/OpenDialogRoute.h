#pragma once
// A file opened as a user opens it: Ctrl+O on the main window, the path typed
// into the open dialog's file name field, Return.

#include "sheets/ModalDriver.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

// Whether the open dialog came up and took the typed path.
inline bool OpenWithCtrlO(QWidget& mainWindow, const QString& path)
{
    bool typed = false;
    WhenModal([&typed, path](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr) << "not the open dialog";
        // The dialog opens with the focus in its file name field.
        ASSERT_TRUE(QTest::qWaitFor([] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }))
            << "the file name field has no focus";
        auto* name = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QTest::keyClicks(name, path);
        typed = true;
        QTest::keyClick(name, Qt::Key_Return);
        // A completion list that opened over the field takes the first Return.
        if (dialog->isVisible())
            QTest::keyClick(name, Qt::Key_Return);
    });
    QApplication::setActiveWindow(&mainWindow);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&mainWindow));
    QTest::keyClick(&mainWindow, Qt::Key_O, Qt::ControlModifier);
    return typed;
}
