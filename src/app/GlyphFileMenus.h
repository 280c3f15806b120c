#pragma once
// The File menu's import and export sub-menus of the glyph windows; the
// export sub-menu ends with one item per export plug-in.

#include <vector>

class CMainFrame;
class QAction;
class QMenu;
struct ExportMenuDef;

void InstallGlyphFileMenus(CMainFrame& main, QMenu& file, QAction* before, const std::vector<ExportMenuDef>& plugIns);
