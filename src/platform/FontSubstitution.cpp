#include "platform/FontSubstitution.h"

#include "platform/InstalledFonts.h"

#include <QFontDatabase>

#include <fontconfig/fontconfig.h>

#include <memory>

namespace {

struct SubstitutionPatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, SubstitutionPatternDeleter>;

// The scalable face fontconfig picks for the name with Japanese coverage.
Pattern MatchJapanese(const QString& faceName)
{
    Pattern pattern(FcPatternCreate());
    const QByteArray family = faceName.toUtf8();
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.constData()));
    FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    return Pattern(FcFontMatch(nullptr, pattern.get(), &result));
}

QString MatchedString(const Pattern& match, const char* object)
{
    FcChar8* value = nullptr;
    if (!match || FcPatternGetString(match.get(), object, 0, &value) != FcResultMatch || !value)
        return {};
    return QString::fromUtf8(reinterpret_cast<const char*>(value));
}

} // namespace

QString SubstituteInstalledFace(const QString& faceName)
{
    QString path;
    int index = 0;
    if (FindInstalledFontFile(faceName, path, index))
        return faceName;
    const QString substitute = MatchedString(MatchJapanese(faceName), FC_FULLNAME);
    return !substitute.isEmpty() && FindInstalledFontFile(substitute, path, index) ? substitute : QString();
}

QString JapaneseFamilyFor(const QString& faceName)
{
    if (faceName.isEmpty() || QFontDatabase::hasFamily(faceName))
        return faceName;
    const QString family = MatchedString(MatchJapanese(faceName), FC_FAMILY);
    return !family.isEmpty() && QFontDatabase::hasFamily(family) ? family : faceName;
}
