#pragma once
// Reading a macro file into script text. Macros are written by users in
// whatever editor they have, so the text is decoded by the rule for every
// user text file (platform/UserText.h): UTF-8 or UTF-16 by a byte-order mark,
// else UTF-8 or the code page 932 of older files by what each reading gives;
// each is decoded whole rather than cut at the first zero byte. Lines may end
// with CR LF, LF or CR alone: the script engine counts each as one line in
// the line numbers of its errors.

#include <QString>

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
