/*
 * Refuses every save: shows an error box and returns false, writing nothing.
 */
#include "model/KivrelDoc.h"

#include "platform/MessageService.h"

bool CKivrelDoc::WriteFontFile(const QString& targetPath)
{
    Q_UNUSED(targetPath);
    KvMessageBox(QStringLiteral("保存できません。"), MB_ICONERROR);
    return false;
}
