/*
 * Sorts parameters into the program's own switches, one call each, with m_expectPid carrying over
 * from WaitTerminate to the parameter after it.
 */
#include "app/KvCommandLineInfo.h"

void CKvCommandLineInfo::ParseParam(const QString& parameter, bool isFlag, bool isLast)
{
    if (m_expectPid) {
        // Cleared whatever follows, so a parameter that is no positive number is parsed as usual.
        m_expectPid = false;
        bool ok = false;
        const qint64 pid = parameter.toLongLong(&ok, 10);
        if (!isFlag && ok && pid > 0 && !parameter.startsWith(u'+')) {
            m_nWaitTerminatePid = pid;
            return;
        }
    }
    if (isFlag) {
        if (parameter == QLatin1String("NewFile"))
            m_bNewFile = true;
        else if (parameter == QLatin1String("FileCopy"))
            m_bFileCopy = true;
        else if (parameter == QLatin1String("MakeMiddleFile"))
            m_bMakeMiddleFile = true;
        else if (parameter == QLatin1String("Gaiji"))
            m_bGaiji = true;
        else if (parameter.compare(QLatin1String("WaitTerminate"), Qt::CaseInsensitive) == 0) {
            m_bWaitTerminate = true;
            m_expectPid = true;
            return;
        }
    }
    // The exact-case switches also reach the framework; only WaitTerminate and its process id
    // return earlier.
    CCommandLineInfo::ParseParam(parameter, isFlag, isLast);
}
