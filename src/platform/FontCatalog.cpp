#include "platform/FontCatalog.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <tuple>

namespace {

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct ObjectSetDeleter {
    void operator()(FcObjectSet* s) const { FcObjectSetDestroy(s); }
};
struct FontSetDeleter {
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};

// Application fonts of this process, with their Qt font ids (-1 without Qt).
QHash<QString, int>& applicationFonts()
{
    static QHash<QString, int> fonts;
    return fonts;
}

void addBackApplicationFonts()
{
    const auto& fonts = applicationFonts();
    for (auto it = fonts.cbegin(); it != fonts.cend(); ++it) {
        const QByteArray file = QFile::encodeName(it.key());
        FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(file.constData()));
    }
}

// Qt keeps a list of families and fallbacks of its own, read from fontconfig
// when first asked and again only after an application font goes. A font file
// of the current configuration is added and withdrawn, so that text drawn next
// finds the faces of this configuration, not of the one replaced.
void refreshQtFontList()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    std::unique_ptr<FcPattern, PatternDeleter> pattern(FcPatternCreate());
    std::unique_ptr<FcObjectSet, ObjectSetDeleter> objects(FcObjectSetBuild(FC_FILE, nullptr));
    std::unique_ptr<FcFontSet, FontSetDeleter> set(FcFontList(nullptr, pattern.get(), objects.get()));
    for (int i = 0; set && i < set->nfont; ++i) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch || !file)
            continue;
        const int id = QFontDatabase::addApplicationFont(QFile::decodeName(reinterpret_cast<const char*>(file)));
        if (id >= 0) {
            QFontDatabase::removeApplicationFont(id);
            return;
        }
    }
}

QString stringOf(FcPattern* pattern, const char* object, int n = 0)
{
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, n, &value) != FcResultMatch || !value)
        return QString();
    return QString::fromUtf8(reinterpret_cast<const char*>(value));
}

// The name in Japanese when the font has one, else its first name; every name
// goes into `all`.
QString preferredName(FcPattern* pattern, const char* object, const char* langObject, QStringList& all)
{
    QString first;
    QString japanese;
    for (int n = 0;; ++n) {
        const QString name = stringOf(pattern, object, n);
        if (name.isEmpty())
            break;
        all.append(name);
        if (first.isEmpty())
            first = name;
        if (japanese.isEmpty() && stringOf(pattern, langObject, n) == QStringLiteral("ja"))
            japanese = name;
    }
    return japanese.isEmpty() ? first : japanese;
}

InstalledFace::Format formatOf(const QString& format)
{
    if (format == QStringLiteral("TrueType"))
        return InstalledFace::trueType;
    if (format == QStringLiteral("CFF"))
        return InstalledFace::cff;
    if (format == QStringLiteral("Type 1"))
        return InstalledFace::type1;
    return InstalledFace::other;
}

bool coversJapanese(FcPattern* pattern)
{
    FcLangSet* langs = nullptr;
    if (FcPatternGetLangSet(pattern, FC_LANG, 0, &langs) != FcResultMatch || !langs)
        return false;
    return FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ja")) == FcLangEqual;
}

InstalledFace faceOf(FcPattern* pattern)
{
    InstalledFace face;
    face.family = preferredName(pattern, FC_FAMILY, FC_FAMILYLANG, face.allNames);
    face.fullName = preferredName(pattern, FC_FULLNAME, FC_FULLNAMELANG, face.allNames);
    face.style = stringOf(pattern, FC_STYLE);
    face.file = QFile::decodeName(stringOf(pattern, FC_FILE).toUtf8());
    FcPatternGetInteger(pattern, FC_INDEX, 0, &face.index);
    FcPatternGetInteger(pattern, FC_WEIGHT, 0, &face.weight);
    int slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(pattern, FC_SLANT, 0, &slant);
    face.italic = slant != FC_SLANT_ROMAN;
    face.japanese = coversJapanese(pattern);
    face.format = formatOf(stringOf(pattern, FC_FONTFORMAT));
    return face;
}

