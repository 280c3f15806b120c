#include "platform/FontSubstitution.h"

#include "platform/InstalledFonts.h"

#include <fontconfig/fontconfig.h>

#include <memory>

namespace {

struct SubstitutionPatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, SubstitutionPatternDeleter>;

} // namespace

QString SubstituteInstalledFace(const QString& faceName)
{
    QString path;
    int index = 0;
    if (FindInstalledFontFile(faceName, path, index))
        return faceName;
    Pattern pattern(FcPatternCreate());
    const QByteArray family = faceName.toUtf8();
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.constData()));
    FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    Pattern match(FcFontMatch(nullptr, pattern.get(), &result));
    FcChar8* name = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FULLNAME, 0, &name) != FcResultMatch || !name)
        return {};
    const QString substitute = QString::fromUtf8(reinterpret_cast<const char*>(name));
    return FindInstalledFontFile(substitute, path, index) ? substitute : QString();
}
