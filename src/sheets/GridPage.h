#pragma once
// The grid page of the editing options, "グリッド": snapping, the grid size
// in font units, and whether the shown grid adapts to the zoom with its
// smallest spacing in pixels. The page is left only with both numbers in
// their ranges.

#include "sheets/OptionPage.h"

class CGridPage : public COptionPage {
    Q_OBJECT
public:
    CGridPage();
};
