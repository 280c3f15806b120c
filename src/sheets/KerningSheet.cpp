/*
 * Hosts the two kerning pages in one sheet and judges their pending work together before OK goes
 * through. Each page gets a callback that adds the other page's work to a snapshot of the stores.
 * On OK the work of both is laid over a copy of the document's current stores, and the base class
 * continues only if the result fits.
 */
#include "sheets/KerningSheet.h"

#include "model/KivrelDoc.h"
#include "platform/MessageService.h"
#include "platform/ModalRunner.h"

#include <utility>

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
        // This path never reaches the base DoModalWithFont, so the font has to be set here.
        SetDialogFont(faceName, pointSize);
        return ModalRunner<CKerningSheet>::Run(*this, IDCANCEL);
    }
    return CCBPropertySheet::DoModalWithFont(faceName, pointSize);
}

void CKerningSheet::OnOK()
{
    if (const QString refusal = UnsaveableWork(); !refusal.isEmpty()) {
        KvMessageBox(refusal, MB_OK | MB_ICONWARNING);
        // Returning before the base OnOK leaves the work pending, so the user can still change it.
        return;
    }
    CCBPropertySheet::OnOK();
}

QString CKerningSheet::UnsaveableWork() const
{
    const CKivrelDoc* document = m_groupPage.Document();
    if (!document)
        return QString();
    const GposStoreSnapshot now = document->CurrentGposStores();
    GposStoreSnapshot stores = now;
    m_charPage.PutWorkInto(stores);
    m_groupPage.PutWorkInto(stores);
    // Equality is tested first, so pages without changes never block OK, even if the current
    // stores do not fit. The copy is moved from in the second test and must not be used after it.
    if (stores == now || document->GposStoresFit(std::move(stores)))
        return QString();
    return document->GposRefusal(QStringLiteral("この変更はフォントに反映しませんでした。\n")) +
           m_charPage.ChangeToUndoText();
}
