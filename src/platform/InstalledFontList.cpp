#include "platform/InstalledFontList.h"

#include "platform/AppLog.h"
#include "platform/FileErrors.h"
#include "platform/FontConfigQuery.h"
#include "platform/InstalledFonts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>


#include <algorithm>
#include <memory>

namespace {

// One face of a file: its full name in the font's first language (English
// where it has an English name, as the system registers fonts) and in
// Japanese (the Japanese name the font carries, else the known Japanese name
// of a system font).
struct FaceNames {
    QString first;
    QString japanese;
    QString format;
};

FaceNames faceNamesOf(FcPattern* pattern)
{
    FaceNames names;
    names.format = fcString(pattern, FC_FONTFORMAT, 0);
    // fontconfig puts the name in the locale's language first: under a
    // Japanese locale the English name would be no part of the entry.
    QString english;
    for (int n = 0;; ++n) {
        const QString name = fcString(pattern, FC_FULLNAME, n);
        if (name.isEmpty())
            break;
        if (names.first.isEmpty())
            names.first = name;
        const QString language = fcString(pattern, FC_FULLNAMELANG, n);
        if (english.isEmpty() && language == QStringLiteral("en"))
            english = name;
        if (names.japanese.isEmpty() && language == QStringLiteral("ja"))
            names.japanese = name;
    }
    if (!english.isEmpty())
        names.first = english;
    if (names.first.isEmpty())
        names.first = fcString(pattern, FC_FAMILY, 0);
    if (names.japanese.isEmpty()) {
        names.japanese = names.first;
        LocalizeSystemFontName(names.japanese);
    }
    return names;
}

// A file with its faces by index, and the Japanese rendering of its name.
struct FontFile {
    QString path;
    QMap<int, FaceNames> faces;
};

struct ListedFont {
    CInstalledFont font;
    QString japaneseFaceName;
};

QString joinedNames(const FontFile& file, QString FaceNames::*which)
{
    QStringList names;
    for (const FaceNames& face : file.faces)
        if (!names.contains(face.*which))
            names.append(face.*which);
    return names.join(QStringLiteral(" & "));
}

// The extension decides first; a file of another extension counts by the
// outline format fontconfig read from it.
int kindOf(const FontFile& file, bool includeTrueType)
{
    const QString extension = file.path.right(4).toUpper();
    if (extension == QStringLiteral(".TTF"))
        return includeTrueType ? 1 : 0;
    if (extension == QStringLiteral(".TTC")) {
        // fontconfig read the first font's outline format from its tables:
        // "CFF" for an OTTO font.
        if (file.faces.value(0).format == QStringLiteral("CFF"))
            return 2;
        return includeTrueType ? 1 : 0;
    }
    if (extension == QStringLiteral(".OTF"))
        return 2;
    const QString format = file.faces.isEmpty() ? QString() : file.faces.first().format;
    if (format == QStringLiteral("CFF"))
        return 2;
    if (format == QStringLiteral("TrueType") && includeTrueType)
        return 1;
    return 0;
}

QStringList userFontFolders()
{
    return {UserFontFolder() + u'/', QDir::home().filePath(QStringLiteral(".fonts")) + u'/'};
}

bool isUserFont(const QString& path, const QStringList& userFolders)
{
    return std::any_of(userFolders.begin(), userFolders.end(),
                       [&](const QString& folder) { return path.startsWith(folder); });
}

// Every font file, the system's before the user's, each part by path.
bool readFontFiles(std::vector<FontFile>& files)
{
    if (!FcInit())
        return false;
    std::unique_ptr<FcPattern, FcDeleter> pattern(FcPatternCreate());
    std::unique_ptr<FcObjectSet, FcDeleter> objects(
        FcObjectSetBuild(FC_FILE, FC_INDEX, FC_FAMILY, FC_FULLNAME, FC_FULLNAMELANG, FC_FONTFORMAT, nullptr));
    std::unique_ptr<FcFontSet, FcDeleter> set(FcFontList(nullptr, pattern.get(), objects.get()));
    if (!set)
        return false;
    QMap<QString, FontFile> byPath;
    for (int i = 0; i < set->nfont; ++i) {
        FcPattern* face = set->fonts[i];
        const QString path = QFile::decodeName(fcString(face, FC_FILE, 0).toUtf8());
        int index = 0;
        FcPatternGetInteger(face, FC_INDEX, 0, &index);
        // Named instances of a variable font share their file's face.
        if (path.isEmpty() || (index >> 16) != 0)
            continue;
        FontFile& file = byPath[path];
        file.path = path;
        file.faces.insert(index, faceNamesOf(face));
    }
    const QStringList userFolders = userFontFolders();
    for (const FontFile& file : byPath)
        files.push_back(file);
    std::stable_sort(files.begin(), files.end(), [&](const FontFile& a, const FontFile& b) {
        return !isUserFont(a.path, userFolders) && isUserFont(b.path, userFolders);
    });
    return true;
}

bool listFonts(std::vector<ListedFont>& fonts, bool includeTrueType)
{
    fonts.clear();
    std::vector<FontFile> files;
    if (!readFontFiles(files)) {
        ErrorMessageBox(61268);
        return false;
    }
    for (const FontFile& file : files) {
        const int kind = kindOf(file, includeTrueType);
        if (kind == 0)
            continue;
        CInstalledFont font{joinedNames(file, &FaceNames::first), file.path, QFileInfo(file.path).fileName(), kind};
        fonts.push_back({font, joinedNames(file, &FaceNames::japanese)});
    }
    return true;
}

using NameTest = bool (*)(const QString& name, const QString& wanted);

bool nameEquals(const QString& name, const QString& wanted)
{
    return !wanted.isEmpty() && name == wanted;
}

bool nameBegins(const QString& name, const QString& wanted)
{
    return !wanted.isEmpty() && name.startsWith(wanted, Qt::CaseSensitive);
}

// Whether a part of the entry's names, as stored or in Japanese, meets the test.
bool entryMatches(const ListedFont& entry, const QString& faceName, const QString& fullName, NameTest test)
{
    for (const QString& names : {entry.font.faceName, entry.japaneseFaceName})
        for (const QString& part : names.split(QStringLiteral(" & ")))
            if (test(part, faceName) || test(part, fullName))
                return true;
    return false;
}

} // namespace

