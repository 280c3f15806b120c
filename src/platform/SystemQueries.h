#pragma once
// Questions about the system for the about box's report and the window
// arrangement, and two small window helpers.

#include <QString>

class QWidget;

// Appends the system's name, version and word size, e.g.
// "Debian GNU/Linux 12 (bookworm) (build 6.1.0-18-amd64), 64-bit". 1 built,
// 0 when the system could not be asked.
int GetWindowsVersionText(QString& text);

// Built-in groups, by their well-known relative identifiers.
enum BuiltinGroup : unsigned {
    DOMAIN_ALIAS_RID_ADMINS = 544,
    DOMAIN_ALIAS_RID_USERS = 545,
    DOMAIN_ALIAS_RID_GUESTS = 546,
    DOMAIN_ALIAS_RID_POWER_USERS = 547,
};
// The nearest fact on this system: administrators are the superuser and the
// members of "sudo", "wheel" or "admin"; every user is a user; nobody is a
// guest or a power user.
bool IsMemberOfBuiltinGroup(unsigned relativeId);
bool IsUserAdministrator();

// Desktops of the window manager cannot be asked about here: returns 0 (the
// question could not be asked) and sets onCurrent to 0.
int IsWindowOnCurrentVirtualDesktop(QWidget* window, int& onCurrent);

// Sets the window's text (a label's text, another widget's title) only when
// it differs, so that frames and status panes do not flicker.
void SetWindowTextIfChanged(QWidget* window, const QString& text);
// Resizes the window so that its client area gets that size, without moving it.
void ResizeWindowToClient(QWidget* window, int clientWidth, int clientHeight);

// Withdraws a font this process added; 0 when it was not added.
int SafeRemoveFontResource(const QString& path);
