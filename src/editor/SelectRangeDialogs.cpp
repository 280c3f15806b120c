#include "editor/SelectRangeDialogs.h"

#include "platform/MessageService.h"
#include "platform/ModalRunner.h"

int CSelectRangeCenterDlg::DoModal()
{
    return ModalRunner<CSelectRangeCenterDlg>::Run(*this, IDCANCEL);
}

int CSelectRangeZoom::DoModal()
{
    return ModalRunner<CSelectRangeZoom>::Run(*this, IDCANCEL);
}

int CSelectRangeRotateDlg::DoModal()
{
    return ModalRunner<CSelectRangeRotateDlg>::Run(*this, IDCANCEL);
}

int CSelectRangeUpDownDlg::DoModal()
{
    return ModalRunner<CSelectRangeUpDownDlg>::Run(*this, IDCANCEL);
}

int CSelectRangeLeftRightDlg::DoModal()
{
    return ModalRunner<CSelectRangeLeftRightDlg>::Run(*this, IDCANCEL);
}

int CSelectRangeMove::DoModal()
{
    return ModalRunner<CSelectRangeMove>::Run(*this, IDCANCEL);
}
