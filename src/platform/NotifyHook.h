#pragma once
// Turns the user's choice in a combo box, or a new current row of a list,
// into WM_USER+201 posted to its dialog, so the dialog reacts after the
// control has finished its own work (the glyph-import dialog draws its
// character box in the newly chosen font on it). Other controls are not
// watched. Installing twice keeps one hook; the hook goes with the control
// or the dialog.

class QWidget;

constexpr unsigned kNotifyHookMessage = 0x0400 + 201;

void InstallNotifyHook(QWidget* dialog, QWidget* control);
void RemoveNotifyHook(QWidget* dialog, QWidget* control);