bool ReadInstalledFonts(std::vector<CInstalledFont>& fonts, bool includeTrueType)
{
    fonts.clear();
    std::vector<ListedFont> listed;
    const bool read = listFonts(listed, includeTrueType);
    for (const ListedFont& entry : listed)
        fonts.push_back(entry.font);
    return read;
}

QString GetFontFilePath(const QString& faceName, const QString& fullName)
{
    AppLogFormat("----- GetFontFilePath() -----\n");
    std::vector<ListedFont> fonts;
    QString result;
    if (listFonts(fonts, true)) {
        for (const ListedFont& entry : fonts) {
            AppLogFormat("書体名=%s ファイルパス=%s\n", qUtf8Printable(entry.font.faceName),
                         qUtf8Printable(entry.font.fullPath));
            if (entryMatches(entry, faceName, fullName, nameEquals)) {
                result = entry.font.fullPath;
                break;
            }
        }
        if (result.isEmpty()) {
            const auto found = std::find_if(fonts.begin(), fonts.end(), [&](const ListedFont& entry) {
                return entryMatches(entry, faceName, fullName, nameBegins);
            });
            if (found != fonts.end())
                result = found->font.fullPath;
        }
    }
    AppLogFormat("GetFontFilePath() 書体名=%s (フル書体名=%s) ファイルパス=%s\n", qUtf8Printable(faceName),
                 qUtf8Printable(fullName), qUtf8Printable(result));
    return result;
}

QString SystemFolderOf(const QString& path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    for (const QString& folder : {QStringLiteral("/usr"), QStringLiteral("/opt"), QStringLiteral("/etc")})
        if (absolute.startsWith(folder + u'/'))
            return folder;
    return QString();
}

bool IsInSystemFolder(const QString& path)
{
    return !SystemFolderOf(path).isEmpty();
}
