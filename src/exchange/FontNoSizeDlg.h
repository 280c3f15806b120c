#pragma once
// The font dialog without a size: the user picks an installed family for
// the template font drawn behind the outline. It opens on a face name and
// gives back the family chosen. Tests answer it through
// ModalRunner<CFontNoSizeDlg>, selecting a family as the user would.

#include "exchange/KvFontDialog.h"

class CFontNoSizeDlg : public CKvFontDialog {
    Q_OBJECT
public:
    CFontNoSizeDlg(const QString& faceName, QWidget* parent = nullptr);

    // QDialog::Accepted when the user chose a face with OK.
    int DoModal();
    QString GetFaceName() const { return m_faceName; }

private:
    QString m_faceName;
};
