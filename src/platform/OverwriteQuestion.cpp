/*
 * Asks only when a file or a link holds the name; any answer but Yes, which is not the default
 * button, counts as refusal.
 */
#include "platform/OverwriteQuestion.h"

#include "platform/FileNameBytes.h"
#include "platform/MessageService.h"

#include <QFileInfo>

bool ConfirmOverwrite(const QString& path)
{
    if (!FileNameExists(path) && !FileNameIsSymLink(path))
        return true;
    return KvMessageBox(QStringLiteral("%1 は既に存在します。\n上書きしますか?").arg(QFileInfo(path).fileName()),
                        MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2)
        == IDYES;
}
