#include "chartable/SetCharTblSizeDlg.h"

#include "platform/MessageService.h"
#include "platform/ModalRunner.h"

int CSetCharTblSizeDlg::DoModal()
{
    (void)m_pParent;
    return ModalRunner<CSetCharTblSizeDlg>::Run(*this, IDCANCEL);
}
