#include "platform/GaijiLinks.h"

#include "platform/AppFolders.h"
#include "platform/AppLog.h"
#include "platform/FileErrors.h"
#include "platform/FontConfigQuery.h"
#include "platform/FontCatalog.h"
#include "platform/GaijiFontConfig.h"
#include "platform/OwnFiles.h"
#include "platform/FreeTypeFace.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_TABLES_H

#include <memory>
#include <optional>

namespace {

const QString kSection = QStringLiteral("[EUDC\\932]");
// The name the store gives the font the program lists as "ＭＳ Ｐゴシック".
const QString kEnglishPGothic = QStringLiteral("MS PGothic");
const QString kJapanesePGothic = QStringLiteral("ＭＳ Ｐゴシック");

// One stored value: a face name and the path as stored.
struct StoredLink {
    QString name;
    QString data;
};

// The store's links in order; nothing when the file or its section is missing.
std::optional<std::vector<StoredLink>> readStore()
{
    // Without waiting, as a regular file alone: a named pipe under the
    // store's name would hold every font open for good.
    QFile file(GaijiLinkStorePath());
    if (!OpenOwnFile(file))
        return std::nullopt;
    file.setTextModeEnabled(true);
    std::vector<StoredLink> links;
    bool inSection = false;
    bool sawSection = false;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (line.startsWith(u'[')) {
            inSection = line.trimmed() == kSection;
            sawSection = sawSection || inSection;
            continue;
        }
        const qsizetype tab = line.indexOf(u'\t');
        if (inSection && tab > 0)
            links.push_back({line.left(tab), line.mid(tab + 1)});
    }
    if (!sawSection)
        return std::nullopt;
    return links;
}

bool writeStore(const std::vector<StoredLink>& links)
{
    QDir().mkpath(AppFolders::settingsFolder());
    QString text = kSection + u'\n';
    for (const StoredLink& link : links)
        text += link.name + u'\t' + link.data + u'\n';
    return ReplaceOwnFile(GaijiLinkStorePath(), text.toUtf8());
}

QString fullPathOf(const QString& data)
{
    if (data.startsWith(u'/'))
        return data;
    return QDir(UserFontFolder()).filePath(data);
}

// A tab or a line break would split the stored line.
bool storable(const QString& text)
{
    return !text.contains(u'\t') && !text.contains(u'\n') && !text.contains(u'\r');
}

std::vector<StoredLink>::iterator findStored(std::vector<StoredLink>& links, const QString& name)
{
    return std::find_if(links.begin(), links.end(), [&](const StoredLink& link) { return link.name == name; });
}

// Brings one link into the stored values; true when they changed.
bool applyLink(std::vector<StoredLink>& stored, const GaijiFontInfo& link)
{
    QString name = link.faceName;
    if (name == kJapanesePGothic) {
        name = kEnglishPGothic;
        const auto japanese = findStored(stored, kJapanesePGothic);
        if (japanese != stored.end())
            stored.erase(japanese);
    }
    const auto existing = findStored(stored, name);
    if (existing == stored.end()) {
        if (link.filePath.isEmpty())
            return false;
        stored.push_back({name, link.filePath});
        return true;
    }
    if (fullPathOf(existing->data) == link.filePath)
        return false;
    if (link.filePath.isEmpty()) {
        AppLogFormat("外字のレジストリをクリア 書体名=%s\n", qUtf8Printable(name));
        stored.erase(existing);
    } else {
        existing->data = link.filePath;
    }
    return true;
}

// Whether the font's OS/2 table declares the Japanese code page (932):
// fonts too small for fontconfig's count of Japanese characters say so.
bool declaresJapaneseCodePage(FcPattern* pattern)
{
    int index = 0;
    FcPatternGetInteger(pattern, FC_INDEX, 0, &index);
    FreeTypeFace face;
    if (!face.open(QFile::decodeName(fcString(pattern, FC_FILE, 0).toUtf8()), index))
        return false;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face.face(), FT_SFNT_OS2));
    return os2 && os2->version != 0xFFFF && os2->version >= 1 && (os2->ulCodePageRange1 & (1u << 17)) != 0;
}

bool isJapaneseOutlineFont(FcPattern* pattern, bool cffOnly)
{
    const QString format = fcString(pattern, FC_FONTFORMAT, 0);
    if (format != QStringLiteral("CFF") && (cffOnly || format != QStringLiteral("TrueType")))
        return false;
    FcLangSet* langs = nullptr;
    if (FcPatternGetLangSet(pattern, FC_LANG, 0, &langs) == FcResultMatch && langs
        && FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ja")) == FcLangEqual)
        return true;
    return declaresJapaneseCodePage(pattern);
}

} // namespace

QString GaijiLinkStorePath()
{
    return QDir(AppFolders::settingsFolder()).filePath(QStringLiteral("GaijiLinks.ini"));
}

QString UserFontFolder()
{
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty())
        dataHome = QDir::home().filePath(QStringLiteral(".local/share"));
    return QDir(dataHome).filePath(QStringLiteral("fonts"));
}

