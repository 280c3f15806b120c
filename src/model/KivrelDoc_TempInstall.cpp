// Temporary installation of the edited font, so that the preview and other
// programs can set text in it while it is being edited.

#include "model/KivrelDoc.h"

#include "formats/BigEndianFile.h"
#include "platform/DiskFile.h"
#include "platform/FileErrors.h"
#include "platform/FontCatalog.h"
#include "platform/InstalledFonts.h"
#include "platform/MessageService.h"
#include "platform/SystemQueries.h"
#include "platform/TempFiles.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace {

const char* const kTemporaryInstallFailed = "フォントを一時的にインストールできませんでした。";
constexpr uint32_t kTempFontCopyBlock = 1u << 20;

// A copy that is already gone counts as deleted.
bool deleteCopy(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    return QFile::remove(path);
}

// A copy that could not be made goes, and the copies' folder with it when
// nothing else is left there.
void discardFailedCopy(const QString& path)
{
    deleteCopy(path);
    RemoveOwnTempFontFolderIfEmpty();
}

// Writes the font file as the document opened it; a failed write throws.
void WriteFontAsOpened(const FontFileView& font, DiskFile& target)
{
    const std::span<const uint8_t> bytes = font.Reader().data();
    for (size_t done = 0; done < bytes.size();) {
        const auto part = uint32_t(std::min<size_t>(bytes.size() - done, kTempFontCopyBlock));
        target.Write(bytes.data() + done, part);
        done += part;
    }
}

} // namespace

bool CKivrelDoc::InstallTemporaryFont()
{
    QString path;
    MakeTempFontPath(path);
    if (path.isEmpty()) {
        KvMessageBox(QString::fromUtf8(kTemporaryInstallFailed), MB_ICONERROR);
        return false;
    }
    m_TempFiles.append(path);
    // An incomplete or wrong copy is offered to nobody: it goes at once,
    // before the user is told.
    auto discard = [&] {
        discardFailedCopy(path);
        m_TempFiles.removeAll(path);
    };
    // A copy that could not be written is gone already.
    if (!WriteTemporaryFont(path)) {
        m_TempFiles.removeAll(path);
        return false;
    }
    if (!FontCatalog::AddApplicationFont(path)) {
        discard();
        KvMessageBox(QString::fromUtf8(kTemporaryInstallFailed), MB_ICONERROR);
        return false;
    }
    m_strTempFontPath = path;
    return true;
}

bool CKivrelDoc::WriteTemporaryFont(const QString& path) const
{
    // A copy that failed is deleted before the user is told: no program
    // finds an incomplete font in the font folder while the message is up.
    try {
        // The copy goes into the file just created for it, never through a link.
        DiskFile target(path, DiskFile::modeWrite | DiskFile::modeNoFollow);
        if (HoldsFontFile()) {
            // The font the document holds, whatever became of its path.
            WriteFontAsOpened(*m_pOpenedFile, target);
        } else {
            DiskFile source(GetPathName(), DiskFile::modeRead);
            CopyFileContents(source, target);
        }
        target.Close();
    } catch (const FileException& error) {
        discardFailedCopy(path);
        if (error.m_strFileName == path)
            ShowFileWriteError(error);
        else
            ShowFileOpenError(error);
        return false;
    }
    return true;
}

void CKivrelDoc::UninstallTemporaryFont(bool /*notify*/)
{
    // Other programs notice the change at their own next rescan; there is
    // nobody to notify.
    if (!m_strTempFontPath.isEmpty())
        SafeRemoveFontResource(m_strTempFontPath);
    for (qsizetype i = m_TempFontPaths.size() - 1; i >= 0; --i) {
        if (deleteCopy(m_TempFontPaths[i])) {
            m_TempFiles.removeAll(m_TempFontPaths[i]);
            m_TempFontPaths.removeAt(i);
        }
    }
    if (!m_strTempFontPath.isEmpty()) {
        if (deleteCopy(m_strTempFontPath))
            m_TempFiles.removeAll(m_strTempFontPath);
        else
            m_TempFontPaths.append(m_strTempFontPath);
        m_strTempFontPath.clear();
    }
    RemoveOwnTempFontFolderIfEmpty();
}

void CKivrelDoc::DeleteTemporaryFiles()
{
    for (const QStringList* list : {&m_TempFiles, &m_TempFontPaths})
        for (const QString& path : *list)
            deleteCopy(path);
    m_TempFiles.clear();
    m_TempFontPaths.clear();
    RemoveOwnTempFontFolderIfEmpty();
}

bool CKivrelDoc::IsSameFamilyInstalled(QString& name, const QString& familyName) const
{
    return FindSameFamilyInstalled(name, familyName, name);
}
