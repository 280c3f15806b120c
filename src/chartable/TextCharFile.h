#pragma once
// The characters of a text file the character table shows line by line:
// reading them (by their byte-order mark, else UTF-8 or Shift-JIS by what
// each reading gives) with their variation selectors, and laying them out in
// rows of the table's width, a line ending at CR LF, LF or CR alone.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

struct CTextCharInfo {
    uint32_t code = 0;
    uint32_t selector = 0; // 0 when none
    bool operator==(const CTextCharInfo&) const = default;
};

// One laid-out row: at most the table's column count of characters.
using CTextChar1LineInfo = std::vector<CTextCharInfo>;

// The characters of a file's bytes, decoded as every user text file is
// (platform/UserText.h): surrogate pairs become one code point, a high
// surrogate before a unit that is no low surrogate gives U+FFFD and that unit
// is read again, and selectors (U+FE00-FE0F, U+E0100-E01EF) attach to the
// character before them. Empty (with ok false) when a file without a
// byte-order mark gives nothing.
std::vector<CTextCharInfo> DecodeTextChars(const QByteArray& bytes, bool& ok);

// Reads the file into `chars`, telling the user why when it cannot: a
// missing or unopenable file leaves `chars` unchanged; after a successful
// open a later failure leaves it empty.
bool LoadTextFileChars(const QString& path, std::vector<CTextCharInfo>& chars);

// Lays the characters out in rows of at most `columns`: CR, LF and CR LF end
// a line (an empty line gives an empty row), other control characters take
// no cell. With `keep` set (created-only filtering) only characters it keeps
// are placed, and a line whose characters were all dropped gives no row.
std::vector<CTextChar1LineInfo> LayoutTextLines(const std::vector<CTextCharInfo>& chars, int columns,
                                                const std::function<bool(const CTextCharInfo&)>& keep);
