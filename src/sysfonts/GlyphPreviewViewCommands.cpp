// The preview page's clipboard, selection and layout-file commands.

#include "sysfonts/GlyphPreviewView.h"

#include "platform/AskingFileDialog.h"
#include "platform/ClipboardTypes.h"
#include "platform/DiskFile.h"
#include "platform/FileErrors.h"
#include "platform/FileException.h"
#include "platform/FolderHelpers.h"
#include "platform/MessageService.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QMimeData>

// This type marks the frame record on the clipboard: CopyFrames writes under it, and CanPaste and
// PasteFrames look for it, so all three must use the same string.
const QString CGlyphPreviewView::kFramesMimeType = QStringLiteral("application/x-kivrel-glyphpreviewwaku");

namespace {

const char kBrokenFile[] = "プレビューファイルが壊れています。";
const char kLayoutFilter[] = "プレビューファイル (*.prev);;すべてのファイル (*.*)";

// Results without a text of their own, such as a short read, an unsupported version or a file
// error, fall through to the broken-file message.
QString ReadResultMessage(int result)
{
    if (result == kPreviewNotPreviewFile)
        return QStringLiteral("プレビューファイルではありません。");
    if (result == kPreviewNewerVersion)
        return QStringLiteral("上位バージョンで作成されたファイルのため表示できません。");
    if (result == kPreviewSizeTooLarge)
        return QStringLiteral("枠の文字サイズが上限 (%1) を超えるため、プレビューファイルを表示できません。")
            .arg(CGlyphPreviewWaku::kMaxPointSize);
    return QString::fromUtf8(kBrokenFile);
}

// The whole file, or a file exception.
QByteArray ReadWholeFile(const QString& path)
{
    DiskFile file(path, DiskFile::modeRead | DiskFile::shareDenyNone);
    QByteArray bytes;
    char buffer[65536];
    // A read of 0 bytes ends the loop, so an empty file gives an empty array and the layout reader
    // has to refuse it.
    while (const uint32_t got = file.Read(buffer, sizeof buffer))
        bytes.append(buffer, got);
    return bytes;
}

} // namespace

// Returns true only when the whole file was read. A newer file with some readable frames replaces
// the page's frames and still returns false, so false does not mean the page is unchanged.
// showMessages governs only the result text: open and read errors are shown either way.
bool CGlyphPreviewView::LoadLayoutFile(const QString& path, bool showMessages)
{
    // The file is first opened only to tell an open error, which has its own message, from a read
    // error. ReadWholeFile then opens it again by path.
    DiskFile probe;
    FileException openError;
    if (!probe.Open(path, DiskFile::modeRead | DiskFile::shareDenyNone, &openError)) {
        ShowFileOpenError(openError);
        return false;
    }
    probe.Abort();
    // If reading throws, this starting value stays in place, so no frames are taken and the
    // function returns false.
    int result = kPreviewFileError;
    PreviewFrameList read;
    try {
        result = ReadPreviewLayout(ReadWholeFile(path), read);
    } catch (const FileException& error) {
        ShowFileReadError(error);
    }
    // A refused file leaves the page as it was: the user's frames are not
    // traded for part of a file that cannot be shown. Only a file of a newer
    // version gives the frames read before its newer part, as it always has.
    // Frames taken from a file draw as those of a whole file do: the edited
    // font's frames in today's face and on the glyph shown.
    const bool taken = result == kPreviewReadOk || (result == kPreviewNewerVersion && !read.empty());
    if (taken) {
        m_page.Frames() = std::move(read);
        for (auto& frame : m_page.Frames()) {
            // Frames with a font of their own keep the face stored in the file.
            if (!frame->m_bOtherFont)
                TakeEditedFont(*frame);
        }
        UpdateCurrentChar();
        Changed();
    }
    if (result == kPreviewReadOk)
        return true;
    if (showMessages)
        KvMessageBox(ReadResultMessage(result), MB_OK | MB_ICONWARNING);
    return false;
}

bool CGlyphPreviewView::SaveLayoutTo(const QString& path)
{
    DiskFile file;
    FileException error;
    if (!file.Open(path, DiskFile::modeCreate | DiskFile::modeWrite, &error)) {
        ShowFileOpenError(error);
        return false;
    }
    try {
        const QByteArray bytes = WritePreviewLayout(m_page.Frames());
        file.Write(bytes.constData(), static_cast<uint32_t>(bytes.size()));
        // Closing inside the try block reports a failure at close as a write error too, instead of
        // returning true.
        file.Close();
    } catch (const FileException& writeError) {
        file.Abort();
        ShowFileWriteError(writeError);
        return false;
    }
    return true;
}

