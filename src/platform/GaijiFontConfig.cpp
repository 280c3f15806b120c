#include "platform/GaijiFontConfig.h"

#include "platform/AppFolders.h"
#include "platform/FontConfigQuery.h"
#include "platform/GaijiLinks.h"
#include "platform/LeftoverRemoval.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QMap>
#include <QXmlStreamWriter>

#include <memory>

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

// The folder holds exactly one link to each gaiji file of the rules.
bool syncLinkFolder(const std::vector<GaijiFontRule>& rules)
{
    const QString folder = GaijiFontLinkFolder();
    QMap<QString, QString> wanted; // link name -> gaiji file
    for (const GaijiFontRule& rule : rules)
        wanted.insert(linkNameOf(rule.gaijiFile), rule.gaijiFile);
    QDir dir(folder);
    for (const QFileInfo& entry : dir.entryInfoList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const auto found = wanted.constFind(entry.fileName());
        if (found != wanted.constEnd() && entry.isSymLink() && entry.symLinkTarget() == found.value())
            continue;
        if (!QFile::remove(entry.filePath()))
            return false;
    }
    if (wanted.isEmpty())
        return !dir.exists() || QDir().rmdir(folder);
    if (!QDir().mkpath(folder))
        return false;
    for (auto it = wanted.constBegin(); it != wanted.constEnd(); ++it) {
        const QString link = dir.filePath(it.key());
        if (!QFileInfo(link).isSymLink() && !QFile::link(it.value(), link))
            return false;
    }
    return true;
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
    if (!syncLinkFolder(rules))
        return false;
    if (rules.empty())
        return !QFileInfo::exists(path) || QFile::remove(path);
    const QByteArray text = GaijiFontConfigText(rules);
    QFile current(path);
    if (current.open(QIODevice::ReadOnly) && current.readAll() == text)
        return true;
    current.close();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text);
    return file.commit();
}
