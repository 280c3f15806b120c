#pragma once
// Text put into a line edit in one piece, as a paste or an input method
// commits it; shared by the tests and the benchmarks that type into sheets.

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QString>
#include <QTest>

// Replaces the box's text in one piece, as a paste or an input method would.
inline void PasteInto(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    if (text.isEmpty()) {
        QTest::keyClick(edit, Qt::Key_Backspace);
        return;
    }
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(edit, &event);
}
