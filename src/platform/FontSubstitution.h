#pragma once
// The installed face the system uses for a face name: the face itself when
// it is installed, else the one fontconfig substitutes for it, asked for
// Japanese coverage (a name such as "ＭＳ 明朝" is answered with a Japanese
// face of this system, not with a Latin default).

#include <QString>
#include <QStringList>

// The full name of that face; empty when fontconfig finds none.
QString SubstituteInstalledFace(const QString& faceName);

// The installed families to draw a face name with, in order. The first is
// the family itself when it is installed, else the one that stands for it: a
// Japanese name missing here (written in Japanese, or the Latin name of a
// Japanese family in any weight or variant: "Yu Gothic Medium", "MS PMincho",
// "Hiragino Kaku Gothic ProN") is drawn with an installed Japanese face, a
// Mincho for a Mincho name, so that kana, kanji and letters come from one
// Japanese design; a Latin name ("Arial") keeps the Latin face that stands
// for it. When that face does not cover Japanese, the second is the
// Japanese face that goes with it, for its kana and kanji, never a Chinese
// design. The name alone when fontconfig finds none.
QStringList JapaneseFamiliesFor(const QString& faceName);
// The first of those.
QString JapaneseFamilyFor(const QString& faceName);
