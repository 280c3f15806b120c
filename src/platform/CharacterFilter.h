#pragma once
// The typing rule of the numeric edit fields: only characters the field
// accepts reach it. Keys that type nothing (arrows, Delete, Home) pass, as
// do the keys a dialog acts on (Enter, Escape) and Ctrl+A, which selects the
// field's text; Backspace always passes. Any other key held with Ctrl types
// a control character and is swallowed, so Ctrl+C, Ctrl+V and Ctrl+X do
// nothing there (the field's context menu still copies and pastes). Text committed by an input method keeps only
// the characters the field accepts.

#include <functional>

class QChar;
class QInputMethodEvent;
class QKeyEvent;

using CharacterRule = std::function<bool(QChar)>;

// True when the key event must not reach the field.
bool SwallowsKey(const QKeyEvent& event, const CharacterRule& accepts);
// Drops the refused characters from the event's commit string.
void FilterCommittedText(QInputMethodEvent& event, const CharacterRule& accepts);
