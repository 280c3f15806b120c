// Temporary installation of the edited font, so that the preview and other
// programs can set text in it while it is being edited.

#include "model/KivrelDoc.h"

#include "formats/BigEndianFile.h"
#include "platform/DiskFile.h"
#include "platform/FontCatalog.h"
#include "platform/InstalledFonts.h"
#include "platform/SystemQueries.h"
#include "platform/TempFiles.h"

#include <QFile>
#include <QFileInfo>

namespace {

// A copy that is already gone counts as deleted.
bool deleteCopy(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    return QFile::remove(path);
}

} // namespace

void CKivrelDoc::InstallTemporaryFont()
{
    MakeTempFontPath(m_strTempFontPath);
    if (m_strTempFontPath.isEmpty())
        return;
    m_TempFiles.append(m_strTempFontPath);
    try {
        DiskFile source(GetPathName(), DiskFile::modeRead);
        // The copy goes into the file just created for it, never through a link.
        DiskFile target(m_strTempFontPath, DiskFile::modeWrite | DiskFile::modeNoFollow);
        CopyFileContents(source, target);
        target.Close();
    } catch (const FileException&) {
        return; // an incomplete copy is not offered to anyone
    }
    FontCatalog::AddApplicationFont(m_strTempFontPath);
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
    if (m_strTempFontPath.isEmpty())
        return;
    if (deleteCopy(m_strTempFontPath))
        m_TempFiles.removeAll(m_strTempFontPath);
    else
        m_TempFontPaths.append(m_strTempFontPath);
    m_strTempFontPath.clear();
}

void CKivrelDoc::DeleteTemporaryFiles()
{
    for (const QStringList* list : {&m_TempFiles, &m_TempFontPaths})
        for (const QString& path : *list)
            deleteCopy(path);
    m_TempFiles.clear();
    m_TempFontPaths.clear();
}

bool CKivrelDoc::IsSameFamilyInstalled(QString& name, const QString& familyName) const
{
    return FindSameFamilyInstalled(name, familyName, name);
}
