#pragma once
// The real-body page of the editing options, "実ボディ": the distances from
// the em box to the real body in font units, and whether they are kept in
// the settings for later runs. A picture shows which distance is which.

#include "sheets/OptionPage.h"

class CBitmapStatic;

class COptionBoundingBoxPage : public COptionPage {
    Q_OBJECT
public:
    COptionBoundingBoxPage();

    // Loads the picture for the main window's DPI class, once for the page.
    void OnInitDialog() override;
    CBitmapStatic* Picture() const { return m_picture; }

private:
    CBitmapStatic* m_picture = nullptr;
};
