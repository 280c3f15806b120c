/*
 * Installs itself as the current print host for as long as it lives, and lends the print code one
 * printer and one settings dialog. The dialog's setup button edits whichever printer is current at
 * that moment. RenewPrinter swaps in a new printer with the same setup and keeps the old one until
 * this object goes.
 */
#include "app/MainFramePrinting.h"

#include "app/MainFrame.h"
#include "editor/PrintDlg.h"
#include "platform/DocumentShell.h"

#include <QPrintDialog>
#include <QPrinter>

MainFramePrinting::MainFramePrinting(CMainFrame& frame)
    : m_frame(frame), m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)),
      m_dialog(std::make_unique<CPrintDlg>(&frame))
{
    m_dialog->printerSetup = [this] {
        QPrintDialog setup(m_printer.get(), m_dialog.get());
        setup.exec();
    };
    m_previous = PrintHost::Install(this);
}

MainFramePrinting::~MainFramePrinting()
{
    // The earlier host is put back only if no later one has been installed, which this would
    // otherwise throw out.
    if (PrintHost::Current() == this)
        PrintHost::Install(m_previous);
}

namespace {

// What the printer-setup dialog lets the user choose, carried to a fresh printer.
void copyPrinterSetup(const QPrinter& from, QPrinter& to)
{
    to.setOutputFormat(from.outputFormat());
    // Only native output takes a printer name; setting one could switch a PDF printer back to
    // native.
    if (from.outputFormat() == QPrinter::NativeFormat)
        to.setPrinterName(from.printerName());
    to.setOutputFileName(from.outputFileName());
    to.setPageLayout(from.pageLayout());
    to.setCopyCount(from.copyCount());
    to.setCollateCopies(from.collateCopies());
    to.setDuplex(from.duplex());
    to.setColorMode(from.colorMode());
}

} // namespace

void MainFramePrinting::RenewPrinter()
{
    auto fresh = std::make_unique<QPrinter>(QPrinter::HighResolution);
    copyPrinterSetup(*m_printer, *fresh);
    // An open preview may still paint on the old one.
    m_retiredPrinters.push_back(std::move(m_printer));
    m_printer = std::move(fresh);
}

bool MainFramePrinting::GaijiFileOpened() const
{
    return KvDocumentShell().state.bGaijiMode;
}

QWidget* MainFramePrinting::MainWindow()
{
    return &m_frame;
}
