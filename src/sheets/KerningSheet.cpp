#include "sheets/KerningSheet.h"

#include "platform/MessageService.h"
#include "platform/ModalRunner.h"

CKerningSheet::CKerningSheet(const QString& caption, QWidget* parent, int startPage)
    : CCBPropertySheet(caption, parent, startPage)
{
    AddPage(&m_charPage);
    AddPage(&m_groupPage);
    SetNoApplyButton();
    ShareWork();
}

CKerningSheet::CKerningSheet(unsigned captionId, QWidget* parent, int startPage)
    : CCBPropertySheet(captionId, parent, startPage)
{
    AddPage(&m_charPage);
    AddPage(&m_groupPage);
    SetNoApplyButton();
    ShareWork();
}

void CKerningSheet::ShareWork()
{
    m_charPage.SetOtherPageWork([this](GposStoreSnapshot& stores) { m_groupPage.PutWorkInto(stores); });
    m_groupPage.SetOtherPageWork([this](GposStoreSnapshot& stores) { m_charPage.PutWorkInto(stores); });
}

int CKerningSheet::DoModalWithFont(const QString& faceName, int pointSize)
{
    if (ModalRunner<CKerningSheet>::Installed()) {
        SetDialogFont(faceName, pointSize);
        return ModalRunner<CKerningSheet>::Run(*this, IDCANCEL);
    }
    return CCBPropertySheet::DoModalWithFont(faceName, pointSize);
}
