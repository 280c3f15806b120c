#pragma once
// The bitmap window's "変形(&I)" menu on the main window's menu bar: the
// whole-image transforms of its paint view. Added once, with the first
// bitmap window; without one nothing along the command route handles the
// items, so they are disabled. The keys the items show are bound in the
// bitmap window only, where the glyph window's keys do not reach.

class CMainFrame;

void InstallBitmapFrameMenus(CMainFrame& main);
