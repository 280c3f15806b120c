#pragma once
// The installed face the system uses for a face name: the face itself when
// it is installed, else the one fontconfig substitutes for it, asked for
// Japanese coverage (a name such as "ＭＳ 明朝" is answered with a Japanese
// face of this system, not with a Latin default).

#include <QString>

// The full name of that face; empty when fontconfig finds none.
QString SubstituteInstalledFace(const QString& faceName);
