#pragma once
// The rules every font name typed by the user follows, in the sheets and in
// the new-font wizard: Japanese names are measured in bytes of their code
// page 932 form and must survive the round trip through it without a
// machine-dependent character; English names and the PostScript name are
// ASCII without the characters PostScript and file names trip over.
// Each check answers with the failure (message and field) or nothing.

#include <QString>

#include <optional>

struct NameCheckFailure {
    int field = 0;          // control id of the field at fault
    unsigned stringId = 0;  // string-table id of the message, 0 for a literal
    QString text;           // the message as shown
};
using NameCheck = std::optional<NameCheckFailure>;

namespace NameTextRules {

// Trailing U+0020 spaces cut; leading ones stay.
QString CutTrailingSpaces(const QString& text);
// Length of the code page 932 form; a kanji counts 2.
int ByteLength(const QString& text);
bool IsAscii(const QString& text);
// True when the text holds a space or one of [ ] ( ) { } < > / %.
bool HasForbiddenEnglishChar(const QString& text);

NameCheck Fail(int field, unsigned stringId);
NameCheck FailText(int field, const QString& text);

// The code page 932 round trip, then the machine-dependent characters. The
// message names the field (its label) when one is given.
NameCheck CheckShiftJis(int field, const QString& text, const QString& label = {});

} // namespace NameTextRules
