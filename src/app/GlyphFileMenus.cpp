/*
 * Builds the import and export sub-menus from constant tables of command id and label, and inserts
 * both in front of a given action of the File menu. The export plug-ins follow the table's items
 * in the order of the caller's list.
 */
#include "app/GlyphFileMenus.h"

#include "app/ExportPlugIns.h"
#include "app/MainFrame.h"

#include <QMenu>

#include <span>

namespace {

struct FileMenuItem {
    unsigned id;
    const char* text;
};

constexpr FileMenuItem kImports[] = {
    {32879, "CSVファイル(&L)..."},          {32871, "拡張メタファイル(&M)..."},
    {32863, "ビットマップファイル(&B)..."}, {33067, "SVGファイル(&S)..."},
    {33154, "フォルダ内全てのファイル(&F)..."},
};

constexpr FileMenuItem kExports[] = {
    {32878, "CSVファイル(&L)..."},
    {33068, "SVGファイル(&S)..."},
    {33070, "1文字Webフォント(&W)..."},
};

QMenu* AddSubMenu(CMainFrame& main, QMenu& file, QAction* before, const char* title,
                  std::span<const FileMenuItem> items)
{
    auto* menu = new QMenu(QString::fromUtf8(title), &file);
    for (const FileMenuItem& item : items)
        main.AddCommand(menu, item.id, QString::fromUtf8(item.text));
    // Each sub-menu goes directly in front of `before`, so the one inserted first stays above the
    // next.
    file.insertMenu(before, menu);
    return menu;
}

} // namespace

void InstallGlyphFileMenus(CMainFrame& main, QMenu& file, QAction* before, const std::vector<ExportMenuDef>& plugIns)
{
    AddSubMenu(main, file, before, "インポート(&I)", kImports);
    QMenu* exports = AddSubMenu(main, file, before, "エクスポート(&E)", kExports);
    // Without plug-ins no separator is added, so the menu does not end in a bare line.
    if (!plugIns.empty())
        exports->addSeparator();
    for (const ExportMenuDef& plugIn : plugIns)
        main.AddCommand(exports, unsigned(plugIn.commandId), plugIn.menuText);
}
