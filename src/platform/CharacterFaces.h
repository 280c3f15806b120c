#pragma once
// Which of a face name's families draws each character of a text: the
// first that draws the character (maps it to a glyph with ink), else the
// first. Text is drawn run by run,
// each run in one family alone, so that what draws a character follows
// from the families given and never from a font drawn before with the same
// first family (the font cache does not tell fallback lists apart).

#include <QFont>
#include <QList>
#include <QRawFont>
#include <QString>
#include <QStringList>
#include <QTextLayout>

#include <vector>

struct FaceRun {
    int start = 0;  // in UTF-16 units
    int length = 0;
    QString family;
};

class CharacterFaces {
public:
    CharacterFaces() = default;
    // The families in order, as JapaneseFamiliesFor gives them.
    explicit CharacterFaces(const QStringList& families);

    const QStringList& families() const { return m_families; }
    // The family that draws the character; empty without families.
    QString familyFor(char32_t character) const;
    // The text cut into runs of one family each; a combining mark, a
    // variation selector or a joiner goes with the character before it.
    std::vector<FaceRun> runs(const QString& text) const;
    // The font for a run: `font` with the run's family alone.
    static QFont RunFont(const QFont& font, const QString& family);
    // The runs of the text as layout formats over `font`.
    QList<QTextLayout::FormatRange> formats(const QString& text, const QFont& font) const;

private:
    QStringList m_families;
    std::vector<QRawFont> m_fonts; // one for each family, to ask what it has
};
