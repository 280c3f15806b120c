#pragma once
// The main frame's printing: the print settings dialog, which keeps its
// values for the whole run, and the default printer, which the dialog's
// printer-setup button changes. Installed as the editing views' print host
// while the frame lives.

#include "editor/PrintHost.h"

#include <memory>
#include <vector>

class CMainFrame;

class MainFramePrinting : public PrintHost {
public:
    explicit MainFramePrinting(CMainFrame& frame);
    ~MainFramePrinting() override;

    CPrintDlg& PrintDialog() override { return *m_dialog; }
    QPrinter& Printer() override { return *m_printer; }
    void RenewPrinter() override;
    bool GaijiFileOpened() const override;
    QWidget* MainWindow() override;

private:
    CMainFrame& m_frame;
    std::unique_ptr<QPrinter> m_printer;
    std::vector<std::unique_ptr<QPrinter>> m_retiredPrinters;
    std::unique_ptr<CPrintDlg> m_dialog;
    PrintHost* m_previous = nullptr;
};
