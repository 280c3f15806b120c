#pragma once
// The read-error message for a font table that its reader could not read:
// the system's read-error text, then the table's tag, so that the user and
// whoever made the font learn where the file is broken.

#include <QString>

QString TableReadErrorText(const char* table);
void ShowTableReadError(const char* table);
