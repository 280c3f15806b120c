#pragma once
// The font dialog without a size: the user picks an installed face (screen
// fonts, no vertical "@" faces). It opens on a face name and gives back the
// face chosen. Tests answer it through ModalRunner<CFontNoSizeDlg>, setting
// the face box as the user would.

#include <QDialog>

class QComboBox;

class CFontNoSizeDlg : public QDialog {
    Q_OBJECT
public:
    CFontNoSizeDlg(const QString& faceName, QWidget* parent = nullptr);

    // QDialog::Accepted when the user chose a face with OK.
    int DoModal();
    QString GetFaceName() const { return m_faceName; }
    QComboBox* faceBox() const { return m_faceBox; }

private:
    QString m_faceName;
    QComboBox* m_faceBox = nullptr;
};
