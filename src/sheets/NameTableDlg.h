#pragma once
// Every name record of the font the program edits, Japanese beside English.
// The names page fills m_names and reads them back when the dialog ends
// with OK; the check runs on OK and keeps the dialog open on a failure.
// The English full name always shows the PostScript name being typed.

#include "formats/FontNames.h"
#include "model/FontInfoValues.h"
#include "sheets/FontNameChecks.h"

#include <QDialog>

#include <optional>

class QLineEdit;

class CNameTableDlg : public QDialog {
    Q_OBJECT
public:
    // sheetValues: the owner sheet's font facts and weight class.
    CNameTableDlg(FontInfoValues& sheetValues, QWidget* parent = nullptr);

    int DoModal();
    QLineEdit* Edit(int control) const;
    void accept() override;

    FontNameStrings m_names;
    // The names the font holds: rows that still hold them are accepted.
    std::optional<FontNameStrings> m_heldNames;

private:
    void Build();
    void LoadControls();
    void ReadControls(FontNameStrings& names) const;

    FontInfoValues& m_sheet;
    NameFieldStates m_states;
    bool m_built = false;
};
