/*
 * Chooses a family for each character and groups neighbours with the same family into runs. The
 * constructor prepares one raw font per family, familyFor asks them in order, runs applies that to
 * a whole text, and formats turns the runs into layout ranges.
 */
#include "platform/CharacterFaces.h"

#include "platform/CharacterInk.h"

#include <QFontDatabase>

namespace {

// A character drawn with the one before it, whatever face has it.
bool JoinsPrevious(char32_t c)
{
    return QChar::isMark(c) || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF) || c == 0x200D
        || c == 0x200C;
}

} // namespace

CharacterFaces::CharacterFaces(const QStringList& families)
    : m_families(families)
{
    m_fonts.reserve(size_t(families.size()));
    for (const QString& family : families) {
        QFont font(family);
        // Without this, Qt could fill gaps from other fonts, and the face would seem to have
        // characters it lacks.
        font.setStyleStrategy(QFont::NoFontMerging);
        // A family not installed has nothing of its own to offer.
        m_fonts.push_back(QFontDatabase::hasFamily(family) ? QRawFont::fromFont(font) : QRawFont());
    }
}

QString CharacterFaces::familyFor(char32_t character) const
{
    // An entry for a family that is not installed is an invalid font, which never matches. It is
    // kept so that indexes in m_fonts and m_families stay aligned.
    for (size_t i = 0; i < m_fonts.size(); ++i)
        if (FaceDrawsCharacter(m_fonts[i], character))
            return m_families[qsizetype(i)];
    return m_families.isEmpty() ? QString() : m_families.front();
}

std::vector<FaceRun> CharacterFaces::runs(const QString& text) const
{
    std::vector<FaceRun> runs;
    for (int i = 0; i < text.size();) {
        // A valid surrogate pair is taken as one character of two units; a lone surrogate is
        // looked up by itself.
        const int width = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        const char32_t c = width == 2 ? QChar::surrogateToUcs4(text[i], text[i + 1]) : char32_t(text[i].unicode());
        // A joining character at the very start has no run to join, so it is looked up like any
        // other. The character after a joiner also gets its own lookup.
        const QString family = runs.empty() || !JoinsPrevious(c) ? familyFor(c) : runs.back().family;
        if (!runs.empty() && runs.back().family == family)
            runs.back().length += width;
        else
            runs.push_back({i, width, family});
        i += width;
    }
    return runs;
}

QFont CharacterFaces::RunFont(const QFont& font, const QString& family)
{
    QFont run = font;
    run.setFamilies({family});
    return run;
}

QList<QTextLayout::FormatRange> CharacterFaces::formats(const QString& text, const QFont& font) const
{
    QList<QTextLayout::FormatRange> formats;
    for (const FaceRun& run : runs(text)) {
        QTextLayout::FormatRange range;
        range.start = run.start;
        range.length = run.length;
        range.format.setFont(RunFont(font, run.family));
        formats << range;
    }
    return formats;
}
