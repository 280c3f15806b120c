#pragma once
// The dialog font a sheet asks for by its Windows face name, as this system
// has it: a face that is installed is used as named; a known Windows UI face
// is looked up among the installed families that stand in for it.

#include <QFont>
#include <QString>

QFont KvDialogFont(const QString& faceName, int pointSize);

// The program's own interface font: `base` with the Japanese families the
// program ships with, named, so that its Japanese text never falls to
// whatever the font configuration ranks first (a font the user is editing
// and has installed, for one).
QFont KvInterfaceFont(const QFont& base);
