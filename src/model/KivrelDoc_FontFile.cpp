// The font file the document reads: held as opened (the private copy the
// open takes) from the open, or as the last save wrote it, for as long as the
// document lives, and shared by every reader of what the document left in
// it, so that a file deleted, replaced, cut short or written over in place
// does not change what the document shows or saves.

#include "model/KivrelDoc.h"
#include "platform/FileErrors.h"
#include "platform/MessageService.h"

#include <algorithm>

namespace {

const char* const kEmptyFontFile = "ファイルが空です (0 バイト)。";
const char* const kFontFileChangedWhileOpening =
    "開いている途中でファイルが変更されたため (空になったか、別の内容になりました)、開けませんでした。";

} // namespace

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

bool CKivrelDoc::OpenFileToRead(const QString& path)
{
    // A Type 1 file is read whole by its own reader, which names what it
    // finds; any other must start as an OpenType font does, which is looked
    // at before the file is copied: a large file that is none is refused
    // without a copy of it in the temporary folder.
    const bool openType = m_LoadContext.gaijiMode || !IsType1FileName(path);
    QByteArray looked;
    bool turnedDown = false;
    const FontFileView::FirstBytesCheck mayBeOpenType = [&](std::span<const uint8_t> first) {
        looked = QByteArray(reinterpret_cast<const char*>(first.data()), qsizetype(first.size()));
        turnedDown = !FirstBytesMayBeOpenType(first);
        return !turnedDown;
    };
    m_pOpenedFile = std::make_unique<FontFileView>();
    FileException error;
    if (!m_pOpenedFile->Open(path, &error, openType ? mayBeOpenType : FontFileView::FirstBytesCheck())) {
        m_pOpenedFile.reset();
        if (!turnedDown)
            ShowFileOpenError(error);
        return false;
    }
    // Written over between the look and the copy: what was looked at is not
    // what the copy holds. The copy goes before the message.
    const std::span<const uint8_t> copied = m_pOpenedFile->BytesAsOpened(0, uint64_t(looked.size()));
    const bool changed = openType && !std::equal(copied.begin(), copied.end(), looked.begin(), looked.end(),
                                                 [](uint8_t a, char b) { return a == uint8_t(b); });
    const bool empty = m_pOpenedFile->GetLength() == 0;
    if (changed || empty) {
        m_pOpenedFile.reset();
        KvMessageBox(QString::fromUtf8(changed ? kFontFileChangedWhileOpening : kEmptyFontFile));
        return false;
    }
    return true;
}

bool CKivrelDoc::FirstBytesMayBeOpenType(std::span<const uint8_t> first)
{
    if (first.empty()) {
        KvMessageBox(QString::fromUtf8(kEmptyFontFile));
        return false;
    }
    const ByteReader bytes(first);
    DetectSfntFileKind(bytes);
    if (m_ttc.isSfnt)
        return true;
    RefuseNonSfntFile(bytes);
    return false;
}

std::unique_ptr<FontFileView> CKivrelDoc::CopyOfWrittenFont(const DiskFile& written, const QString& path)
{
    auto copy = std::make_unique<FontFileView>();
    if (!copy->HoldWritten(written, path))
        return nullptr;
    return copy;
}

void CKivrelDoc::HoldSavedFontFile(const QString& path, std::unique_ptr<FontFileView> written)
{
    // What the save wrote is what the document's tables now describe: held
    // as it was written, without reading the file back through its name.
    // Where no copy of it could be taken, the file is opened again; where
    // that cannot be held either, the readers open the path as they need it.
    if (written && written->IsOpen()) {
        m_pOpenedFile = std::move(written);
        return;
    }
    auto saved = std::make_unique<FontFileView>();
    if (saved->Open(path))
        m_pOpenedFile = std::move(saved);
    else
        m_pOpenedFile.reset();
}
