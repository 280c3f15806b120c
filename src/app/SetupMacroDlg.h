#pragma once
// The macro settings: the editor macros open in, the procedure a run calls
// and the name under which scripts see the application object.

#include <QDialog>

class QLineEdit;

class CSetupMacroDlg : public QDialog {
    Q_OBJECT
public:
    CSetupMacroDlg(const QString& editor, const QString& startup, const QString& objectName,
                   QWidget* parent = nullptr);

    // Shows the dialog; tests answer through ModalRunner<CSetupMacroDlg>.
    int DoModal();

    QString Editor() const;
    QString Startup() const;
    QString ObjectName() const;
    QLineEdit* EditorEdit() const { return m_pEditor; }
    QLineEdit* StartupEdit() const { return m_pStartup; }
    QLineEdit* ObjectNameEdit() const { return m_pObjectName; }

private:
    void OnChooseEditor();

    QLineEdit* m_pEditor;
    QLineEdit* m_pStartup;
    QLineEdit* m_pObjectName;
};
