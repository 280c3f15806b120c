// The font file the document reads: held as opened (the private copy the
// open takes) from the open, or the last save, for as long as the document
// lives, and shared by every reader of what the document left in it, so that
// a file deleted, replaced, cut short or written over in place does not
// change what the document shows or saves.

#include "model/KivrelDoc.h"
#include "platform/FileErrors.h"

bool CKivrelDoc::HoldsFontFile() const
{
    return m_pOpenedFile && m_pOpenedFile->IsOpen();
}

bool CKivrelDoc::OpenFontFile(FontFileView& view, FileException* error) const
{
    if (!HoldsFontFile())
        return view.Open(GetPathName(), error);
    view.Share(*m_pOpenedFile);
    return true;
}

void CKivrelDoc::ShowFontFileUnreadable(const FileException& error) const
{
    ShowFileOpenError(error);
}

void CKivrelDoc::HoldSavedFontFile(const QString& path)
{
    // The saved file is what the document's tables now describe; where it
    // cannot be held, the readers open the path as they need it.
    auto saved = std::make_unique<FontFileView>();
    if (saved->Open(path)) {
        m_pOpenedFile = std::move(saved);
    } else {
        m_pOpenedFile.reset();
    }
}
