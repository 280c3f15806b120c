#pragma once
// Command ids of the glyph child frame's own commands (the tool commands are
// listed with their tools in model/GlyphTool.h).

namespace FrameCmd {
// Display switches of the View menu.
inline constexpr unsigned DispFill = 32796;
inline constexpr unsigned DispPointMark = 32797;
inline constexpr unsigned DispPointText = 32812;
inline constexpr unsigned DispConnectLine = 32969;
inline constexpr unsigned DispScale = 32813;
inline constexpr unsigned DispGridLine = 32799;
inline constexpr unsigned DispGuideLines = 32798;
inline constexpr unsigned DispBoundingBox = 33137;
inline constexpr unsigned DispTemplateFont = 32801;
inline constexpr unsigned DispContourStartMark = 33059;
inline constexpr unsigned DispWallpaper = 32800;
// Zoom.
inline constexpr unsigned ZoomIn = 32793;
inline constexpr unsigned ZoomOut = 32794;
inline constexpr unsigned ZoomStepUp = 33045;
inline constexpr unsigned ZoomStepDown = 33046;
inline constexpr unsigned FitToWindow = 32795;
inline constexpr unsigned FitThenZoom = 33159;
inline constexpr unsigned ZoomCombo = 33121;
// File menu.
inline constexpr unsigned Wallpaper = 32861;
inline constexpr unsigned TemplateFont = 32862;
// Window menu.
inline constexpr unsigned CloseOtherWindows = 33186;
} // namespace FrameCmd
