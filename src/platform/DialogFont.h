#pragma once
// The dialog font a sheet asks for by its Windows face name, as this system
// has it: a face that is installed is used as named; a known Windows UI face
// is looked up among the installed families that stand in for it.

#include <QFont>
#include <QString>

QFont KvDialogFont(const QString& faceName, int pointSize);
