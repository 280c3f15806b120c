#include "platform/FileTypesByName.h"

#include <QFileInfo>
#include <QMimeDatabase>

namespace {

// The type a file name stands for. A name that fits several types (".otf" is
// an OpenType font and an office template) is taken for the font: fonts are
// what the program's dialogs look for.
QMimeType MimeTypeOfName(const QString& fileName)
{
    const QMimeDatabase database;
    const QList<QMimeType> candidates = database.mimeTypesForFileName(fileName);
    for (const QMimeType& candidate : candidates)
        if (candidate.name().startsWith(QLatin1String("font/")))
            return candidate;
    if (!candidates.isEmpty())
        return candidates.first();
    return database.mimeTypeForName(QStringLiteral("application/octet-stream"));
}

} // namespace

QIcon FileTypesByName::icon(const QFileInfo& info) const
{
    if (info.isRoot())
        return icon(Drive);
    if (info.isDir())
        return icon(Folder);
    if (!info.isFile())
        return icon(File);
    const QMimeType mime = MimeTypeOfName(info.fileName());
    return QIcon::fromTheme(mime.iconName(), QIcon::fromTheme(mime.genericIconName(), icon(File)));
}

QString FileTypesByName::type(const QFileInfo& info) const
{
    // Folders, links that lead nowhere and special files are named by kind,
    // which the base class tells without opening anything.
    if (!info.isFile() || info.isRoot())
        return QFileIconProvider::type(info);
    const QMimeType mime = MimeTypeOfName(info.fileName());
    return mime.comment().isEmpty() ? mime.name() : mime.comment();
}

FileTypesByName& FileTypesByName::Shared()
{
    static FileTypesByName shared;
    return shared;
}
