#pragma once
// Turns the user's choice in a combo box into WM_USER+201 posted to its
// dialog, so the dialog reacts after the box has finished its own work (the
// font-import dialogs show their sample in the newly chosen font on it).
// Installing twice keeps one hook; the hook goes with the box or the dialog.

class QComboBox;
class QWidget;

constexpr unsigned kNotifyHookMessage = 0x0400 + 201;

void InstallNotifyHook(QWidget* dialog, QComboBox* control);
void RemoveNotifyHook(QWidget* dialog, QComboBox* control);
