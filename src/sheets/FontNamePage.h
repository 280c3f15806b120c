#pragma once
// The names page of the font-information sheet: the full names, the
// copyrights and the version, with a button to every name record of the
// font (the name table). The other names follow the full names by the
// derived-name rule when the document applies the sheet.

#include "sheets/FontNameChecks.h"
#include "sheets/SheetPage.h"

class QPushButton;

class CFontNamePage : public CSheetPage {
    Q_OBJECT
public:
    explicit CFontNamePage(FontInfoValues& values, QWidget* parent = nullptr);

    void OnInitDialog() override;
    bool OnKillActive() override;
    // The name-table button; true when the dialog ended with OK.
    bool OnNameTable();

    QLineEdit* Edit(int control) const;

private:
    NamePageFields ReadFields() const;
    // typed: the fields as read; checked: the same trimmed and checked.
    void StoreFields(const NamePageFields& typed, const NamePageFields& checked);
    void LoadControls();
    bool CheckNames();

    FontInfoValues& m_values;
    NameFieldStates m_states;
    // The names the font holds, as the page first showed them: the checks
    // accept them as they are.
    FontNameStrings m_held;
};
