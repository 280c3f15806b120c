#pragma once
// One installed font family as the font lists show it.

#include <QString>

#include <cstdint>

struct FontNamePair {
    QString faceName;
    QString fullName;
    uint8_t charSet = 0; // 128 (Shift-JIS) for families covering Japanese, else 0
};
