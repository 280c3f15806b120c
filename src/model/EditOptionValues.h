#pragma once
// The values of the editing-options sheet: what its five pages show and
// edit, with the ranges the pages allow. The document fills them from its
// own copies and the settings, the sheet edits them, and the document takes
// them back when a page is applied (CKivrelDoc::ApplyOptions).

#include <array>

struct OptionRange {
    int minimum;
    int maximum;
};

inline constexpr OptionRange kGridSizeRange {1, 100};
inline constexpr OptionRange kViewGridSizeMinRange {2, 100};
inline constexpr OptionRange kCoordinateRange {-30000, 30000};

// The display defaults of windows opened later: kept in the settings only.
struct DisplayDefault {
    const char* name;
    int defaultValue;
};
inline constexpr std::array<DisplayDefault, 9> kDisplayDefaults {{
    {"bDispFill", 0},
    {"bDispPointText", 0},
    {"bDispPointMark", 1},
    {"bDispConectLine", 0},
    {"bDispScale", 1},
    {"bDispGridLine", 0},
    {"bDispTemplateFont", 0},
    {"bDrawContourStartMark", 1},
    {"bDispGlyphBoundingBox", 0},
}};

struct EditOptionValues {
    // Grid page.
    int bSnapToGrid = 1;
    int nGridSize = 4;
    int bAdjustGrid = 1;
    int nViewGridSizeMin = 8;
    // Data-range page: X min, X max, Y min, Y max.
    std::array<int, 4> pointLimit {};
    // Real-body page: left, right, top, bottom.
    int bSaveRegBoundingBoxOffset = 0;
    std::array<int, 4> nBoundingBoxOffset {};
    // General page.
    int bEnableInternalClickSelRect = 1;
    int bPaletteToolContinue = 0;
    int bEnableDragContourLine = 1;
    int bEnableClickSelectLine = 1;
    int bAutoOnRetouchRotate = 0;
    int nPointDblClkMode = 1;
    int nContourDblClkMode = 1;
    // 0: the button size follows the system; k + 1: the fixed kind k.
    int toolbarSizeIndex = 0;
    // View page: the display defaults in kDisplayDefaults' order, then the
    // document's own display switches.
    std::array<int, 9> displayDefaults {};
    int bDrawCoordinateValue = 0;
    int bDispSelectLineBold = 1;
    int bDispSelectPointBold = 1;
    int bDispTmplFontWhenNoPoint = 0;
    // The sheet's page to open on: the one shown at the last Apply or OK.
    int startPage = 0;

    bool operator==(const EditOptionValues&) const = default;
};
