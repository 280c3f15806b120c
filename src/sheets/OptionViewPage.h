#pragma once
// The view page of the editing options, "表示": how the glyph windows draw
// coordinates, selections and an empty glyph, and the display switches a
// newly opened glyph window starts with.

#include "sheets/OptionPage.h"

class COptionViewPage : public COptionPage {
    Q_OBJECT
public:
    COptionViewPage();
};