void CGlyphPreviewView::OpenLayout()
{
    // When m_askLayoutPath is set it replaces the dialog; its argument is false for opening and
    // true for saving. An empty path means nothing was chosen.
    const QString path = m_askLayoutPath ? m_askLayoutPath(false)
                                         : QFileDialog::getOpenFileName(this, QString(), QString(),
                                                                        QString::fromUtf8(kLayoutFilter));
    if (!path.isEmpty())
        LoadLayoutFile(path, true);
}

void CGlyphPreviewView::SaveLayoutAs()
{
    QString path;
    if (m_askLayoutPath) {
        path = m_askLayoutPath(true);
    } else {
        AskingFileDialog dialog(this, QString(), QString(), QString::fromUtf8(kLayoutFilter));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("prev"));
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            path = dialog.selectedFiles().front();
    }
    if (!path.isEmpty())
        SaveLayoutTo(path);
}

void CGlyphPreviewView::SaveLayoutAsDefault()
{
    // The default file's folder may not exist yet, and opening the file for creation would then
    // fail.
    CreateFolderForPath(m_strDefaultFile);
    SaveLayoutTo(m_strDefaultFile);
}

void CGlyphPreviewView::DeleteSelectedFrames()
{
    if (m_page.Frames().empty())
        return;
    // The repaint has to be requested first: once the frames are deleted, their rectangles can no
    // longer be looked up.
    InvalidateSelected();
    m_page.DeleteSelectedFrames();
    Changed();
}

void CGlyphPreviewView::CopyFrames()
{
    if (!HasSelection())
        return;
    // One clipboard entry carries two forms: the record for pasting frames here, and plain text
    // for other programs when there is any. The clipboard takes ownership of the data object, so
    // it is not deleted here.
    auto* data = new QMimeData;
    data->setData(kFramesMimeType, m_page.CopyRecord());
    const QString text = m_page.CopyText();
    if (!text.isEmpty())
        data->setText(text);
    QApplication::clipboard()->setMimeData(data);
    Changed();
}

void CGlyphPreviewView::CutFrames()
{
    if (!HasSelection())
        return;
    // Copying must come first, because it reads the selected frames that the next call removes.
    CopyFrames();
    DeleteSelectedFrames();
}

bool CGlyphPreviewView::CanPaste() const
{
    return ClipboardTypes::ForCommandStates().contains(kFramesMimeType);
}

void CGlyphPreviewView::PasteFrames()
{
    const ClipboardOffer offer = ClipboardTypes::OfferForPaste();
    if (offer.NotAnswering()) {
        ClipboardTypes::ShowNotAnswering();
        return;
    }
    if (!offer.types.contains(kFramesMimeType) || !offer.data)
        return;
    const QByteArray record = offer.Bytes(kFramesMimeType.toLatin1().constData());
    // Asked a second time because fetching the bytes is a separate request to the clipboard's
    // owner, which can stop answering after it has listed its types.
    if (offer.NotAnswering()) {
        ClipboardTypes::ShowNotAnswering();
        return;
    }
    // Called on both sides of the paste, so that the frames selected before it and those selected
    // after it are both redrawn.
    InvalidateSelected();
    m_page.Paste(record);
    InvalidateSelected();
    Changed();
}

void CGlyphPreviewView::SelectAll()
{
    m_page.SelectAll();
    update();
    Changed();
}

void CGlyphPreviewView::DeselectAll()
{
    if (!HasSelection())
        return;
    // Must run before the selection is cleared, or there would be no selected frames left to
    // redraw.
    InvalidateSelected();
    m_page.ClearSelection();
    Changed();
}

bool CGlyphPreviewView::CanClearChars() const
{
    for (int index : m_page.SelectedFrames()) {
        // Only kind 2 holds a list of characters, so one selected frame of that kind is enough to
        // enable the command.
        if (m_page.Frames()[index]->m_nKind == 2)
            return true;
    }
    return false;
}

void CGlyphPreviewView::ClearChars()
{
    for (int index : m_page.ClearChars())
        InvalidateFrame(*m_page.Frames()[index]);
}

void CGlyphPreviewView::dragEnterEvent(QDragEnterEvent* event)
{
    // Any URLs are accepted here; the number of files and the suffix are checked only on the drop.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CGlyphPreviewView::dropEvent(QDropEvent* event)
{
    QStringList paths;
    // A URL that is not a local file becomes an empty string instead of being skipped, which keeps
    // the count right: a .prev file dropped together with a web link gives two paths, and
    // DropFiles ignores them.
    for (const QUrl& url : event->mimeData()->urls())
        paths.append(url.isLocalFile() ? url.toLocalFile() : QString());
    event->acceptProposedAction();
    DropFiles(paths);
}

void CGlyphPreviewView::DropFiles(const QStringList& paths)
{
    // Only one layout file at a time.
    if (paths.size() == 1 && paths.front().endsWith(QStringLiteral(".prev"), Qt::CaseInsensitive))
        LoadLayoutFile(paths.front(), true);
}
