#pragma once
// The others page of the font-information sheet: the weight class, chosen
// from the nine named weights. A bold subfamily insists on the bold weight
// once the user changes either; a weight between the named ones (350, say)
// stays as the font gives it until another is chosen.

#include "model/FontInfoValues.h"
#include "sheets/SheetPage.h"

class QComboBox;

class CFontOthersPage : public CSheetPage {
    Q_OBJECT
public:
    explicit CFontOthersPage(FontInfoValues& values, QWidget* parent = nullptr);

    void OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;

    QComboBox* Combo() const { return m_combo; }
    // The item shown for a weight class: -1 for 0, else weight/100 - 1 within 0..8.
    static int ItemOfWeight(int weightClass);

private:
    FontInfoValues& m_values;
    QComboBox* m_combo = nullptr;
    // The weight and subfamily the font came with.
    int m_givenWeight = 0;
    QString m_givenSubfamily;
};
