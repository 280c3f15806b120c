/*
 * Applies one character rule to key presses and to text committed by an input method, before
 * QLineEdit handles either.
 */
#include "platform/NumericEdit.h"

#include "platform/CharacterFilter.h"
#include "platform/TextFieldPaste.h"

#include <QKeyEvent>

CNumericEdit::CNumericEdit(QWidget* parent) : QLineEdit(parent)
{
    LeavePasteKeysToTheFieldsRule(*this);
}

bool CNumericEdit::Accepts(QChar c, bool unsignedOnly)
{
    return (c >= u'0' && c <= u'9') || c == u'\b' || (!unsignedOnly && (c == u'-' || c == u'+'));
}

void CNumericEdit::keyPressEvent(QKeyEvent* event)
{
    // The flag is read at the key press, not when the field is built, so setting it later still
    // takes effect.
    if (SwallowsKey(*event, [this](QChar c) { return Accepts(c, m_bUnsigned); }))
        return;
    QLineEdit::keyPressEvent(event);
}

void CNumericEdit::inputMethodEvent(QInputMethodEvent* event)
{
    FilterCommittedText(*event, [this](QChar c) { return Accepts(c, m_bUnsigned); });
    QLineEdit::inputMethodEvent(event);
}
