/*
 * Answers questions about installed fonts from the faces FontCatalog supplies. A character's
 * metrics take the longest path: the name leads to a file and face index, FreeType opens that
 * face, and the OS/2 table and the glyph give the numbers, with standard values where a step
 * fails. Family listing and the check for an installed family share one filter that keeps a single
 * entry per family. Two further helpers work without the catalog, one on point sizes and one on
 * Japanese font names.
 */
#include "platform/InstalledFonts.h"

#include "platform/FontCatalog.h"
#include "platform/FreeTypeFace.h"

#include <QFileInfo>
#include <QSet>

#include FT_TRUETYPE_TABLES_H

#include <cmath>

namespace {

// Formats other than these three are refused whatever the switches say.
bool admitted(InstalledFace::Format format, bool trueType, bool postScriptOpenType, bool type1)
{
    switch (format) {
    case InstalledFace::trueType: return trueType;
    case InstalledFace::cff: return postScriptOpenType;
    case InstalledFace::type1: return type1;
    default: return false;
    }
}

// Each string is a whole registry entry, its parts joined in a fixed order. Since the match is
// exact, a collection that may be listed in two orders needs a row for each, as MS Gothic has.
struct NamePair {
    const char16_t* english;
    const char16_t* japanese;
};

// How the system's font registry lists these Japanese fonts, and their names.
const NamePair kSystemFontNames[] = {
    {u"MS Mincho & MS PMincho", u"ＭＳ 明朝 & ＭＳ Ｐ明朝"},
    {u"MS Gothic & MS PGothic & MS UI Gothic", u"ＭＳ ゴシック & ＭＳ Ｐゴシック & MS UI Gothic"},
    {u"MS Gothic & MS UI Gothic & MS PGothic", u"ＭＳ ゴシック & MS UI Gothic & ＭＳ Ｐゴシック"},
    {u"Meiryo & Meiryo Italic & Meiryo UI & Meiryo UI Italic", u"メイリオ & メイリオ イタリック & Meiryo UI & Meiryo UI Italic"},
    {u"Meiryo Bold & Meiryo Bold Italic & Meiryo UI Bold & Meiryo UI Bold Italic",
     u"メイリオ ボールド& メイリオ  ボールド イタリック & Meiryo UI Bold & Meiryo UI Bold Italic"},
    {u"Yumin", u"游明朝"},
    {u"Yumin Demibold", u"游明朝 Demibold"},
    {u"Yumin Light", u"游明朝 Light"},
    {u"Yu Mincho", u"游明朝"},
    {u"Yu Mincho Demibold", u"游明朝 Demibold"},
    {u"Yu Mincho Light", u"游明朝 Light"},
    {u"Yu Mincho Regular", u"游明朝 Regular"},
    {u"Yu Gothic", u"游ゴシック"},
    {u"Yu Gothic Bold", u"游ゴシック Bold"},
    {u"Yu Gothic Light", u"游ゴシック Light"},
    {u"Yu Gothic Bold & Yu Gothic UI Semibold & Yu Gothic UI Bold", u"游ゴシック Bold & Yu Gothic UI Semibold & Yu Gothic UI Bold"},
    {u"Yu Gothic Bold & Yu Gothic UI Bold & Yu Gothic UI Semibold", u"游ゴシック Bold & Yu Gothic UI Bold & Yu Gothic UI Semibold"},
    {u"Yu Gothic Light & Yu Gothic UI Light", u"游ゴシック Light & Yu Gothic UI Light"},
    {u"Yu Gothic Medium & Yu Gothic UI Regular", u"游ゴシック Medium & Yu Gothic UI Regular"},
    {u"Yu Gothic Regular & Yu Gothic UI Semilight", u"游ゴシック Regular & Yu Gothic UI Semilight"},
    {u"Arphic Gyokailenmentai Heavy JIS", u"AR行楷連綿体H"},
    {u"Arphic Gyokailenmentai Light JIS", u"AR行楷連綿体L"},
    {u"UD Digi Kyokasho N-B & UD Digi Kyokasho NP-B & UD Digi Kyokasho NK-B",
     u"UD デジタル 教科書体 N-B & UD デジタル 教科書体 NP-B & UD デジタル 教科書体 NK-B"},
    {u"UD Digi Kyokasho N-R & UD Digi Kyokasho NP-R & UD Digi Kyokasho NK-R",
     u"UD デジタル 教科書体 N-R & UD デジタル 教科書体 NP-R & UD デジタル 教科書体 NK-R"},
};

// Needs emSize set first. The shares 880 and 144 add up to 1024, but integer division drops
// fractions: an em of 1000 gives ascent 859 and descent 140, one short of the height 1000.
void standardProportions(InstalledCharMetrics& metrics)
{
    metrics.height = metrics.emSize;
    metrics.ascent = metrics.emSize * 880 / 1024;
    metrics.descent = metrics.emSize * 144 / 1024;
}

} // namespace

namespace {

// Adds to the list without clearing it, and knows only the families met in this call, so entries
// already in the list are not checked for duplicates.
void AppendFamilies(const std::vector<InstalledFace>& faces, std::vector<FontNamePair>& families, bool trueType,
                    bool postScriptOpenType, bool type1)
{
    QSet<QString> seen;
    for (const InstalledFace& face : faces) {
        if (face.family.isEmpty() || seen.contains(face.family))
            continue;
        if (!admitted(face.format, trueType, postScriptOpenType, type1))
            continue;
        // Marked only after the format was admitted, so a family whose first face is refused can
        // still enter through a later face. The first admitted face supplies the full name and
        // charset.
        seen.insert(face.family);
        families.push_back({face.family, face.fullName, face.japanese ? SHIFTJIS_CHARSET : uint8_t(0)});
    }
}

} // namespace

