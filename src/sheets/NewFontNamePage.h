#pragma once
// The wizard's last page: the full names, the copyrights and the version.

#include "model/DocumentWindows.h"
#include "sheets/SheetPage.h"

class CNewFontNamePage : public CSheetPage {
    Q_OBJECT
public:
    explicit CNewFontNamePage(NewFontValues& values, QWidget* parent = nullptr);

    void OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;

    QLineEdit* Edit(int control) const;

private:
    NewFontValues& m_values;
};
