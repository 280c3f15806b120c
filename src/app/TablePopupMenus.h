#pragma once
// The pop-up menus of the command table, as the windows ask for them by
// number (platform/PopupMenus.h): the program installs them at start-up.

// Installs the command table's pop-up menus for every window of the program.
void InstallTablePopupMenus();
