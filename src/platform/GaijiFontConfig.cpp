#include "platform/GaijiFontConfig.h"

#include "platform/AppFolders.h"
#include "platform/FileNameBytes.h"
#include "platform/FontConfigQuery.h"
#include "platform/GaijiLinks.h"
#include "platform/LeftoverRemoval.h"
#include "platform/OwnFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <memory>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// fontconfig reads only the files of conf.d whose names start with a digit;
// 50 is where the system's configuration takes the user's.
const QString kConfigName = QStringLiteral("50-kivrel-gaiji-links.conf");

// Requests name the Japanese PGothic by either of its names.
QStringList requestNames(const QString& faceName)
{
    if (faceName == QStringLiteral("ＭＳ Ｐゴシック"))
        return {faceName, QStringLiteral("MS PGothic")};
    return {faceName};
}

void writeRule(QXmlStreamWriter& xml, const QString& linkedFamily, const QString& gaijiFamily)
{
    xml.writeStartElement(QStringLiteral("match"));
    xml.writeAttribute(QStringLiteral("target"), QStringLiteral("pattern"));
    if (!linkedFamily.isEmpty()) {
        xml.writeStartElement(QStringLiteral("test"));
        xml.writeAttribute(QStringLiteral("name"), QStringLiteral("family"));
        xml.writeTextElement(QStringLiteral("string"), linkedFamily);
        xml.writeEndElement();
    }
    xml.writeStartElement(QStringLiteral("edit"));
    xml.writeAttribute(QStringLiteral("name"), QStringLiteral("family"));
    // Right after the linked family; the system default after all families.
    xml.writeAttribute(QStringLiteral("mode"), linkedFamily.isEmpty() ? QStringLiteral("append_last") : QStringLiteral("append"));
    // Strong, as a family the request names: a weak one would lose to fonts
    // that merely cover the request's language.
    xml.writeAttribute(QStringLiteral("binding"), QStringLiteral("strong"));
    xml.writeTextElement(QStringLiteral("string"), gaijiFamily);
    xml.writeEndElement();
    xml.writeEndElement();
}

// One name per gaiji file, the same on every save so that fontconfig's
// cache of the folder stays valid; the file's own name keeps it readable.
QString linkNameOf(const QString& gaijiFile)
{
    const QByteArray hash = QCryptographicHash::hash(QFile::encodeName(gaijiFile), QCryptographicHash::Sha1).toHex();
    return QString::fromLatin1(hash.left(12)) + u'-' + QFileInfo(gaijiFile).fileName();
}

