// The font file the document reads: held as opened (the private copy the
// open takes) from the open, or as the last save wrote it, for as long as the
// document lives, and shared by every reader of what the document left in
// it, so that a file deleted, replaced, cut short or written over in place
// does not change what the document shows or saves.

#include "model/KivrelDoc.h"
#include "platform/FileErrors.h"
#include "platform/FileStamp.h"
#include "platform/MessageService.h"
#include "platform/StringTable.h"

#include <QLocale>

namespace {

const char* const kEmptyFontFile = "ファイルが空です (0 バイト)。";
const char* const kNoRoomForCopyCause = "%1 バイトのファイルの写しを置く場所が、一時フォルダーにもメモリにもない";
constexpr unsigned kOpenErrorId = 61216;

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
    // without a copy of it in the temporary folder. The look is made again
    // while the file changes; what it last found is what the user is told.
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
        if (turnedDown)
            RefuseByFirstBytes(looked);
        else if (error.m_cause == FileException::noRoomForCopy)
            ShowNoRoomForCopy(error);
        else
            ShowFileOpenError(error);
        return false;
    }
    if (m_pOpenedFile->GetLength() == 0) {
        m_pOpenedFile.reset();
        KvMessageBox(QString::fromUtf8(kEmptyFontFile));
        return false;
    }
    return true;
}

bool CKivrelDoc::FirstBytesMayBeOpenType(std::span<const uint8_t> first)
{
    DetectSfntFileKind(ByteReader(first));
    return m_ttc.isSfnt;
}

void CKivrelDoc::RefuseByFirstBytes(const QByteArray& first) const
{
    if (first.isEmpty())
        KvMessageBox(QString::fromUtf8(kEmptyFontFile));
    else
        RefuseNonSfntFile(ByteReader(first));
}

void CKivrelDoc::ShowNoRoomForCopy(const FileException& error) const
{
    // The size tells why: a file far larger than any font (one followed by
    // a hole of tens of gigabytes) that neither the disk nor memory can take.
    const std::optional<FileStamp> stamp = FileStamp::OfPath(error.m_strFileName);
    const QString size = QLocale(QLocale::Japanese).toString(qlonglong(stamp ? stamp->size : 0));
    const QString cause = QString::fromUtf8(kNoRoomForCopyCause).arg(size);
    KvMessageBoxFromId(kOpenErrorId, FormatKvString(kOpenErrorId, {error.m_strFileName, cause}), MB_OK | MB_ICONERROR);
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
