// The glyph import and export commands' dialogs and files as this program
// has them: the exchange wing's dialogs over the main window, its glyph CSV
// file, and the main frame's bitmap windows.

#include "app/AppDocumentWindows.h"

#include "app/MainFrame.h"
#include "app/MyApp.h"
#include "exchange/ExportPlugInRunner.h"
#include "exchange/GlyphFileDialogs.h"
#include "exchange/KVLCSVFile.h"
#include "platform/MessageService.h"
#include "platform/WinApp.h"

namespace {

// Null when there is no main window or it is of another class; both bitmap methods test for this
// before using it.
CMainFrame* glyphFilesMainFrame()
{
    return dynamic_cast<CMainFrame*>(AfxGetMainWnd());
}

} // namespace

// The :: selects the global function, which the member of the same name would otherwise hide. The
// path and flag are passed on by reference for it to fill in. The other four path and folder
// questions work the same way.
bool CAppDocumentWindows::AskCsvExportPath(QString& path, bool& saveWidths)
{
    return ::AskCsvExportPath(AfxGetMainWnd(), path, saveWidths);
}

bool CAppDocumentWindows::AskCsvImportPath(QString& path)
{
    return ::AskCsvImportPath(AfxGetMainWnd(), path);
}

bool CAppDocumentWindows::AskEmfImportPath(QString& path)
{
    return ::AskEmfImportPath(AfxGetMainWnd(), path);
}

bool CAppDocumentWindows::AskBitmapImportPath(QString& path, bool& autoTrace)
{
    return ::AskBitmapImportPath(AfxGetMainWnd(), path, autoTrace);
}

bool CAppDocumentWindows::AskImportFolder(QString& folder, bool& includeSubfolders)
{
    return ::AskImportFolder(AfxGetMainWnd(), folder, includeSubfolders);
}

bool CAppDocumentWindows::WriteGlyphCsv(const QString& path, const std::vector<CGlyphPoint>& outline,
                                        int advanceWidth)
{
    return WriteGlyphCsvFile(path, outline, advanceWidth);
}

bool CAppDocumentWindows::ReadGlyphCsv(const QString& path, std::vector<CGlyphPoint>& destination,
                                       int& advanceWidth, MessageRequest& refusal)
{
    return ReadGlyphCsvFile(path, destination, advanceWidth, refusal);
}

bool CAppDocumentWindows::TraceBitmapFile(const QString& path)
{
    CMainFrame* main = glyphFilesMainFrame();
    // A missing main frame and a failed trace both give false.
    return main && main->TraceBitmapFile(path, true);
}

bool CAppDocumentWindows::OpenBitmapFile(const QString& path)
{
    CMainFrame* main = glyphFilesMainFrame();
    // Only whether a document was opened is reported; the pointer itself is not handed out.
    return main && main->OpenBitmapDocument(path) != nullptr;
}

void CAppDocumentWindows::RunExportPlugIn(CKivrelDoc& document, uint16_t glyph, int plugInIndex)
{
    const CMyApp* app = CMyApp::Get();
    // The index comes from outside and is checked against the current list: with three plug-ins, 0
    // to 2 pass, while -1 and 3 return without a message.
    if (!app || plugInIndex < 0 || size_t(plugInIndex) >= app->m_ExportMenuDefs.size())
        return;
    // A reference into the application's list, used again for the message after the run, so the
    // list must not change while the plug-in is working.
    const QString& path = app->m_ExportMenuDefs[size_t(plugInIndex)].libraryPath;
    const ExportPlugInRun result = RunExportPlugInLibrary(path, MakeExportPlugInGlyph(document, glyph));
    // An empty message means there is nothing to tell the user, so no box appears.
    if (const QString message = ExportPlugInRunMessage(result, path); !message.isEmpty())
        KvMessageBox(message, MB_ICONWARNING);
}
