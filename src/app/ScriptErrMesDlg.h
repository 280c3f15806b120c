#pragma once
// The script error dialog: the error's text in a read-only box that can be
// copied whole, and Close.

#include <QDialog>

class QPlainTextEdit;

class CScriptErrMesDlg : public QDialog {
    Q_OBJECT
public:
    explicit CScriptErrMesDlg(const QString& message, QWidget* parent = nullptr);

    // Shows the dialog; tests answer through ModalRunner<CScriptErrMesDlg>.
    int DoModal();
    QString Message() const;
    // Copies the whole message to the clipboard, leaving nothing selected.
    void OnCopy();

private:
    QPlainTextEdit* m_pText;
};
