#pragma once
// The character-code entry dialog: the least the font document needs until
// the character tables are built. Its fields are the dialog's in and out
// values; until its window exists the answer comes from an installed runner
// (tests drive it so), and without one the dialog is cancelled.

#include <QWidget>

#include <cstdint>

class CInputCodeDlg {
public:
    explicit CInputCodeDlg(QWidget* parent = nullptr) : m_pParent(parent) {}

    // 1 after OK (the out fields filled), otherwise 2; ModalRunner<CInputCodeDlg>
    // answers until the dialog's window exists.
    int DoModal();

    // In and out: the code kind (1 Shift-JIS, 2 JIS, 3 Unicode, 4 CID) and
    // the vertical flag.
    int m_nCodeKind = 3;
    int m_bVertical = 0;
    // Out: the code, its variation selector (0 none) and, for kind 4, the glyph id.
    uint32_t m_dwCode = 0;
    uint32_t m_dwSelector = 0;
    uint16_t m_wGlyph = 0xFFFF;

private:
    QWidget* m_pParent;
};
