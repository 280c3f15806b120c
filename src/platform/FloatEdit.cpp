/*
 * Holds a line edit to the characters of a decimal number by putting key presses and input method
 * text through one test, Accepts(). It judges single characters, not their order, so "1.2.3" can
 * be typed.
 */
#include "platform/FloatEdit.h"

#include "platform/CharacterFilter.h"
#include "platform/TextFieldPaste.h"

#include <QKeyEvent>

CFloatEdit::CFloatEdit(QWidget* parent) : QLineEdit(parent)
{
    LeavePasteKeysToTheFieldsRule(*this);
}

bool CFloatEdit::Accepts(QChar c, bool noMinus)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= 0xFF10 && u <= 0xFF19) || u == u'\b' || u == u'.' || u == 0xFF0D ||
           u == 0xFF0E || (!noMinus && u == u'-');
}

void CFloatEdit::keyPressEvent(QKeyEvent* event)
{
    // The flag is read at each key, so a later change takes effect at once.
    if (SwallowsKey(*event, [this](QChar c) { return Accepts(c, m_bNoMinus); }))
        return;
    QLineEdit::keyPressEvent(event);
}

void CFloatEdit::inputMethodEvent(QInputMethodEvent* event)
{
    FilterCommittedText(*event, [this](QChar c) { return Accepts(c, m_bNoMinus); });
    QLineEdit::inputMethodEvent(event);
}
