#include "sysfonts/SelectGaijiCodeDlg.h"

#include "platform/MessageService.h"
#include "platform/ModalRunner.h"

int CSelectGaijiCodeDlg::DoModal()
{
    return ModalRunner<CSelectGaijiCodeDlg>::Run(*this, IDCANCEL);
}