bool ReadGaijiLinks(std::vector<GaijiFontInfo>& links)
{
    links.clear();
    const auto stored = readStore();
    if (!stored)
        return false;
    for (const StoredLink& link : *stored)
        links.push_back({link.name, fullPathOf(link.data)});
    // The store's English name of the Japanese PGothic reads as its Japanese
    // name, unless that name has a link of its own.
    auto last = [&](const QString& name) {
        auto found = links.end();
        for (auto it = links.begin(); it != links.end(); ++it)
            if (it->faceName == name)
                found = it;
        return found;
    };
    const auto english = last(kEnglishPGothic);
    if (english != links.end()) {
        if (last(kJapanesePGothic) == links.end())
            english->faceName = kJapanesePGothic;
        else
            links.erase(english);
    }
    return true;
}

namespace {

// The Japanese families, of every font or only of the fonts with one family
// name (any letter case: fontconfig's match; callers compare exactly).
QStringList japaneseFamilies(bool cffOnly, bool everyName, const QString& familyName)
{
    QStringList families;
    if (!FcInit())
        return families;
    std::unique_ptr<FcPattern, FcDeleter> pattern(FcPatternCreate());
    if (!familyName.isEmpty()) {
        const QByteArray name = familyName.toUtf8();
        FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
    }
    std::unique_ptr<FcObjectSet, FcDeleter> objects(FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, FC_LANG, FC_FONTFORMAT, FC_FILE, FC_INDEX, nullptr));
    std::unique_ptr<FcFontSet, FcDeleter> set(FcFontList(nullptr, pattern.get(), objects.get()));
    if (!set)
        return families;
    QSet<QString> seen;
    for (int i = 0; i < set->nfont; ++i) {
        if (!isJapaneseOutlineFont(set->fonts[i], cffOnly))
            continue;
        QStringList names;
        for (int n = 0;; ++n) {
            const QString family = fcString(set->fonts[i], FC_FAMILY, n);
            if (family.isEmpty())
                break;
            // One name a font: its Japanese one when it has one.
            if (!everyName && fcString(set->fonts[i], FC_FAMILYLANG, n) == QStringLiteral("ja"))
                names = QStringList{family};
            else if (everyName || names.isEmpty())
                names.append(family);
        }
        for (const QString& family : names) {
            if (!family.startsWith(u'@') && !seen.contains(family)) {
                seen.insert(family);
                families.append(family);
            }
        }
    }
    families.sort();
    return families;
}

} // namespace

QStringList JapaneseFontFamilies(bool cffOnly, bool everyName)
{
    return japaneseFamilies(cffOnly, everyName, QString());
}

bool GetLinkedGaijiFonts(std::vector<GaijiFontInfo>& links)
{
    std::vector<GaijiFontInfo> all;
    if (!ReadGaijiLinks(all))
        return false;
    // Only the fonts of the linked names are looked at: opening a font asks
    // this, and most machines have no links at all.
    for (const GaijiFontInfo& link : all)
        if (link.faceName == QLatin1String(kSystemDefaultEudcFont)
            || japaneseFamilies(false, true, link.faceName).contains(link.faceName))
            links.push_back(link);
    return true;
}

bool ApplyGaijiLinks(const std::vector<GaijiFontInfo>& links)
{
    std::vector<StoredLink> stored = readStore().value_or(std::vector<StoredLink>());
    if (links.empty())
        return false;
    bool changed = false;
    for (const GaijiFontInfo& link : links) {
        if (!storable(link.faceName) || !storable(link.filePath))
            continue;
        changed = applyLink(stored, link) || changed;
    }
    if (changed && !writeStore(stored)) {
        ErrorMessageBox(10157);
        return false;
    }
    // Rewritten even when the store stayed: a linked gaiji file made since the
    // last change has only now a family for the rule to name.
    std::vector<GaijiFontInfo> all;
    ReadGaijiLinks(all);
    if (!WriteGaijiFontConfig(all))
        ErrorMessageBox(10157);
    return changed;
}

bool ChangeGaijiLinks(const std::vector<GaijiFontInfo>& links)
{
    const bool changed = ApplyGaijiLinks(links);
    if (changed)
        emit GaijiLinkSignals::instance().linksChanged();
    return changed;
}

QStringList FamiliesWithGaiji(const QString& faceName)
{
    QStringList families{faceName};
    std::vector<GaijiFontInfo> links;
    GetLinkedGaijiFonts(links);
    for (const GaijiFontInfo& link : links) {
        if (link.faceName != faceName || !QFile::exists(link.filePath))
            continue;
        FontCatalog::AddApplicationFont(link.filePath);
        const QString family = FontFileFamily(link.filePath);
        if (!family.isEmpty())
            families.append(family);
        break;
    }
    return families;
}

GaijiLinkSignals& GaijiLinkSignals::instance()
{
    static GaijiLinkSignals notifier;
    return notifier;
}
