#pragma once
// The data-range page of the editing options, "データ範囲": the area outline
// points may take, in font units. The page is left only when each minimum
// stays at or below its maximum.

#include "sheets/OptionPage.h"

class COptionLimtDataPage : public COptionPage {
    Q_OBJECT
public:
    COptionLimtDataPage();
};
