#include "platform/FontSubstitution.h"

#include "platform/FontCatalog.h"
#include "platform/FreeTypeFace.h"
#include "platform/InstalledFonts.h"
#include "platform/UserText.h"

#include <QFontDatabase>
#include <QRegularExpression>
#include <QStringList>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <memory>

namespace {

struct SubstitutionPatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, SubstitutionPatternDeleter>;

// The scalable face fontconfig picks for the name.
Pattern MatchScalable(const QString& faceName)
{
    Pattern pattern(FcPatternCreate());
    const QByteArray family = faceName.toUtf8();
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.constData()));
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    return Pattern(FcFontMatch(nullptr, pattern.get(), &result));
}

// A character that only a Japanese (or Chinese) name holds: kana, a kanji,
// a CJK sign or a full-width form (the "ＭＳ" of "ＭＳ ゴシック").
bool IsJapaneseNameChar(char32_t c)
{
    return IsIdeograph(c) || (c >= 0x3000 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF)
        || (c >= 0xFF00 && c <= 0xFFEF);
}

// A face name as fontconfig compares it, and more loosely: full-width
// letters as ASCII, no case, no spaces, hyphens or underscores.
QString FoldedFaceName(const QString& faceName)
{
    static const QRegularExpression separators(QStringLiteral("[\\s_-]"));
    return faceName.normalized(QString::NormalizationForm_KC).toCaseFolded().remove(separators);
}

// The Latin-letter names of the Japanese families, whatever weight, width or
// character set follows the family (Yu Gothic Medium, Meiryo UI, Hiragino
// Kaku Gothic ProN W3, MS PMincho, IPAexMincho, Noto Sans CJK JP Light);
// Source Han's Chinese and Korean regions are not Japanese.
bool IsJapaneseLatinFamilyName(const QString& folded)
{
    static const QRegularExpression families(QStringLiteral(
        "^(yu(gothic|mincho)|meiryo|ms(p|ui)?(gothic|mincho)|hiragino|ipa(ex|mj)?(p|ui)?(gothic|mincho)"
        "|bizudp?(gothic|mincho)|hg[a-z]*(gothic|mincho|kyokasho|gyosho|kaisho|soei)|kozuka(gothic|mincho)"
        "|sourcehan(sans|serif|code)(?!(sc|tc|hc|k|cn|tw|hk))|noto(sans|serif)(mono)?(cjk)?jp)"));
    return families.match(folded).hasMatch();
}

// Whether the name is that of a Japanese face: written in Japanese, the
// Latin name of a Japanese family, or one that says Mincho, a word only
// Japanese designs go by (Shippori Mincho, Zen Old Mincho).
bool IsJapaneseFaceName(const QString& faceName)
{
    const QList<uint> codes = faceName.toUcs4();
    if (std::any_of(codes.begin(), codes.end(), [](uint c) { return IsJapaneseNameChar(char32_t(c)); }))
        return true;
    const QString folded = FoldedFaceName(faceName);
    return folded.contains(QStringLiteral("mincho")) || IsJapaneseLatinFamilyName(folded);
}

// A Mincho (serif) design by its name: 明朝, Mincho, Serif.
bool IsMinchoFaceName(const QString& faceName)
{
    const QString folded = FoldedFaceName(faceName);
    return folded.contains(QStringLiteral("mincho")) || folded.contains(QStringLiteral("明朝"))
        || folded.contains(QStringLiteral("serif"));
}

bool CoversJapanese(FcPattern* font)
{
    FcLangSet* languages = nullptr;
    return FcPatternGetLangSet(font, FC_LANG, 0, &languages) == FcResultMatch
        && FcLangSetHasLang(languages, reinterpret_cast<const FcChar8*>("ja")) == FcLangEqual;
}

QString PatternString(FcPattern* pattern, const char* object)
{
    FcChar8* value = nullptr;
    if (!pattern || FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || !value)
        return {};
    return QString::fromUtf8(reinterpret_cast<const char*>(value));
}

// Whether fontconfig says an installed family covers Japanese.
bool InstalledFamilyCoversJapanese(const QString& family)
{
    Pattern pattern(FcPatternCreate());
    const QByteArray name = family.toUtf8();
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
    const std::unique_ptr<FcObjectSet, void (*)(FcObjectSet*)> objects(FcObjectSetBuild(FC_LANG, nullptr),
                                                                        FcObjectSetDestroy);
    const std::unique_ptr<FcFontSet, void (*)(FcFontSet*)> faces(FcFontList(nullptr, pattern.get(), objects.get()),
                                                                  FcFontSetDestroy);
    for (int i = 0; faces && i < faces->nfont; ++i)
        if (CoversJapanese(faces->fonts[i]))
            return true;
    return false;
}

