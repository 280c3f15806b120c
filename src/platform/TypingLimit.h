#pragma once
// A length limit on what the user types into a line edit, that never cuts
// the text the program puts there. QLineEdit's own maximum length cuts a
// longer text as soon as it is set, so a field showing a name read from a
// font would hand back less than the font holds although nobody typed in it.
// With this limit the field shows such a text whole; typing, pasting and an
// input method's text can shorten it but never make it longer, and a text
// within the limit never grows past it: what would go past is cut from the
// end of what was added.

class QLineEdit;

void LimitTyping(QLineEdit* edit, int limit);
