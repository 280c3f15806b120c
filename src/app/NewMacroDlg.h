#pragma once
// Asks the language of a new macro. The choice starts from the one made last
// ("NewMacroType"; JavaScript when none, the language that runs here) and is
// remembered on OK.

#include <QDialog>

class QRadioButton;

class CNewMacroDlg : public QDialog {
    Q_OBJECT
public:
    explicit CNewMacroDlg(QWidget* parent = nullptr);

    // Shows the dialog; tests answer through ModalRunner<CNewMacroDlg>. On
    // OK the choice is stored in m_nType and in the settings.
    int DoModal();
    // 0 VBScript, 1 JavaScript.
    int m_nType = 1;

    void SetType(int type);
    void OnOK();

private:
    QRadioButton* m_pVBScript;
    QRadioButton* m_pJavaScript;
};
