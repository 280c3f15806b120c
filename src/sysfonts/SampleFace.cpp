#include "sysfonts/SampleFace.h"

#include "formats/ByteReader.h"
#include "formats/Os2Table.h"
#include "platform/FontConfigQuery.h"

#include <QFile>
#include <QFontDatabase>
#include <QRawFont>
#include <QSet>

#include <algorithm>
#include <memory>

namespace {

bool hasJapaneseLanguage(FcPattern* pattern)
{
    FcLangSet* langs = nullptr;
    return FcPatternGetLangSet(pattern, FC_LANG, 0, &langs) == FcResultMatch && langs
        && FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ja")) == FcLangEqual;
}

// The family under which Qt lists a face: with the foundry where Qt tells
// several foundries of the family apart ("C059 [UKWN]").
QString qtFamilyName(FcPattern* pattern, const QSet<QString>& qtFamilies)
{
    const QString family = fcString(pattern, FC_FAMILY);
    const QString foundry = fcString(pattern, FC_FOUNDRY);
    const QString withFoundry = QStringLiteral("%1 [%2]").arg(family, foundry);
    return !foundry.isEmpty() && qtFamilies.contains(withFoundry) ? withFoundry : family;
}

// Whether a character draws a mark of its own in a line of text: no
// control, format character, blank or combining mark.
bool drawsOnItsOwn(char32_t code)
{
    switch (QChar::category(code)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return false;
    default:
        return true;
    }
}

// Enough for the longest sample, the strip's line.
constexpr int kOwnCharactersKept = 64;

// The first characters of the charset that draw on their own, in code order.
QString charactersHeld(const FcCharSet* charset)
{
    QString text;
    int taken = 0;
    FcChar32 map[FC_CHARSET_MAP_SIZE];
    FcChar32 next = 0;
    for (FcChar32 page = FcCharSetFirstPage(charset, map, &next); page != FC_CHARSET_DONE && taken < kOwnCharactersKept;
         page = FcCharSetNextPage(charset, map, &next)) {
        for (int word = 0; word < FC_CHARSET_MAP_SIZE && taken < kOwnCharactersKept; ++word)
            for (int bit = 0; bit < 32 && taken < kOwnCharactersKept; ++bit) {
                const char32_t code = page + FcChar32(word) * 32 + FcChar32(bit);
                if ((map[word] & (1u << bit)) == 0 || !drawsOnItsOwn(code))
                    continue;
                text += QString::fromUcs4(&code, 1);
                ++taken;
            }
    }
    return text;
}

// A face known only by its family name: that family's regular face.
SampleFace faceByNameOnly(const QString& family)
{
    const bool japanese = !family.isEmpty() && QFontDatabase::writingSystems(family).contains(QFontDatabase::Japanese);
    return {family, QString(), japanese, {}};
}

} // namespace

void SampleFaceFinder::load()
{
    m_loaded = true;
    const QStringList families = QFontDatabase::families();
    m_qtFamilies = QSet<QString>(families.begin(), families.end());
    std::unique_ptr<FcPattern, FcDeleter> pattern(FcPatternCreate());
    std::unique_ptr<FcObjectSet, FcDeleter> objects(
        FcObjectSetBuild(FC_FILE, FC_INDEX, FC_FAMILY, FC_STYLE, FC_FOUNDRY, FC_LANG, FC_CHARSET, nullptr));
    m_listed.reset(FcFontList(nullptr, pattern.get(), objects.get()));
    for (int i = 0; m_listed && i < m_listed->nfont; ++i) {
        FcPattern* listed = m_listed->fonts[i];
        ListedFace entry;
        FcPatternGetInteger(listed, FC_INDEX, 0, &entry.index);
        // Named instances of a variable font share their file's face.
        if ((entry.index >> 16) != 0)
            continue;
        for (int n = 0; !fcString(listed, FC_FAMILY, n).isEmpty(); ++n)
            entry.families.append(fcString(listed, FC_FAMILY, n));
        entry.face = {qtFamilyName(listed, m_qtFamilies), fcString(listed, FC_STYLE), hasJapaneseLanguage(listed), {}};
        if (FcPatternGetCharSet(listed, FC_CHARSET, 0, &entry.charset) != FcResultMatch)
            entry.charset = nullptr;
        if (!entry.face.IsEmpty())
            m_byFile[QFile::decodeName(fcString(listed, FC_FILE).toUtf8())].push_back(entry);
    }
    for (auto& faces : m_byFile)
        std::sort(faces.begin(), faces.end(), [](const ListedFace& a, const ListedFace& b) { return a.index < b.index; });
}

