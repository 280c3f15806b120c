#include "sheets/KerningSheet.h"

#include "platform/MessageService.h"
#include "platform/ModalRunner.h"

int CKerningSheet::DoModalWithFont(const QString& faceName, int pointSize)
{
    SetDialogFont(faceName, pointSize);
    return ModalRunner<CKerningSheet>::Run(*this, IDCANCEL);
}
