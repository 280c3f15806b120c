#include "platform/CharacterFilter.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>

namespace {

bool IsDialogKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape || key == Qt::Key_Tab ||
           key == Qt::Key_Backtab;
}

} // namespace

bool SwallowsKey(const QKeyEvent& event, const CharacterRule& accepts)
{
    // Select-all is a key of the field, not a character typed into it.
    if (event.key() == Qt::Key_Backspace || IsDialogKey(event.key()) || event.matches(QKeySequence::SelectAll))
        return false;
    const bool control = event.modifiers().testFlag(Qt::ControlModifier) ||
                         event.modifiers().testFlag(Qt::MetaModifier);
    const bool typesCharacter = !event.text().isEmpty() || (event.key() >= Qt::Key_Space && event.key() <= 0xFF);
    if (control && typesCharacter)
        return true;
    // Delete brings the control character DEL as its text: it edits, it types nothing.
    for (QChar c : event.text())
        if (c.category() != QChar::Other_Control && !accepts(c))
            return true;
    return false;
}

void FilterCommittedText(QInputMethodEvent& event, const CharacterRule& accepts)
{
    QString kept;
    for (QChar c : event.commitString())
        if (accepts(c))
            kept += c;
    if (kept != event.commitString())
        event.setCommitString(kept, event.replacementStart(), event.replacementLength());
}
