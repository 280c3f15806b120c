#pragma once
// What running copies leave behind in the records folder: a copy that ended
// cleanly leaves neither its record nor its socket.

#include "app/RunningCopyRecord.h"

#include <QDir>
#include <QStringList>

inline QStringList RunningCopyLeftovers()
{
    return QDir(CRunningCopyRecord::Folder())
        .entryList({QStringLiteral("KivrelOpenFileInfo*"), QStringLiteral("*.sock")}, QDir::Files | QDir::System);
}