// Whether a name is one linkNameOf gives: twelve hex digits, a dash, a name.
bool isLinkName(const QByteArray& name)
{
    constexpr qsizetype kHashLength = 12;
    return name.size() > kHashLength + 1 && name[kHashLength] == '-'
        && std::all_of(name.begin(), name.begin() + kHashLength, [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Where the link `name` of the open folder leads; nothing when it is no link.
std::optional<QByteArray> linkTargetAt(int folderFd, const QByteArray& name)
{
    struct stat status {};
    if (::fstatat(folderFd, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(status.st_mode))
        return std::nullopt;
    QByteArray target(PATH_MAX, '\0');
    const ssize_t length = ::readlinkat(folderFd, name.constData(), target.data(), size_t(target.size()));
    if (length < 0 || length >= target.size())
        return std::nullopt;
    target.truncate(length);
    return target;
}

// The folder holds one link to each gaiji file of the rules. Only the links
// the program made there go (symbolic links under its names): the folder is
// entered without a link and changed through its descriptor, so a folder
// made a link leads no removal elsewhere, and a user's file kept in it
// stays. Without rules the folder goes once it is empty.
bool syncLinkFolder(const std::vector<GaijiFontRule>& rules)
{
    QMap<QByteArray, QByteArray> wanted; // link name -> gaiji file
    for (const GaijiFontRule& rule : rules)
        wanted.insert(QFile::encodeName(linkNameOf(rule.gaijiFile)), QFile::encodeName(rule.gaijiFile));
    const QString folder = GaijiFontLinkFolder();
    const int fd = OpenOwnFolderInUsersFolder(folder, !wanted.isEmpty());
    if (fd < 0)
        return wanted.isEmpty();
    bool synced = true;
    for (const QByteArray& name : EntryNamesAt(fd)) {
        const std::optional<QByteArray> target = isLinkName(name) ? linkTargetAt(fd, name) : std::nullopt;
        if (target && wanted.value(name) != *target && ::unlinkat(fd, name.constData(), 0) != 0)
            synced = false;
    }
    for (auto it = wanted.constBegin(); it != wanted.constEnd(); ++it)
        if (linkTargetAt(fd, it.key()) != it.value() && ::symlinkat(it.value().constData(), fd, it.key().constData()) != 0)
            synced = false;
    // Removed only while its name is still the folder emptied here.
    if (wanted.isEmpty() && IdentityOfPath(FileNameToBytes(folder)) == IdentityOfOpenFile(fd))
        QDir().rmdir(folder);
    ::close(fd);
    return synced;
}

bool linkFolderIsOwn()
{
    const int fd = OpenOwnFolderInUsersFolder(GaijiFontLinkFolder());
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// The name goes, never what a link there leads to; nothing there is fine.
bool removeConfigFile(const QString& path)
{
    return ::unlink(FileNameToBytes(path).constData()) == 0 || errno == ENOENT;
}

// Nothing the program writes comes near this; a larger file is not its text.
constexpr qint64 kMaxConfigBytes = qint64(1) << 20;

// Whether the configuration text names no font folder but the program's own
// link folder, and that only while it is the program's own real folder.
bool namesOnlyTheOwnLinkFolder(const QByteArray& text)
{
    QXmlStreamReader xml(text);
    bool namesOwn = false;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("dir"))
            continue;
        if (xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed() != GaijiFontLinkFolder())
            return false;
        namesOwn = true;
    }
    return !xml.hasError() && (!namesOwn || linkFolderIsOwn());
}

// Removes from the configuration folder, under the file's name, what would
// make fontconfig wait for good (a named pipe, a socket, a device, a link
// to one) or walk a folder a link leads to. The folder is the user's and is
// reached as the user keeps it, links followed.
bool removeConfigHazard(const QString& path)
{
    const QFileInfo config(path);
    const int folderFd = ::open(FileNameToBytes(config.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return false;
    const bool removed = RemoveFontFolderHazardAt(folderFd, FileNameToBytes(config.fileName()));
    ::close(folderFd);
    return removed;
}

} // namespace

QString FontFileFamily(const QString& path)
{
    const QByteArray file = QFile::encodeName(path);
    int count = 0;
    std::unique_ptr<FcPattern, FcDeleter> pattern(
        FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(file.constData()), 0, nullptr, &count));
    return pattern ? fcString(pattern.get(), FC_FAMILY, 0) : QString();
}

QString GaijiFontLinkFolder()
{
    return QDir(AppFolders::userDataFolder()).filePath(QStringLiteral("GaijiLinks"));
}

bool RemoveGaijiLinkFolderHazards()
{
    const int folderFd = OpenOwnFolderInUsersFolder(GaijiFontLinkFolder());
    if (folderFd < 0)
        return false;
    const bool removed = RemoveFontFolderHazardsAt(folderFd);
    ::close(folderFd);
    return removed;
}

QString GaijiFontConfigPath()
{
    QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (configHome.isEmpty())
        configHome = QDir::home().filePath(QStringLiteral(".config"));
    return QDir(configHome).filePath(QStringLiteral("fontconfig/conf.d/") + kConfigName);
}

std::vector<GaijiFontRule> GaijiFontRules(const std::vector<GaijiFontInfo>& links)
{
    std::vector<GaijiFontRule> rules;
    for (const GaijiFontInfo& link : links) {
        if (link.filePath.isEmpty() || !QFileInfo(link.filePath).isFile())
            continue;
        const QString gaijiFamily = FontFileFamily(link.filePath);
        if (gaijiFamily.isEmpty())
            continue;
        const QString file = QFileInfo(link.filePath).absoluteFilePath();
        if (link.faceName == QLatin1String(kSystemDefaultEudcFont)) {
            rules.push_back({QString(), gaijiFamily, file});
            continue;
        }
        for (const QString& name : requestNames(link.faceName))
            rules.push_back({name, gaijiFamily, file});
    }
    return rules;
}

QByteArray GaijiFontConfigText(const std::vector<GaijiFontRule>& rules)
{
    QByteArray text;
    QXmlStreamWriter xml(&text);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeDTD(QStringLiteral("<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">"));
    xml.writeStartElement(QStringLiteral("fontconfig"));
    xml.writeTextElement(QStringLiteral("description"), QStringLiteral("Kivrel: gaiji fonts linked to installed fonts"));
    if (!rules.empty())
        xml.writeTextElement(QStringLiteral("dir"), GaijiFontLinkFolder());
    for (const GaijiFontRule& rule : rules)
        writeRule(xml, rule.linkedFamily, rule.gaijiFamily);
    xml.writeEndElement();
    xml.writeEndDocument();
    return text;
}

bool WriteGaijiFontConfig(const std::vector<GaijiFontInfo>& links)
{
    const QString path = GaijiFontConfigPath();
    const std::vector<GaijiFontRule> rules = GaijiFontRules(links);
    const bool synced = syncLinkFolder(rules);
    // The file names the link folder only while that is the program's own
    // real folder: one made a link would lead every fontconfig program into
    // whatever it leads to, where a named pipe holds each of them for good.
    if (rules.empty() || !linkFolderIsOwn())
        return removeConfigFile(path) && synced && rules.empty();
    if (!synced)
        return false;
    const QByteArray text = GaijiFontConfigText(rules);
    // Compared without waiting, as a regular file alone.
    QFile current(path);
    if (OpenOwnFile(current) && current.readAll() == text)
        return true;
    current.close();
    QDir().mkpath(QFileInfo(path).absolutePath());
    return ReplaceOwnFile(path, text);
}

bool SettleGaijiFontConfig()
{
    const QString path = GaijiFontConfigPath();
    // Read without waiting, as a regular file alone.
    QFile file(path);
    FileException error;
    if (!OpenOwnFile(file, &error)) {
        const bool notAFile = error.m_cause == FileException::notRegularFile || error.m_cause == FileException::isDirectory;
        return notAFile && removeConfigHazard(path);
    }
    const QByteArray text = file.read(kMaxConfigBytes + 1);
    file.close();
    if (text.size() <= kMaxConfigBytes && namesOnlyTheOwnLinkFolder(text))
        return false;
    // Gone before anything could read it again, then written anew from the
    // stored links where the link folder is still the program's to write.
    removeConfigFile(path);
    std::vector<GaijiFontInfo> links;
    if (ReadGaijiLinks(links))
        WriteGaijiFontConfig(links);
    return true;
}
