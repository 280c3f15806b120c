#pragma once

#include "exchange/FileCopyDlg.h"
#include "platform/CodeConversion.h"
#include "platform/MessageService.h"
#include "platform/ModalRunner.h"

#include <QString>

// The batch copy's dialog, when it comes, answers OK to copying the Unicode
// range `from`..`to` of `source` into the same codes of `destination`.
inline void AnswerBatchCopyOfUnicodeRange(const QString& source, const QString& destination, const QString& from,
                                          const QString& to)
{
    ModalRunner<CFileCopyDlg>::Install([=](CFileCopyDlg& d) {
        d.m_strSourcePath = source;
        d.m_strDestinationPath = destination;
        d.m_nCodeKind = CodeKind::Unicode - 1;
        d.m_strFrom = from;
        d.m_strTo = to;
        d.m_bSameCode = true;
        return int(IDOK);
    });
}
