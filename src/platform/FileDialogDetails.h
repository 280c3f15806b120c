#pragma once
// Qt's file dialog writes the sizes and dates of its detail view in the
// machine's locale (English under "C"), and sizes its columns for English
// texts. Inside the program every such dialog shows them in the program's
// locale, with columns wide enough for the Japanese type names and dates.

// Watches for Qt's file dialogs (those drawn with Qt's widgets) and fits each
// one as it opens; each lists its entries with types and icons told by name
// (platform/FileTypesByName.h), never by reading a file. Installing twice
// does nothing more.
void InstallFileDialogDetails();

class QModelIndex;
class QString;

// The text the detail view shows for a size or date cell, in the program's
// locale; a null string for every other cell.
QString FileDialogDetailText(const QModelIndex& index);
