#pragma once
// Every colour the glyph editing view draws with, kept as the Windows
// COLORREF values the design gives (0x00BBGGRR, written RGB(r, g, b) or as
// the raw value) and turned into a QColor only through ColorFromRef, so that
// the byte order is converted in one place.

#include "platform/ColorRef.h"

namespace ViewColour {

// Outline and points
constexpr COLORREF kTemplateGlyph = RGB(0, 255, 255);
constexpr COLORREF kTemplateGlyphNoPoints = RGB(226, 226, 226);
constexpr COLORREF kMaroonStroke = RGB(128, 0, 0);
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kStrokePoints = RGB(208, 208, 208);
constexpr COLORREF kFillArrow = RGB(222, 0, 0);
constexpr COLORREF kOnCurveBack = RGB(255, 255, 160);
constexpr COLORREF kOnCurveText = RGB(198, 0, 0);
constexpr COLORREF kControlBack = RGB(198, 255, 255);
constexpr COLORREF kControlText = RGB(0, 0, 198);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kAzure = RGB(0, 128, 255);
// Measuring line and selection feedback
constexpr COLORREF kMeasureLine = RGB(160, 192, 240);
constexpr COLORREF kMeasureLabel = RGB(120, 120, 120);
constexpr COLORREF kSelectionRect = RGB(144, 144, 255);
constexpr COLORREF kLightGrey = RGB(192, 192, 192);
// Metric lines and bounding-box dimensions
constexpr COLORREF kNavy = RGB(0, 0, 128);
constexpr COLORREF kGreen = RGB(0, 128, 0);
constexpr COLORREF kDimensionLabel = RGB(150, 150, 150);
constexpr COLORREF kNegativeDimensionLabel = RGB(255, 60, 60);
// The guide-line tool's preview, given as a raw COLORREF: blue.
constexpr COLORREF kGuidePreview = 0xFF0000;

} // namespace ViewColour