void CollectFontFamilies(std::vector<FontNamePair>& families, bool trueType, bool postScriptOpenType, bool type1)
{
    AppendFamilies(FontCatalog::Faces(), families, trueType, postScriptOpenType, type1);
}

bool FontFamilyExists(const QString& familyName)
{
    InstalledFace face;
    return FontCatalog::FindFace(familyName, face);
}

bool FindInstalledFontFile(const QString& faceName, QString& path, int& faceIndex)
{
    // A local face takes the result, so path and faceIndex keep their old values when the lookup
    // fails.
    InstalledFace face;
    if (!FontCatalog::FindFace(faceName, face))
        return false;
    path = face.file;
    faceIndex = face.index;
    return true;
}

int GetInstalledFontCharMetrics(const QString& faceName, uint32_t code, int widthPercent,
                                InstalledCharMetrics& metrics)
{
    // Clears whatever the caller passed in, so the early return below works from an em of 1024.
    metrics = InstalledCharMetrics();
    QString path;
    int index = 0;
    FreeTypeFace font;
    // The order matters: open needs the path and index that the lookup fills in.
    if (!FindInstalledFontFile(faceName, path, index) || !font.open(path, index)) {
        standardProportions(metrics);
        return code == 9 || code == 10 || code == 13 ? 0 : metrics.emSize;
    }
    FT_Face face = font.face();
    // A face reporting 0 keeps the default 1024, so the proportions are never taken from a zero
    // em.
    if (face->units_per_EM != 0)
        metrics.emSize = face->units_per_EM;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // FreeType returns null or marks the version 0xFFFF when the font has no OS/2 table.
    // usWinDescent counts downward as a positive number, hence the sum for the height.
    if (os2 && os2->version != 0xFFFF) {
        metrics.ascent = os2->usWinAscent;
        metrics.descent = os2->usWinDescent;
        metrics.height = metrics.ascent + metrics.descent;
    } else {
        standardProportions(metrics);
    }
    // Tested only now, so that these codes still deliver the font's em, height, ascent and
    // descent.
    if (code == 9 || code == 10 || code == 13)
        return 0;
    const FT_UInt glyph = FT_Get_Char_Index(face, code);
    // Glyph 0 stands for a missing character. FT_LOAD_NO_SCALE keeps the advance in design units,
    // the same units as emSize. The em returned here is not scaled by widthPercent.
    if (glyph == 0 || FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE) != 0)
        return metrics.emSize;
    const double advance = static_cast<double>(face->glyph->metrics.horiAdvance);
    // A zero or negative percentage counts as 100.
    if (widthPercent == 100 || widthPercent <= 0)
        return static_cast<int>(advance);
    // An advance of 683 at 50 percent is 341.5 and becomes 342.
    return static_cast<int>(std::lround(advance * widthPercent / 100.0));
}

int CellHeightForDpi(int dpi, double pointSize)
{
    // At 96 dpi, 10.5 points give 96 * 10.5 / 72 = 14, returned as -14.
    const long height = std::lround(dpi * pointSize / 72.0);
    return height == 0 ? -1 : static_cast<int>(-height);
}

void CreateFontForDpi(QFont& font, int dpi, const QString& faceName, double pointSize, bool bold, bool italic)
{
    font = QFont(faceName);
    // The sign is turned back, because Qt wants a pixel size above zero; a tiny point size still
    // gives 1 pixel through the -1 case.
    font.setPixelSize(-CellHeightForDpi(dpi, pointSize));
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setItalic(italic);
}

void LocalizeSystemFontName(QString& name)
{
    for (const NamePair& pair : kSystemFontNames) {
        // Compares the whole string: "Yu Gothic" is replaced, but a single part inside a joined
        // name is not.
        if (name == QStringView(pair.english)) {
            name = QString::fromUtf16(pair.japanese);
            return;
        }
    }
}

bool FindSameFamilyInstalled(const QString& fullName, const QString& familyName, QString& found)
{
    // fontconfig lists what it found in the font folders until it next looks
    // at them: a font removed since (a temporary copy taken away again, a font
    // the user deleted) is listed still, and is no font of the family.
    std::vector<InstalledFace> faces = FontCatalog::Faces();
    // Must run before AppendFamilies, which keeps one face per family: a vanished file could
    // otherwise take the place of one that still exists.
    std::erase_if(faces, [](const InstalledFace& face) { return !QFileInfo::exists(face.file); });
    std::vector<FontNamePair> families;
    AppendFamilies(faces, families, true, true, true);
    QSet<QString> fullNames;
    for (const FontNamePair& family : families) {
        if (family.faceName.isEmpty() || family.faceName.startsWith(u'@') || fullNames.contains(family.fullName))
            continue;
        fullNames.insert(family.fullName);
        // Both names are tried on one family before the next, so an earlier family matching
        // familyName wins over a later one matching fullName.
        for (const QString& wanted : {fullName, familyName}) {
            // An empty wanted name is skipped, or it would match a family whose full name is
            // empty.
            if (!wanted.isEmpty() && (family.faceName == wanted || family.fullName == wanted)) {
                found = wanted;
                return true;
            }
        }
    }
    // Without a match, found is left as the caller had it.
    return false;
}
