/*
 * Asks the document for its notice once per object; an empty answer uses up that one call too.
 */
#include "model/GposLeftOutNotice.h"

#include "model/KivrelDoc.h"
#include "platform/MessageService.h"

void GposLeftOutNotice::TellOnce(const CKivrelDoc& document)
{
    if (m_asked)
        return;
    m_asked = true;
    if (const QString notice = document.GposPartsLeftOutNotice(); !notice.isEmpty())
        KvMessageBox(notice, MB_OK | MB_ICONINFORMATION);
}
