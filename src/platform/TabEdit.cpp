/*
 * Sorts key presses into cell moves, dropped characters and ordinary editing. Tab and Backtab are
 * taken in event(), the other moving keys in keyPressEvent(), which tries the move first, the
 * character filter second and QLineEdit last. Text from an input method arrives without key
 * presses, so it passes the same Accepts() rule on its own path.
 */
#include "platform/TabEdit.h"

#include "platform/CharacterFilter.h"
#include "platform/TextFieldPaste.h"
#include "platform/Messages.h"

#include <QKeyEvent>

CTabEdit::CTabEdit(QWidget* parent) : QLineEdit(parent)
{
    LeavePasteKeysToTheFieldsRule(*this);
}

bool CTabEdit::Accepts(QChar c)
{
    return (c >= u'0' && c <= u'9') || c == u'\b' || c == u'+' || c == u'-';
}

std::optional<unsigned> CTabEdit::MoveKeyCode(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Tab:
    // Shift+Tab arrives as Key_Backtab and sends the same 0x09, so the message alone does not tell
    // the direction.
    case Qt::Key_Backtab:
        return 0x09; // VK_TAB
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 0x0D; // VK_RETURN
    case Qt::Key_PageUp:
        return 0x21; // VK_PRIOR
    case Qt::Key_PageDown:
        return 0x22; // VK_NEXT
    case Qt::Key_End:
        return 0x23;
    case Qt::Key_Home:
        return 0x24;
    case Qt::Key_Up:
        return 0x26;
    case Qt::Key_Down:
        return 0x28;
    default:
        return std::nullopt;
    }
}

bool CTabEdit::SendMoveKey(int qtKey)
{
    const std::optional<unsigned> code = MoveKeyCode(qtKey);
    if (!code)
        return false;
    if (QWidget* parent = parentWidget())
        SendKvMessage(parent, kMoveMessage, *code, 0);
    // A moving key counts as handled even without a parent, so it never reaches QLineEdit.
    return true;
}

bool CTabEdit::event(QEvent* event)
{
    // Tab would otherwise move the focus before the key reaches the field.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && SendMoveKey(key))
            return true;
    }
    return QLineEdit::event(event);
}

void CTabEdit::keyPressEvent(QKeyEvent* event)
{
    if (SendMoveKey(event->key()))
        return;
    if (SwallowsKey(*event, &CTabEdit::Accepts))
        return;
    QLineEdit::keyPressEvent(event);
}

void CTabEdit::inputMethodEvent(QInputMethodEvent* event)
{
    // Must run before the base class, which inserts the committed text.
    FilterCommittedText(*event, &CTabEdit::Accepts);
    QLineEdit::inputMethodEvent(event);
}
