/*
 * Turns a page's check message into the answer whether it may be left.
 */
#include "sheets/PageLeaveGuard.h"

#include "platform/MessageService.h"

bool PassesOrTells(const QString& message)
{
    if (message.isEmpty())
        return true;
    KvMessageBox(message, MB_OK | MB_ICONWARNING);
    return false;
}
