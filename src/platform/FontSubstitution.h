#pragma once
// The installed face the system uses for a face name: the face itself when
// it is installed, else the one fontconfig substitutes for it, asked for
// Japanese coverage (a name such as "ＭＳ 明朝" is answered with a Japanese
// face of this system, not with a Latin default).

#include <QString>

// The full name of that face; empty when fontconfig finds none.
QString SubstituteInstalledFace(const QString& faceName);

// The installed family to draw a face name with: the family itself when it
// is installed, else the family fontconfig substitutes for it, asked for
// Japanese where the name is Japanese (it holds kana, kanji or full-width
// forms, or it is the Latin-letter name of one of the original system's
// Japanese faces: "MS Gothic", "Meiryo"), so that a Japanese name missing here
// ("ＭＳ ゴシック") draws kana and kanji from one Japanese face rather than
// from a Latin default and Qt's fallback, while a Latin name ("Arial") keeps
// the Latin face that stands for it. The name unchanged when fontconfig
// finds none.
QString JapaneseFamilyFor(const QString& faceName);
