#pragma once
// The editing settings the font document reads when it is created, by their
// value names in section "Settings" (and "Debug").

#include <QString>

#include <array>
#include <functional>

struct CEditSettings {
    int nGridSize = 4;
    int bSnapToGrid = 1;
    int bAdjustGrid = 1;
    int nViewGridSizeMin = 8; // never above 1000
    int bEnableInternalClickSelRect = 1;
    int bEnableClickSelectLine = 1;
    int bDispSelectLineBold = 1;
    int bDispSelectPointBold = 1;
    int bDispTmplFontWhenNoPoint = 0;
    int bAutoOnRetouchRotate = 0;
    int bEnableDragContourLine = 1;
    int bDrawCoordinateValue = 0;
    int bSaveRegBoundingBoxOffset = 0;
    std::array<int, 4> nBoundingBoxOffset {};
    int bSetWidthBySideBearing = 0;
    int bSetHeightBySideBearing = 0;
    int nSelectGaijiCodeDlgCodeKind = 0;
    int nFntSlctDlgCodeKind = 0;
    int FilterEnvThickness_ValueX = 5;
    int FilterEnvThickness_ValueY = 5;
    int FilterEnvThickness_ModifySize = 0;
    int FilterEnvThickness_ShowEnvironmentWhenDo = 0;
    int FilterEnvOutline_Value = 5;
    int FilterEnvOutline_ModifySize = 0;
    int FilterEnvOutline_ShowEnvironmentWhenDo = 0;
    int nPointDblClkMode = 1;
    int nContourDblClkMode = 1;
    int Special = 0;
    // From section "Debug".
    int EnableInstalledSave = 0;
    // Not a setting: transforming part of a contour is always allowed.
    int bAllowPartialContourTransform = 1;
    // The installed family drawn behind the outline.
    QString TemplateFontName;
};

// The settings as stored, with the defaults for absent values.
CEditSettings ReadEditSettings();

// "%d,%d,%d,%d" as the C library's scanner reads it: true only when all four
// numbers parse (blanks before a number are allowed, anything after the
// fourth is ignored).
bool ParseFourNumbers(const QString& text, std::array<int, 4>& numbers);

// The stored template font when it is installed, else the first installed of
// the preferred Japanese families, else the last resort "ＭＳ 明朝", or where
// that is not installed the installed face that stands for it. `installed`
// tells whether a face of that name is installed; a face is installed under
// each of its names, whatever the language of the session (IPAex明朝 and
// IPAexMincho alike), as the font dialog lists and stores them.
QString ChooseTemplateFont(const QString& stored, const std::function<bool(const QString&)>& installed);
