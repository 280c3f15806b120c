#pragma once
// "カーニングの追加": one pair of a first-side and a second-side group with
// its kerning value, for the class page's current set. The page's groups
// are offered (the second side's group 0, every glyph in no group, too);
// the dialog refuses a pair the set has already and values outside the range.

#include <QDialog>

#include <cstdint>

class CGroupKerningPage;
class CNumericEdit;
class QComboBox;

class CAddClassPairValueDlg : public QDialog {
    Q_OBJECT
public:
    CAddClassPairValueDlg(const CGroupKerningPage& page, QWidget* parent = nullptr);

    bool m_bVertical = false;
    uint16_t m_nFirst = 0;
    uint16_t m_nSecond = 0;
    int m_nValue = 0;

    // Says so and answers Rejected at once when a side has no group.
    int exec() override;
    void accept() override;

private:
    bool InitDialog();

    const CGroupKerningPage& m_page;
    QComboBox* m_firstCombo = nullptr;
    QComboBox* m_secondCombo = nullptr;
    CNumericEdit* m_valueEdit = nullptr;
};