// The first installed family of fontconfig's choices for the name asked for
// Japanese that covers Japanese: the Japanese design that goes with the name
// (a sans with a sans, a serif with a serif), never a Chinese one that
// merely holds kana. Empty when none is installed.
QString JapaneseFamilyGoingWith(const QString& faceName)
{
    Pattern pattern(FcPatternCreate());
    const QByteArray family = faceName.toUtf8();
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.constData()));
    FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    const std::unique_ptr<FcFontSet, void (*)(FcFontSet*)> sorted(
        FcFontSort(nullptr, pattern.get(), FcFalse, nullptr, &result), FcFontSetDestroy);
    for (int i = 0; sorted && i < sorted->nfont; ++i) {
        if (!CoversJapanese(sorted->fonts[i]))
            continue;
        const QString found = PatternString(sorted->fonts[i], FC_FAMILY);
        if (!found.isEmpty() && QFontDatabase::hasFamily(found))
            return found;
    }
    return {};
}

// The installed Japanese face that stands for a Japanese face name missing
// here: a Mincho for a Mincho name, a Gothic for every other.
QString JapaneseStandIn(const QString& faceName)
{
    return JapaneseFamilyGoingWith(IsMinchoFaceName(faceName) ? QStringLiteral("serif") : QStringLiteral("sans-serif"));
}

QString MatchedString(const Pattern& match, const char* object)
{
    return PatternString(match.get(), object);
}

// The installed family a name stands for, written with any case and blanks;
// empty when none is installed.
QString InstalledFamilyNamed(const QString& faceName)
{
    InstalledFace face;
    return FontCatalog::FindFace(faceName, face) && QFontDatabase::hasFamily(face.family) ? face.family : QString();
}

bool FaceHasCharacter(const QString& faceName, char32_t character)
{
    QString path;
    int index = 0;
    FreeTypeFace face;
    return FindInstalledFontFile(faceName, path, index) && face.open(path, index)
        && FT_Get_Char_Index(face.face(), FT_ULong(character)) != 0;
}

} // namespace

QString SubstituteInstalledFace(const QString& faceName)
{
    QString path;
    int index = 0;
    if (FindInstalledFontFile(faceName, path, index))
        return faceName;
    const QString standIn = JapaneseFamilyFor(faceName);
    return FindInstalledFontFile(standIn, path, index) ? standIn : QString();
}

QString InstalledFaceForCharacter(const QString& faceName, char32_t character)
{
    QString path;
    int index = 0;
    // The face itself, in the weight its name gives, wherever it has the character.
    if (FindInstalledFontFile(faceName, path, index) && FaceHasCharacter(faceName, character))
        return faceName;
    const QStringList families = JapaneseFamiliesFor(faceName);
    for (const QString& family : families)
        if (FaceHasCharacter(family, character))
            return family;
    return families.isEmpty() || !FindInstalledFontFile(families.front(), path, index) ? QString() : families.front();
}

QStringList JapaneseFamiliesFor(const QString& faceName)
{
    if (faceName.isEmpty())
        return {};
    QString family = InstalledFamilyNamed(faceName);
    if (family.isEmpty()) {
        family = faceName;
        // A Latin name ("Arial") is drawn with the face fontconfig gives that
        // name, Latin as it is; a Japanese one with a Japanese face.
        const QString standIn = IsJapaneseFaceName(faceName)
                                    ? JapaneseStandIn(faceName)
                                    : MatchedString(MatchScalable(faceName), FC_FAMILY);
        if (!standIn.isEmpty() && QFontDatabase::hasFamily(standIn))
            family = standIn;
    }
    if (!QFontDatabase::hasFamily(family) || InstalledFamilyCoversJapanese(family))
        return {family};
    // Kana and kanji a Latin face lacks come from the Japanese face that
    // goes with the name, not from whatever face the system falls back to:
    // a Mincho where the name's words say so.
    const QString japanese = JapaneseFamilyGoingWith(IsMinchoFaceName(faceName) ? QStringLiteral("serif") : faceName);
    return japanese.isEmpty() || japanese == family ? QStringList{family} : QStringList{family, japanese};
}

QString JapaneseFamilyFor(const QString& faceName)
{
    const QStringList families = JapaneseFamiliesFor(faceName);
    return families.isEmpty() ? faceName : families.front();
}