const QSet<QString>& SampleFaceFinder::QtFamilies()
{
    if (!m_loaded)
        load();
    return m_qtFamilies;
}

SampleFace SampleFaceFinder::Find(const QString& familyByName, const QString& filePath)
{
    if (!m_loaded)
        load();
    const auto found = m_byFile.constFind(filePath);
    if (found == m_byFile.constEnd())
        return faceByNameOnly(familyByName);
    const std::vector<ListedFace>& faces = found.value();
    auto chosen = std::find_if(faces.begin(), faces.end(), [&](const ListedFace& face) {
        return !familyByName.isEmpty() && face.families.contains(familyByName);
    });
    const ListedFace& listed = chosen == faces.end() ? faces.front() : *chosen;
    SampleFace face = listed.face;
    if (listed.charset && !FcCharSetHasChar(listed.charset, u'a') && !FcCharSetHasChar(listed.charset, u'あ'))
        face.ownCharacters = charactersHeld(listed.charset);
    return face;
}

QFont SampleFontAt(const SampleFace& face, int pixelSize)
{
    QFont font(face.family);
    if (!face.style.isEmpty())
        font.setStyleName(face.style);
    font.setPixelSize(std::max(pixelSize, 1));
    return font;
}

QRawFont SampleRawFont(const SampleFace& face, int cellHeight)
{
    const int cell = std::max(cellHeight, 1);
    QRawFont fitted = QRawFont::fromFont(SampleFontAt(face, cell));
    if (!fitted.isValid())
        return fitted;
    // Each size is a copy of the face loaded (the file stays open, fontconfig
    // is not asked again) with the very metrics a font of that size reports.
    const auto fits = [&fitted, cell](int size) {
        fitted.setPixelSize(size);
        return qRound(fitted.ascent()) + qRound(fitted.descent()) <= cell;
    };
    if (fits(cell))
        return fitted;
    // Scaled down in proportion first, then set right a pixel at a time: the
    // metrics round, so the proportion can miss by one either way.
    const qreal line = fitted.ascent() + fitted.descent();
    int pixels = std::clamp(int(cell * cell / std::max(line, qreal(1))), 1, cell - 1);
    while (pixels > 1 && !fits(pixels))
        --pixels;
    while (pixels + 1 < cell && fits(pixels + 1))
        ++pixels;
    fitted.setPixelSize(pixels);
    return fitted;
}

QGlyphRun SampleRun(const QRawFont& face, const QString& text)
{
    if (!face.isValid())
        return {};
    const QList<quint32> glyphs = face.glyphIndexesForString(text);
    if (glyphs.isEmpty() || glyphs.contains(0))
        return {};
    QList<QPointF> positions;
    positions.reserve(glyphs.size());
    QPointF pen;
    for (const QPointF& advance : face.advancesForGlyphIndexes(glyphs)) {
        positions.append(pen);
        pen += advance;
    }
    QGlyphRun run;
    run.setRawFont(face);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    return run;
}

bool SampleIsJapanese(const SampleFace& face, const QRawFont& font)
{
    if (face.coversJapanese)
        return true;
    const QByteArray table = font.fontTable("OS/2");
    if (table.isEmpty())
        return false;
    try {
        ByteReader in(table);
        Os2Table os2;
        os2.Read(in);
        return os2.version >= 1 && (os2.ulCodePageRange1 & (1u << 17)) != 0;
    } catch (const ByteReadError&) {
        return false;
    }
}

QString SampleTextOf(const SampleFace& face, const QRawFont& font, const QString& japanese, const QString& latin)
{
    if (face.ownCharacters.isEmpty())
        return SampleIsJapanese(face, font) ? japanese : latin;
    // Cut by characters: a face of supplementary-plane characters holds
    // two code units each.
    const QList<uint> own = face.ownCharacters.toUcs4();
    const qsizetype length = std::min(own.size(), latin.toUcs4().size());
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(own.constData()), length);
}
