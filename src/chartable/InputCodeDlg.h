#pragma once
// "文字指定": the character-code entry behind the document's go-to-character
// command. The user types a character, a Shift-JIS, JIS or Unicode code
// (Unicode optionally with a variation selector) or a CID; OK checks the
// text's form and that the font has the character, and stays open with a
// message when either fails. A confirmed entry goes to the front of the
// kind's history and of the combined history (CodeEntryHistory.h).
//
// The caller sets m_nInputKind (0 character, 1 Shift-JIS, 2 JIS, 3 Unicode,
// 4 CID) and m_bVertical, runs DoModal and on IDOK reads them with m_nCode,
// m_nSelector and m_nCID. Tests can answer through ModalRunner<CInputCodeDlg>.

#include <QDialog>

#include <cstdint>
#include <vector>

class CKivrelDoc;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QPushButton;

class CInputCodeDlg : public QDialog {
public:
    // The document whose glyphs are checked; null takes the main frame's active one.
    explicit CInputCodeDlg(QWidget* parent = nullptr, CKivrelDoc* doc = nullptr);
    ~CInputCodeDlg() override;

    int DoModal();

    // Shows the values (data exchange), applies the document's limits and fills the history.
    void OnInitDialog();
    // Checks and, when the font has the character, saves the histories and accepts.
    void OnOK();
    // Refills the combo's list with the kind's history.
    void FillHistory(int inputKind);

    QComboBox* combo() const { return m_combo; }
    QCheckBox* verticalBox() const { return m_verticalBox; }
    QAbstractButton* kindButton(int inputKind) const;
    QPushButton* helpButton() const { return m_helpButton; }

    QStringList m_history;
    uint32_t m_nCode = 0;
    uint32_t m_nSelector = 0;
    uint16_t m_nCID = 0;
    int m_nInputKind = -1;
    int m_bVertical = 0;
    QString m_strInput;

private:
    CKivrelDoc* Document() const;
    void ExchangeIn();
    void ExchangeOut();
    void SaveHistory();

    CKivrelDoc* m_pDoc;
    QComboBox* m_combo = nullptr;
    QCheckBox* m_verticalBox = nullptr;
    QButtonGroup* m_kinds = nullptr;
    QPushButton* m_helpButton = nullptr;
};