// Every installed face, read from fontconfig, sorted by family then full name.
std::vector<InstalledFace> listedFaces()
{
    std::unique_ptr<FcPattern, PatternDeleter> pattern(FcPatternCreate());
    std::unique_ptr<FcObjectSet, ObjectSetDeleter> objects(
        FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, FC_FULLNAME, FC_FULLNAMELANG, FC_STYLE, FC_FILE, FC_INDEX,
                         FC_WEIGHT, FC_SLANT, FC_LANG, FC_FONTFORMAT, nullptr));
    std::unique_ptr<FcFontSet, FontSetDeleter> set(FcFontList(nullptr, pattern.get(), objects.get()));
    std::vector<InstalledFace> faces;
    if (!set)
        return faces;
    faces.reserve(static_cast<size_t>(set->nfont));
    for (int i = 0; i < set->nfont; ++i)
        faces.push_back(faceOf(set->fonts[i]));
    std::sort(faces.begin(), faces.end(), [](const InstalledFace& a, const InstalledFace& b) {
        return std::tie(a.family, a.fullName, a.file, a.index) < std::tie(b.family, b.fullName, b.file, b.index);
    });
    return faces;
}

// What fontconfig last listed, kept until the configuration it came from is
// replaced (fontconfig brings itself up to date by making a new one) or this
// process adds or withdraws a font: listing every installed face costs far
// more than the questions that read it, which each document and font name
// asks again.
struct ListedFaces {
    std::mutex lock;
    std::shared_ptr<const std::vector<InstalledFace>> faces;
    FcConfig* config = nullptr;
};

ListedFaces& listed()
{
    static ListedFaces cache;
    return cache;
}

void forgetListedFaces()
{
    ListedFaces& cache = listed();
    const std::lock_guard<std::mutex> hold(cache.lock);
    cache.faces.reset();
    cache.config = nullptr;
}

std::shared_ptr<const std::vector<InstalledFace>> cachedFaces()
{
    ListedFaces& cache = listed();
    const std::lock_guard<std::mutex> hold(cache.lock);
    FcConfig* const config = FcConfigGetCurrent();
    if (!cache.faces || cache.config != config) {
        cache.faces = std::make_shared<const std::vector<InstalledFace>>(listedFaces());
        cache.config = config;
    }
    return cache.faces;
}

} // namespace

namespace FontCatalog {

std::vector<InstalledFace> Faces()
{
    return *cachedFaces();
}

bool FindFace(const QString& faceName, InstalledFace& face)
{
    if (faceName.isEmpty())
        return false;
    const std::shared_ptr<const std::vector<InstalledFace>> held = cachedFaces();
    const std::vector<InstalledFace>& faces = *held;
    // A name as written first; then as fontconfig compares names, without
    // case and blanks ("IPAex Mincho" is IPAexMincho).
    for (const bool loosely : {false, true}) {
        const InstalledFace* best = nullptr;
        int bestDistance = 0;
        const QString wanted = loosely ? NameWithoutCaseAndBlanks(faceName) : faceName;
        for (const InstalledFace& candidate : faces) {
            const auto named = [&](const QString& name) {
                return loosely ? NameWithoutCaseAndBlanks(name) == wanted : name == wanted;
            };
            if (std::none_of(candidate.allNames.begin(), candidate.allNames.end(), named))
                continue;
            // A full name names one face exactly; a family name is met by its
            // upright face nearest to regular weight.
            const bool fullNameMatch = named(candidate.fullName);
            const int distance =
                fullNameMatch ? -1 : std::abs(candidate.weight - FC_WEIGHT_REGULAR) + (candidate.italic ? 1000 : 0);
            if (!best || distance < bestDistance) {
                best = &candidate;
                bestDistance = distance;
            }
        }
        if (best) {
            face = *best;
            return true;
        }
    }
    return false;
}

QString NameWithoutCaseAndBlanks(const QString& name)
{
    QString folded = name.toCaseFolded();
    folded.removeIf([](QChar c) { return c.isSpace(); });
    return folded;
}

bool AddApplicationFont(const QString& path)
{
    if (applicationFonts().contains(path))
        return true;
    const QByteArray file = QFile::encodeName(path);
    if (!FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(file.constData())))
        return false;
    int qtId = -1;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        qtId = QFontDatabase::addApplicationFont(path);
    applicationFonts().insert(path, qtId);
    forgetListedFaces();
    return true;
}

bool RemoveApplicationFont(const QString& path)
{
    auto& fonts = applicationFonts();
    const auto found = fonts.constFind(path);
    if (found == fonts.constEnd())
        return false;
    if (found.value() >= 0)
        QFontDatabase::removeApplicationFont(found.value());
    fonts.erase(found);
    // fontconfig withdraws application fonts only all at once: clear them and
    // add back the ones still in use.
    FcConfigAppFontClear(nullptr);
    addBackApplicationFonts();
    forgetListedFaces();
    return true;
}

void Reload()
{
    FcInitReinitialize();
    refreshQtFontList();
    addBackApplicationFonts();
    forgetListedFaces();
}

} // namespace FontCatalog
