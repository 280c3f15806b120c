#pragma once
// The character table's display-settings dialog: until its window exists it
// answers through ModalRunner<CSetCharTblSizeDlg> (tests give the user's
// changes this way), and without a runner it is cancelled. The table hands
// it its values and applies them after OK.

#include "chartable/CharTableSettings.h"

#include <QString>

class QWidget;

class CSetCharTblSizeDlg {
public:
    explicit CSetCharTblSizeDlg(QWidget* parent = nullptr) : m_pParent(parent) {}

    int DoModal();

    CharTableSettings m_values;
    bool m_bNotJapanese = false; // the document's font kind is not 0
    bool m_bNotLatin = false;    // nor 1
    bool m_bDrawTextFileChar = false;
    QString m_strTextFileCharFileName;
    bool m_bDispVert = false;

private:
    QWidget* m_pParent;
};
