#pragma once
// The running program as documents see it: the running-copy record and the
// channel between copies, the main frame's status bar and title. Glyph
// synchronisation goes out on a worker thread of its own, one message after
// another and each with a deadline, so that a copy that hangs holds up
// neither this one nor the messages to the others for long.

#include "platform/DocumentShell.h"

#include <QThreadPool>

class CMyApp;

class CAppDocumentShell : public CDocumentShell {
public:
    explicit CAppDocumentShell(CMyApp& app);
    ~CAppDocumentShell() override;

    uint32_t FindInstanceByOpenFile(const QString& path) const override;
    bool BringCopyToFront(uint32_t mainWindow) override;
    void PublishOpenFilePath(const QString& path) override;
    void StartNewInstance(const QString& argument) override;
    void SendToCopies(const std::vector<uint32_t>& windows, unsigned message, uint32_t wParam,
                      uint32_t lParam) override;
    void SetStatusProgress(int mode, int position, const QString* text) override;
    void SetBackgroundText(const QString& text) override;
    void SetStatusPaneTexts(const QString& xText, const QString& yText) override;
    void RestartApplication() override;
    void TrackZoomMenu(const std::vector<std::pair<unsigned, QString>>& items) override;
    int GetZoomSliderPosition() const override;
    bool IsZoomSliderDown() const override;
    bool ToolbarSizeFollowsMetrics() const override;
    int ToolbarSizeKind() const override;
    void ExitApplication() override;

    // Waits (at most the deadline) for the messages still on their way.
    bool WaitForPendingSends(int timeoutMs);

    // How long one message may take to reach a copy.
    static constexpr int kSendTimeoutMs = 1000;

private:
    CMyApp& m_app;
    QThreadPool m_sender;
};
