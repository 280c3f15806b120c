#pragma once
// Texts the bitmap subsystem shows.

#include <QString>

inline QString InvalidBitmapFileText()
{
    return QStringLiteral("このビットマップ ファイルは無効です。");
}
