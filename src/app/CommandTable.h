#pragma once
// The program's menu and accelerator resource: every menu item of every menu
// bar, the keys that run commands, and the commands that only their id
// reaches. The frames build their menu bars, accelerators, status prompts and
// tool tips from these tables alone.

#include <span>

// The menu bars, one per kind of active window; a row names the bars that
// show it.
enum MenuBarKind : unsigned {
    kNoDocumentMenu = 1,     // no child window
    kFontMenu = 2,           // a glyph window
    kBitmapMenu = 4,         // a bitmap window
    kEmbeddedBitmapMenu = 8, // an embedded-bitmap window
    kEveryMenu = 15,
};

enum MenuItemFlag : unsigned {
    kPlainItem = 0,
    // The item shows its key, but the window that owns the command binds the
    // key itself (it works there only).
    kKeyOwnedByView = 1,
    // Stands for a list the menu fills as it opens (recent files).
    kRecentFileList = 2,
    // The export plug-ins follow this item in its menu.
    kExportPlugInsFollow = 4,
};

struct MenuItemDef {
    unsigned bars;    // MenuBarKind bits
    // Titles from the menu bar down, joined by " > ", ending in the item's
    // text with its mnemonic; an item text "-" is a separator.
    const char* path;
    unsigned id;      // 0 for a separator
    // The keys that run the item, separated by spaces; the first is shown
    // after the item's text. Empty: no key.
    const char* keys = "";
    unsigned flags = kPlainItem;
};

// Keys without a menu item of their own.
struct AcceleratorDef {
    unsigned bars; // the menu bars whose accelerator table holds the key
    const char* key;
    unsigned id;
};

// One item of a pop-up menu: a menu resource that a right click or a menu
// button shows, by its number.
struct PopupItemDef {
    unsigned menu;
    // The pop-up's name (its title, not shown), then the titles of sub-menus,
    // joined by " > ", ending in the item's text; an item text "-" is a
    // separator.
    const char* path;
    unsigned id; // 0 for a separator
};

std::span<const MenuItemDef> MenuItemTable();
std::span<const PopupItemDef> PopupItemTable();
std::span<const AcceleratorDef> AcceleratorOnlyTable();

// Commands with a handler that no menu, key, bar or pop-up carries: reached
// only by their id (posted by another copy, a switch, a macro or a test).
std::span<const unsigned> IdOnlyCommands();
