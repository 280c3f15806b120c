#pragma once
// The installed faces that draw a face name: one rule for every place a
// face name reaches drawing (the text tool, a pasted text's outlines, the
// macros, the character tables' samples), so that a name is drawn alike
// wherever it is given.

#include <QString>
#include <QStringList>

// The name itself when that face is installed (written with any case and
// blanks), else the installed family that stands for it by the rule of
// JapaneseFamiliesFor; empty when none is installed.
QString SubstituteInstalledFace(const QString& faceName);
// The installed face to take one character's outline from when the text
// names faceName: the face itself where it draws the character (a glyph
// mapped but empty for a character with ink counts as missing), else the
// first of JapaneseFamiliesFor that draws it (a Latin name's letters from its
// Latin stand-in, its kana and kanji from the Japanese face that goes with
// it); empty when none is installed.
QString InstalledFaceForCharacter(const QString& faceName, char32_t character);

// The installed families to draw a face name with, in order. The first is
// the family itself when it is installed, else the one that stands for it: a
// Japanese name missing here (written in Japanese, or the Latin name of a
// Japanese family in any weight or variant: "Yu Gothic Medium", "MS PMincho",
// "Hiragino Kaku Gothic ProN") is drawn with an installed Japanese face, a
// Mincho for a Mincho name, so that kana, kanji and letters come from one
// Japanese design; a Latin name ("Arial") keeps the Latin face that stands
// for it. When that face does not cover Japanese, the second is the
// Japanese face that goes with it, for its kana and kanji, never a Chinese
// design: a Mincho where the words of a name say Mincho, 明朝 or Serif (not
// "Sans Serif"), else the kind fontconfig pairs with it. An installed face
// is paired by every name it is known by, in every language, so that it
// gets one partner whichever name was typed. The name alone when fontconfig
// finds none.
QStringList JapaneseFamiliesFor(const QString& faceName);
// The first of those.
QString JapaneseFamilyFor(const QString& faceName);
