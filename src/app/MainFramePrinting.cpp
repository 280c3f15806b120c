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
    if (PrintHost::Current() == this)
        PrintHost::Install(m_previous);
}

bool MainFramePrinting::GaijiFileOpened() const
{
    return KvDocumentShell().state.bGaijiMode;
}

QWidget* MainFramePrinting::MainWindow()
{
    return &m_frame;
}
