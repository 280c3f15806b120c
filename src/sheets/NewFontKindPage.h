#pragma once
// The wizard's first page: the character collection of the new font.

#include "model/DocumentWindows.h"
#include "sheets/SheetPage.h"

class QButtonGroup;

class CNewFontKindPage : public CSheetPage {
    Q_OBJECT
public:
    explicit CNewFontKindPage(NewFontValues& values, QWidget* parent = nullptr);

    void OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;

private:
    NewFontValues& m_values;
    QButtonGroup* m_group = nullptr;
};
