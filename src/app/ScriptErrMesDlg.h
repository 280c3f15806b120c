#pragma once
// The script error dialog: the error's text in a read-only box, Copy, which
// copies the whole text, and Close. A macro may throw any text at all: the
// box shows at most the beginning a message box shows, and the rest waits,
// unlaid-out, in details the user opens.

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

class CScriptErrMesDlg : public QDialog {
    Q_OBJECT
public:
    explicit CScriptErrMesDlg(const QString& message, QWidget* parent = nullptr);

    // Shows the dialog; tests answer through ModalRunner<CScriptErrMesDlg>.
    int DoModal();
    // The whole message, in plain lines.
    QString Message() const { return m_message; }
    // Copies the whole message to the clipboard, leaving nothing selected.
    void OnCopy();
    // Shows or hides the whole text, filled when first shown.
    void OnDetails();

private:
    QString m_message;
    QPlainTextEdit* m_pText = nullptr;
    QPushButton* m_pDetailsButton = nullptr;
    QPlainTextEdit* m_pDetails = nullptr;
    int m_heightWithoutDetails = 0;
};
