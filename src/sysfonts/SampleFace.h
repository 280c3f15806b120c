#pragma once
// The face and the size in which the font lists (the rows' sample column and
// the open-installed-font dialog's sample strip) set a font file's sample.

#include "platform/FontConfigQuery.h"

#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QSet>
#include <QRawFont>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

struct SampleFace {
    QString family; // as Qt's font matching knows it
    QString style;  // empty: the family's regular face
    bool coversJapanese = false;
    // For a face that holds neither "a" nor "あ" (symbols, private-use or
    // supplementary-plane characters only): the first characters it holds,
    // in code order, that draw on their own. Empty for any other face.
    QString ownCharacters;
    bool IsEmpty() const { return family.isEmpty(); }
};

// The installed faces by file, read from fontconfig's list once, when first
// asked: a list looks up each of its rows here, and no font file is opened.
class SampleFaceFinder {
public:
    // The face of a file's sample, its style with it, so that the bold file
    // of a family draws bold: the file's face that carries the family its
    // face name found (a collection holds several families), else the file's
    // first face, so that a font whose face name names no family ("C059 Bold
    // Italic") still shows its sample. The family by name alone, regular,
    // when fontconfig does not list the file; empty when neither is known.
    SampleFace Find(const QString& familyByName, const QString& filePath);
    // The families Qt lists, as they were when the faces were read.
    const QSet<QString>& QtFamilies();

private:
    struct ListedFace {
        int index = 0;
        QStringList families;
        SampleFace face;
        FcCharSet* charset = nullptr; // owned by m_listed
    };
    void load();

    bool m_loaded = false;
    std::unique_ptr<FcFontSet, FcDeleter> m_listed;
    QSet<QString> m_qtFamilies;
    QHash<QString, std::vector<ListedFace>> m_byFile;
};

// The face at the largest pixel size whose whole line, ascent and descent,
// fits in cellHeight pixels. A pixel size sets the em, and most fonts reach
// above and below it: a font set at the cell's height loses its descenders.
// The line is counted as Qt lays a line out, each metric rounded on its own.
// One face is loaded, through Qt's font matching, and every size tried is a
// copy of it: the list draws its rows with it directly, so that a row costs
// one load of its face. Invalid when Qt finds no such face.
QRawFont SampleRawFont(const SampleFace& face, int cellHeight);

// The face as a font at that pixel size, for widgets that take a font.
QFont SampleFontAt(const SampleFace& face, int pixelSize);

// The text laid out in the face from its baseline, each character by its
// own glyph and advance. Empty when the face lacks one of the characters:
// a font, which draws those in other fonts, must draw the text instead.
QGlyphRun SampleRun(const QRawFont& face, const QString& text);

// Whether the sample shows Japanese: the face covers Japanese, or its font
// declares the Japanese code page (932), as fonts too small for fontconfig's
// count of Japanese characters do. The table is read from the font Qt draws
// with, not from the file again.
bool SampleIsJapanese(const SampleFace& face, const QRawFont& font);

// The text of a sample: the Japanese or the Latin one as SampleIsJapanese
// tells; for a face that holds neither "a" nor "あ", as many of its own
// characters as the Latin text has, so that the sample shows that face and
// not the fonts that stand in for characters it lacks.
QString SampleTextOf(const SampleFace& face, const QRawFont& font, const QString& japanese, const QString& latin);
