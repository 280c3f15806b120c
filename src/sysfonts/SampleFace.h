#pragma once
// The face and the size in which the font lists (the rows' sample column and
// the open-installed-font dialog's sample strip) set a font file's sample.

#include <QFont>
#include <QString>

struct SampleFace {
    QString family; // as Qt's font matching knows it
    QString style;  // empty: the family's regular face
    bool IsEmpty() const { return family.isEmpty(); }
};

// The face of a file's sample: the family its face name found, when the file
// carries that family (or fontconfig does not list the file); else the face
// fontconfig lists first in the file, so that a font whose face name names
// no family ("C059 Bold Italic") still shows its sample. Empty when neither
// is known.
SampleFace SampleFaceOf(const QString& familyByName, const QString& filePath);

// A font of the face whose whole line, ascent and descent, fits in
// cellHeight pixels. A pixel size sets the em, and most fonts reach above and
// below it: a font set at the cell's height loses its descenders.
QFont SampleFont(const SampleFace& face, int cellHeight);
