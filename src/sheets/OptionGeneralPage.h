#pragma once
// The general page of the editing options, "全般": the tool-bar button size,
// what a double click on a point or a contour does, and how clicks and drags
// select and edit. While the button size follows the screen's DPI, the size
// that DPI gives is shown beside the choice.

#include "sheets/OptionPage.h"

class QLabel;

class COptionGeneralPage : public COptionPage {
    Q_OBJECT
public:
    COptionGeneralPage();

    // The button size the screen's DPI gives (0..3).
    void SetDpiButtonSizeKind(int kind);
    QLabel* DpiHint() const { return m_dpiHint; }

private:
    void UpdateDpiHint();

    QComboBox* m_size = nullptr;
    QLabel* m_dpiHint = nullptr;
    int m_dpiButtonSizeKind = 0;
};
