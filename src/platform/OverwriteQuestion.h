#pragma once
// The one question asked before a file chosen to save to replaces what is
// already at its name.

#include <QString>

// Asks whether what is at the path may be replaced ("… は既に存在します。");
// true when nothing has the name or the user agreed. A link has the name
// whether or not it leads anywhere: the file would replace it all the same.
bool ConfirmOverwrite(const QString& path);
