#include "platform/FontSubstitution.h"

#include "platform/CharacterInk.h"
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

// The scalable face fontconfig picks for a Latin name, asked in English: the
// locale's language would let a Japanese locale answer with a Japanese face
// where no face of the name is installed.
Pattern MatchScalable(const QString& faceName)
{
    Pattern pattern(FcPatternCreate());
    const QByteArray family = faceName.toUtf8();
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.constData()));
    FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>("en"));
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

// The kind of letter a face name's words are cut between.
enum class LetterKind { upper, lower, digit, han, kana, hangul, other, separator };

LetterKind KindOf(char32_t c)
{
    if (IsIdeograph(c) || c == 0x3005)
        return LetterKind::han;
    if ((c >= 0x3040 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF) || (c >= 0xFF66 && c <= 0xFF9F))
        return LetterKind::kana;
    if ((c >= 0xAC00 && c <= 0xD7AF) || (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F))
        return LetterKind::hangul;
    const QChar::Category category = QChar::category(c);
    if (category == QChar::Letter_Uppercase || category == QChar::Letter_Titlecase)
        return LetterKind::upper;
    if (category == QChar::Letter_Lowercase)
        return LetterKind::lower;
    if (QChar::isDigit(c))
        return LetterKind::digit;
    return QChar::isLetterOrNumber(c) || QChar::isMark(c) ? LetterKind::other : LetterKind::separator;
}

// The words of a face name, folded to lower case: cut at blanks, hyphens,
// underscores and other signs, where letters turn to digits or to another
// script ("ＭＳ Ｐ明朝" is MS, P, 明朝), and where CamelCase starts a word
// ("NotoSerifJP" is noto, serif, jp; "IPAexMincho" ends in mincho).
QStringList FaceNameWords(const QString& faceName)
{
    const QList<uint> codes = faceName.normalized(QString::NormalizationForm_KC).toUcs4();
    QStringList words;
    QList<uint> word;
    const auto cut = [&] {
        if (!word.isEmpty())
            words << QString::fromUcs4(reinterpret_cast<const char32_t*>(word.constData()), word.size()).toCaseFolded();
        word.clear();
    };
    for (qsizetype i = 0; i < codes.size(); ++i) {
        const LetterKind kind = KindOf(char32_t(codes[i]));
        if (kind == LetterKind::separator) {
            cut();
            continue;
        }
        if (!word.isEmpty()) {
            const LetterKind previous = KindOf(char32_t(word.back()));
            const bool next = i + 1 < codes.size();
            const bool capitalOpensWord = kind == LetterKind::upper && previous == LetterKind::upper && next
                && KindOf(char32_t(codes[i + 1])) == LetterKind::lower;
            const bool sameWord = previous == kind || (previous == LetterKind::upper && kind == LetterKind::lower);
            if (capitalOpensWord || !sameWord)
                cut();
        }
        word.append(codes[i]);
    }
    cut();
    return words;
}

// Whether a face name says Mincho (a serif design) in its words: a word
// Mincho, Serif, Myeongjo, or 明朝 (명조) in a word of Chinese characters
// (Hangul) - and no word Sans, since a sans serif is no serif. A name typed
// without capitals may glue its style to the family ("ipamincho",
// "notoserif"), so a word ending in one counts too ("sansserif" is a sans).
bool IsMinchoFaceName(const QString& faceName)
{
    bool serif = false;
    bool sans = false;
    for (const QString& word : FaceNameWords(faceName)) {
        if (word == QStringLiteral("sans") || word.endsWith(QStringLiteral("sansserif")))
            sans = true;
        else if (word.endsWith(QStringLiteral("serif")) || word.endsWith(QStringLiteral("mincho"))
                 || word == QStringLiteral("myeongjo") || word.contains(QStringLiteral("明朝"))
                 || word.contains(QStringLiteral("명조")))
            serif = true;
    }
    return serif && !sans;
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

// The first installed family of fontconfig's choices for the names asked
// for Japanese that covers Japanese: the Japanese design that goes with
// them (a sans with a sans, a serif with a serif), never a Chinese one that
// merely holds kana. Empty when none is installed.
QString JapaneseFamilyGoingWith(const QStringList& faceNames)
{
    Pattern pattern(FcPatternCreate());
    for (const QString& name : faceNames) {
        const QByteArray family = name.toUtf8();
        FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.constData()));
    }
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

QString JapaneseFamilyGoingWith(const QString& faceName)
{
    return JapaneseFamilyGoingWith(QStringList{faceName});
}

// The Japanese face that goes with a Latin face known by these names (an
// installed face by all of its names, in every language, so that the
// partner is the face's own, whichever name was typed): a Mincho where a
// name's words say so, else the one fontconfig pairs with the names.
QString JapanesePartnerOf(const QStringList& faceNames)
{
    const bool mincho = std::any_of(faceNames.begin(), faceNames.end(), IsMinchoFaceName);
    return JapaneseFamilyGoingWith(mincho ? QStringList{QStringLiteral("serif")} : faceNames);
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

// The installed face a name stands for, written with any case and blanks.
bool InstalledFaceNamed(const QString& faceName, InstalledFace& face)
{
    return FontCatalog::FindFace(faceName, face) && QFontDatabase::hasFamily(face.family);
}

bool FaceHasCharacter(const QString& faceName, char32_t character)
{
    QString path;
    int index = 0;
    FreeTypeFace face;
    return FindInstalledFontFile(faceName, path, index) && face.open(path, index)
        && FaceDrawsCharacter(face.face(), character);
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
    InstalledFace face;
    QString family;
    QStringList names{faceName};
    if (InstalledFaceNamed(faceName, face)) {
        family = face.family;
        names = face.allNames;
    } else {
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
    // goes with it, not from whatever face the system falls back to.
    const QString japanese = JapanesePartnerOf(names);
    return japanese.isEmpty() || japanese == family ? QStringList{family} : QStringList{family, japanese};
}

QString JapaneseFamilyFor(const QString& faceName)
{
    const QStringList families = JapaneseFamiliesFor(faceName);
    return families.isEmpty() ? faceName : families.front();
}
