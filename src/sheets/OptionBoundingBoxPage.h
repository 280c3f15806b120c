#pragma once
// The real-body page of the editing options, "実ボディ": the distances from
// the em box to the real body in font units, and whether they are kept in
// the settings for later runs.

#include "sheets/OptionPage.h"

class COptionBoundingBoxPage : public COptionPage {
    Q_OBJECT
public:
    COptionBoundingBoxPage();
};
