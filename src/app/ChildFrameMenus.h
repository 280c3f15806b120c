#pragma once
// The glyph window's menu items on the main window's menu bar: the View
// menu (point table, zoom, display switches), the drawing tools under
// ツール > 描画ツールバー, and the wallpaper and template-font items of the
// File menu. Added once, with the first glyph window; without a glyph window
// nothing along the command route handles them, so they are disabled.

class CMainFrame;

void InstallGlyphFrameMenus(CMainFrame& main);
