#include "platform/FontSubstitution.h"

#include "platform/InstalledFonts.h"
#include "platform/UserText.h"

#include <QFontDatabase>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <memory>

namespace {

struct SubstitutionPatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, SubstitutionPatternDeleter>;

// The scalable face fontconfig picks for the name, with Japanese coverage
// when asked.
Pattern MatchScalable(const QString& faceName, bool japanese)
{
    Pattern pattern(FcPatternCreate());
    const QByteArray family = faceName.toUtf8();
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.constData()));
    if (japanese)
        FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    return Pattern(FcFontMatch(nullptr, pattern.get(), &result));
}

Pattern MatchJapanese(const QString& faceName)
{
    return MatchScalable(faceName, true);
}

// A character that only a Japanese (or Chinese) name holds: kana, a kanji,
// a CJK sign or a full-width form (the "ＭＳ" of "ＭＳ ゴシック").
bool IsJapaneseNameChar(char32_t c)
{
    return IsIdeograph(c) || (c >= 0x3000 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF)
        || (c >= 0xFF00 && c <= 0xFFEF);
}

// The Latin-letter names of the Japanese faces of the original system, with
// the Japanese name fontconfig's rules know the face by where it has one
// (so that "MS Mincho" stays a Mincho).
struct JapaneseLatinName {
    const char* latin;
    const char* japanese;
};
constexpr JapaneseLatinName kJapaneseLatinNames[] = {
    {"MS Gothic", "ＭＳ ゴシック"}, {"MS PGothic", "ＭＳ Ｐゴシック"}, {"MS UI Gothic", "MS UI Gothic"},
    {"MS Mincho", "ＭＳ 明朝"},     {"MS PMincho", "ＭＳ Ｐ明朝"},     {"Meiryo", "メイリオ"},
    {"Meiryo UI", "Meiryo UI"},     {"Yu Gothic", "游ゴシック"},       {"Yu Gothic UI", "Yu Gothic UI"},
    {"Yu Mincho", "游明朝"},
};

// The name a Japanese face is asked for by; empty for a name that is not
// Japanese. fontconfig compares family names without case or spaces, and so
// does this.
QString JapaneseFaceName(const QString& faceName)
{
    const QList<uint> codes = faceName.toUcs4();
    if (std::any_of(codes.begin(), codes.end(), [](uint c) { return IsJapaneseNameChar(char32_t(c)); }))
        return faceName;
    const auto folded = [](QString name) { return name.remove(u' ').toCaseFolded(); };
    const QString key = folded(faceName);
    for (const JapaneseLatinName& name : kJapaneseLatinNames)
        if (folded(QString::fromUtf8(name.latin)) == key)
            return QString::fromUtf8(name.japanese);
    return QString();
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
    // A Latin name ("Arial") is drawn with the face fontconfig gives that
    // name, Latin as it is; asked for Japanese it would be a Japanese face.
    const QString japanese = JapaneseFaceName(faceName);
    const Pattern match = japanese.isEmpty() ? MatchScalable(faceName, false) : MatchJapanese(japanese);
    const QString family = MatchedString(match, FC_FAMILY);
    return !family.isEmpty() && QFontDatabase::hasFamily(family) ? family : faceName;
}
