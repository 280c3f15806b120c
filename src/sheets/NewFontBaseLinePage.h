#pragma once
// The wizard's second page: the ascent and descent of the new font.

#include "model/DocumentWindows.h"
#include "sheets/SheetPage.h"

class CNumberField;

class CNewFontBaseLinePage : public CSheetPage {
    Q_OBJECT
public:
    explicit CNewFontBaseLinePage(NewFontValues& values, QWidget* parent = nullptr);

    void OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;

    CNumberField* Ascent() const { return m_ascent; }
    CNumberField* Descent() const { return m_descent; }

private:
    NewFontValues& m_values;
    CNumberField* m_ascent = nullptr;
    CNumberField* m_descent = nullptr;
};
