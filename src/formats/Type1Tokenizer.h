#pragma once
// The PostScript-like tokenizer the Type 1 reader walks a font program with.
// It does not execute PostScript: names keep their slash, strings their
// parentheses, and the delimiters < > [ ] { } are tokens of their own.

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <span>

using Type1Text = std::span<const uint8_t>;

// Reads one token starting at `pos` and leaves `pos` after it: after the one
// whitespace byte that ended it, or on the delimiter that ended it. Empty only
// at the end of the text.
QByteArray ReadType1Token(Type1Text text, size_t& pos);
// The position just after the first place where the two tokens follow each
// other; -1 when they never do.
int64_t FindType1TokenPair(Type1Text text, const char* first, const char* second);
// Whether the last 30 bytes of the text end the clear part with "currentfile eexec".
bool EndsWithEexec(Type1Text text);
// Drops a trailing ')' and a leading '(' of a token of at least 2 characters.
QByteArray StripParentheses(const QByteArray& token);
bool IsAllDigits(const QByteArray& token);
