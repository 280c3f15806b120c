#pragma once
// The program's command line: the framework's switches and file name plus five
// switches of its own, "NewFile", "FileCopy", "MakeMiddleFile", "Gaiji" (exact
// case) and "WaitTerminate" followed by a process id (any case). The process id
// is taken by the switch; it never reaches the framework as a file name.

#include "platform/CommandLineInfo.h"

#include <cstdint>

class CKvCommandLineInfo : public CCommandLineInfo {
public:
    void ParseParam(const QString& parameter, bool isFlag, bool isLast) override;

    bool m_bNewFile = false;
    bool m_bFileCopy = false;
    bool m_bMakeMiddleFile = false;
    bool m_bGaiji = false;
    bool m_bWaitTerminate = false;
    // The process to wait for; 0 when none was named (the last pair wins).
    int64_t m_nWaitTerminatePid = 0;

private:
    bool m_expectPid = false;
};
