#pragma once
// The metrics page of the font-information sheet: ascent, descent and line
// gap, and a button to the Macintosh and Windows metrics. The Windows values
// set there are kept only while the ascent and descent stay as the detail
// dialog left them (the reference pair).

#include "model/FontInfoValues.h"
#include "sheets/SheetPage.h"

class CNumberField;

class CFontAscentDescentPage : public CSheetPage {
    Q_OBJECT
public:
    explicit CFontAscentDescentPage(FontInfoValues& values, QWidget* parent = nullptr);

    void OnInitDialog() override;
    bool OnKillActive() override;
    // The detail button; true when the dialog ended with OK.
    bool OnDetail();

    CNumberField* Field(int control) const;

private:
    bool Editable() const;
    bool ReadControls();
    void LoadControls();

    FontInfoValues& m_values;
    CNumberField* m_ascent = nullptr;
    CNumberField* m_descent = nullptr;
    CNumberField* m_lineGap = nullptr;
};
