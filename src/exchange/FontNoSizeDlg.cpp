/*
 * Runs the family picker and keeps the chosen face name, leaving the earlier one after a cancel.
 */
#include "exchange/FontNoSizeDlg.h"

#include "platform/ModalRunner.h"

CFontNoSizeDlg::CFontNoSizeDlg(const QString& faceName, QWidget* parent)
    : CKvFontDialog(faceName, KvFontDialogOptions{.showSize = false, .text = {}}, parent), m_faceName(faceName)
{
}

int CFontNoSizeDlg::DoModal()
{
    const int result = ModalRunner<CFontNoSizeDlg>::Installed() ? ModalRunner<CFontNoSizeDlg>::Run(*this, Rejected)
                                                                : exec();
    // OK with no family selected keeps the earlier name, and still counts as accepted if that name
    // is not empty.
    if (result == Accepted && !FaceName().isEmpty())
        m_faceName = FaceName();
    return result == Accepted && !m_faceName.isEmpty() ? Accepted : Rejected;
}
