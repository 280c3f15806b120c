#pragma once
// The diagnostic log: plain lines, written only while the log is on (the user
// held Shift and Ctrl at start-up). Nothing is formatted while it is off.

#include <QString>

// Creates the log file (replacing an older one) and turns logging on; false
// when the file cannot be created.
bool AppLogOpen(const QString& path);
void AppLogClose();
bool AppLogIsOn();

// printf-style, at most 511 bytes, written unchanged (the format carries its
// own line end).
void AppLogFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
// One line: "ファイル：<file> 行：<line> ", the function name and "() " when
// given, the message when given, a line feed.
void AppLogSourceLine(const char* sourceFile, int line, const QString& message = QString(),
                      const char* function = nullptr);

// Sinks for developer traces; they do nothing.
inline void DebugTrace(const char*, ...) {}
inline void DebugDumpBytes(const void*, unsigned) {}
