#pragma once
// Reading a macro file into script text. Macros are written by users in
// whatever editor they have, so the text may be UTF-8 (with or without a
// byte-order mark), UTF-16 with a mark, or the Japanese code page 932 of
// older files; each is decoded whole rather than cut at the first zero byte.

#include <QByteArray>
#include <QString>

// The script text of a macro file's bytes: a UTF-8 or UTF-16 (LE/BE)
// byte-order mark decides; without one, valid UTF-8 is taken as UTF-8 and
// anything else as code page 932.
QString DecodeMacroText(const QByteArray& bytes);

enum class MacroReadStatus { Ok, OpenFailed, Empty };

struct MacroReadResult {
    MacroReadStatus status = MacroReadStatus::OpenFailed;
    QString text;
};

// Reads and decodes a macro file.
MacroReadResult ReadMacroFile(const QString& path);

// Reads a macro file and, when it cannot be run, shows why ("%sのオープンに
// 失敗しました" with the path, or "マクロは空です"). True with the text on success.
bool LoadMacroFileOrTell(const QString& path, QString& text);
