#pragma once
// What printing asks of the main frame, which keeps the print settings
// dialog and the default printer for the whole run: the editing view finds
// them here, since the frame lies above it. Without an installed host there
// is nothing to print with and the print command does nothing.

class CPrintDlg;
class QPrinter;
class QWidget;

class PrintHost {
public:
    virtual ~PrintHost() = default;
    virtual CPrintDlg& PrintDialog() = 0;
    virtual QPrinter& Printer() = 0;
    // Called when a job could not start on the printer: Qt keeps such a
    // printer active or failed and refuses new settings, so the host puts a
    // fresh one with the same setup in its place. Hosts that keep no printer
    // for later jobs need nothing.
    virtual void RenewPrinter() {}
    // A gaiji font file was opened through the gaiji command.
    virtual bool GaijiFileOpened() const = 0;
    // The window the preview's buttons report to.
    virtual QWidget* MainWindow() = 0;

    static PrintHost* Current();
    // Installs a host (null: none) and returns the previous one.
    static PrintHost* Install(PrintHost* host);
};
