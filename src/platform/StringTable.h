#pragma once
// The program's string table: texts keyed by their numeric ids.
// The texts live in resources/strings/*.tsv, one file per area, one line per
// entry: the decimal id, a tab, the text with \n, \t and \\ escaped.

#include <QString>
#include <QStringList>

// The text of an id; an empty string when the table has no such id.
QString LoadKvString(unsigned id);
bool HasKvString(unsigned id);

// Replaces %1..%9 in the text of an id with the arguments in order.
QString FormatKvString(unsigned id, const QStringList& args);
// The same on a text that is already at hand.
QString FormatKvText(const QString& text, const QStringList& args);
