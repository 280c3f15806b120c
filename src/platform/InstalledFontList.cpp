#include "platform/InstalledFontList.h"

#include "platform/FontCatalog.h"

#include <QFileInfo>
#include <QSet>

void ReadInstalledFonts(std::vector<CInstalledFont>& fonts)
{
    QSet<QString> seen;
    for (const InstalledFace& face : FontCatalog::Faces()) {
        if (face.file.isEmpty() || seen.contains(face.file))
            continue;
        seen.insert(face.file);
        fonts.push_back({face.fullName, face.file, QFileInfo(face.file).fileName(), int(face.format)});
    }
}

void GetLinkedGaijiFonts(std::vector<GaijiFontInfo>&) {}

bool IsInSystemFolder(const QString& path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    for (const QString& folder : {QStringLiteral("/usr/"), QStringLiteral("/opt/"), QStringLiteral("/etc/")})
        if (absolute.startsWith(folder))
            return true;
    return false;
}
