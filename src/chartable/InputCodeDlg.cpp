#include "chartable/InputCodeDlg.h"

#include "platform/MessageService.h"
#include "platform/ModalRunner.h"

int CInputCodeDlg::DoModal()
{
    return ModalRunner<CInputCodeDlg>::Run(*this, IDCANCEL);
}
