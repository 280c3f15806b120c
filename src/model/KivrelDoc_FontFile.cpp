// The font file the document reads: held open from the open (or the last
// save) for as long as the document lives, and shared by every reader of
// what the document left in it, so that a file deleted or replaced under its
// path does not change what the document shows or saves; and kept in a
// private copy from the first idle moment on, so that neither does a file
// written over in place.

#include "model/KivrelDoc.h"
#include "platform/FileErrors.h"
#include "platform/MessageService.h"
#include "platform/StringTable.h"

#include <QTimer>

namespace {

constexpr unsigned kIdsFontFileReadError = 61218;
const char* const kFontFileWrittenOver = "開いた後に他のアプリで書き換えられました";

} // namespace

bool CKivrelDoc::HoldsFontFile() const
{
    return m_pOpenedFile && m_pOpenedFile->IsOpen();
}

bool CKivrelDoc::OpenFontFile(FontFileView& view, FileException* error) const
{
    if (!HoldsFontFile())
        return view.Open(GetPathName(), error);
    if (!m_pOpenedFile->StillAsOpened()) {
        if (error)
            *error = FileException(FileException::genericException, m_pOpenedFile->GetFilePath());
        return false;
    }
    view.Share(*m_pOpenedFile);
    return true;
}

void CKivrelDoc::ShowFontFileUnreadable(const FileException& error) const
{
    if (HoldsFontFile() && !m_pOpenedFile->StillAsOpened()) {
        const QStringList fill{m_pOpenedFile->GetFilePath(), QString::fromUtf8(kFontFileWrittenOver)};
        KvMessageBoxFromId(kIdsFontFileReadError, FormatKvString(kIdsFontFileReadError, fill), MB_OK | MB_ICONERROR);
        return;
    }
    ShowFileOpenError(error);
}

void CKivrelDoc::KeepFontFileAsRead()
{
    if (HoldsFontFile() && !m_pOpenedFile->KeepPrivateCopy())
        m_pOpenedFile->TakeTableSums();
}

void CKivrelDoc::HoldSavedFontFile(const QString& path)
{
    // The saved file is what the document's tables now describe; where it
    // cannot be held, the readers open the path as they need it.
    auto saved = std::make_unique<FontFileView>();
    if (saved->Open(path)) {
        saved->KeepTableDirectory(OffsetTableOffset());
        m_pOpenedFile = std::move(saved);
        // Copied as the open's file is, once the save's caller is done.
        QTimer::singleShot(0, this, [this] { KeepFontFileAsRead(); });
    } else {
        m_pOpenedFile.reset();
    }
}
