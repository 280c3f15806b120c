#pragma once
// Paste in every text field (line edits, the edits of spin boxes and of
// editable combo boxes, multi-line boxes), the program's and Qt's own, decided
// from the clipboard's type list (ClipboardTypes). Qt's fields ask the
// clipboard's owner themselves on every right-click and every paste key:
// beside an owner that never answers each of those waits out the toolkit's
// whole time-out. Here the paste keys and the fields' context menus are
// caught once for the whole application: the menu's 貼り付け is on when the
// list holds text, and a paste reads the text once, only when the list holds
// it, and inserts it through the field's own path, so that its validator,
// maximum length, undo and its own rules (a box that takes no more lines
// than it shows) apply as to anything typed. A middle click pastes X's
// primary selection the same way: its types asked once, its text only when
// they hold it (Qt's multi-line box does not survive a selection that lists
// no type, nor an empty clipboard on X). Read-only fields are left to Qt,
// which asks the clipboard nothing for them.

class QWidget;

// Catches the paste keys and context menus of every text field from now on
// (once per application; later calls do nothing).
void InstallTextFieldPaste();

// A field whose own key rule swallows every character key held with Ctrl
// (CharacterFilter): Ctrl+V is left to that rule, which drops it; Shift+Insert
// and the context menu still paste.
void LeavePasteKeysToTheFieldsRule(QWidget& field);
