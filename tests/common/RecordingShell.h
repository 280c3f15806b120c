#pragma once
// The application's document shell, but what would start processes or reach
// other copies is recorded instead.

#include "app/AppDocumentShell.h"

#include <QStringList>

#include <ostream>
#include <vector>

struct SentMessage {
    uint32_t window;
    unsigned message;
    uint32_t wParam;
    uint32_t lParam;
    bool operator==(const SentMessage&) const = default;
};

inline void PrintTo(const SentMessage& sent, std::ostream* out)
{
    *out << "{window " << sent.window << std::hex << ", message 0x" << sent.message << ", wParam 0x" << sent.wParam
         << ", lParam 0x" << sent.lParam << std::dec << "}";
}

class RecordingShell : public CAppDocumentShell {
public:
    using CAppDocumentShell::CAppDocumentShell;
    void StartNewInstance(const QString& argument) override { started.append(argument); }
    void RestartApplication() override { started.append(QStringLiteral("/WaitTerminate")); }
    void SendToCopies(const std::vector<uint32_t>& windows, unsigned message, uint32_t wParam, uint32_t lParam) override
    {
        for (uint32_t window : windows)
            sent.push_back({window, message, wParam, lParam});
        if (alsoSend)
            CAppDocumentShell::SendToCopies(windows, message, wParam, lParam);
    }
    QStringList started;
    std::vector<SentMessage> sent;
    // Messages to other copies are recorded and really sent as well.
    bool alsoSend = false;
};
