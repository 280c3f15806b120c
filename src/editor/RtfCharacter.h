#pragma once
// The one character another program puts on the clipboard as rich text: the
// font its font table names (character set and face, the face in code page
// 932 with its escapes decoded) and the character after "\f0".

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

struct RtfCharacter {
    int charSet = 0;
    QString faceName;
    uint32_t code = 0;
    // Unicode (from a \u escape), else a Shift-JIS code of one or two bytes.
    bool isUnicode = false;
};

// nullopt for a text that is empty, 512 bytes or longer, or not of that form.
std::optional<RtfCharacter> ParseRtfCharacter(const QByteArray& rtf);
