// Files dropped on the main window (or on a window inside it that takes no
// drops of its own).

#include "app/MainFrame.h"

#include "app/DroppedFiles.h"
#include "model/KivrelDoc.h"
#include "platform/Settings.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace {

// Keeps the order in which the files were dropped. Null mime data, or a drop holding only web
// links or plain text, gives an empty list, which both event handlers take as a drop that is not
// theirs.
QStringList LocalFiles(const QMimeData* data)
{
    QStringList paths;
    if (!data)
        return paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    return paths;
}

} // namespace

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    if (!LocalFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    const QStringList paths = LocalFiles(event->mimeData());
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    OpenDroppedFiles(paths);
}

void CMainFrame::OpenDroppedFiles(const QStringList& paths)
{
    activateWindow();
    uint32_t autoTrace = 0;
    // Read once, so the whole drop is treated alike. Tracing is on only if the setting can be read
    // and is not zero; a missing entry counts as off.
    const bool traceImages =
        ReadSettingDword(QStringLiteral("Settings"), QStringLiteral("ImportBMPAuto"), autoTrace) && autoTrace != 0;
    for (const QString& path : paths) {
        // Each file may open or close documents: the current one is asked anew.
        CKivrelDoc* doc = CurrentDocument();
        // The import cases use doc without a null check. They rely on ClassifyDroppedFile choosing
        // them only when its last argument says that a document is there.
        switch (const DroppedFileAction action = ClassifyDroppedFile(path, traceImages, doc != nullptr)) {
        case DroppedFileAction::TraceImage: TraceBitmapFile(path, true); break;
        case DroppedFileAction::OpenImage: OpenBitmapDocument(path); break;
        case DroppedFileAction::ImportSvg: doc->ImportSvgFile(path, true); break;
        case DroppedFileAction::ImportEmf:
        case DroppedFileAction::ImportCsv:
            // An installed importer takes both kinds and tells them apart by action; without one
            // the document imports the file itself.
            if (m_fileImporter)
                m_fileImporter(*doc, path, action);
            else if (action == DroppedFileAction::ImportCsv)
                doc->ImportGlyphCsv(path, true);
            else
                doc->ImportEmfFile(path, true);
            break;
        case DroppedFileAction::Ignore: break;
        case DroppedFileAction::OpenDocument: OpenDocumentByExtension(path); break;
        }
    }
}
