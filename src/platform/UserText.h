#pragma once
// Text files the user brings in (kerning and character lists, glyph tables,
// macros, preset files) come from any editor. One rule reads them all: a
// byte-order mark decides (UTF-8, UTF-16 little- or big-endian); without one,
// bytes that are UTF-8 but for a few bad sequences are UTF-8, and anything
// else is code page 932, the encoding of older files. ASCII reads the same
// either way. What the program writes keeps the encoding each file always had.
//
// "A few": at most one run of bad sequences for every kValidSequencesPerBadRun
// valid multi-byte sequences. Code page 932 text forms a valid UTF-8 sequence
// now and then by chance ("固定幅" holds two beside one bad run), but over a
// few lines Japanese text gives more bad runs than valid sequences, while a
// UTF-8 file with a cut sequence, a stray byte, an overlong form or one line
// pasted from an older file has far more valid sequences than bad runs.

#include <QByteArray>
#include <QString>

#include <vector>

inline constexpr int kValidSequencesPerBadRun = 4;

// The text of a user's file, with where bytes could not be decoded.
struct DecodedUserText {
    QString text;
    // The offsets in `text` of the U+FFFD that stand for undecodable bytes,
    // ascending; a U+FFFD the file itself holds is not among them.
    std::vector<qsizetype> badBytesAt;
};

// Decodes by the rule above. UTF-16 units are taken as they stand (an
// unpaired surrogate stays for the reader to judge; a last odd byte is
// dropped); each bad UTF-8 sequence (its longest valid beginning, or one
// byte) and each bad code page 932 byte reads as one U+FFFD, so no line is
// lost to one bad byte.
DecodedUserText DecodeUserTextNotingBadBytes(const QByteArray& bytes);
// The text alone.
QString DecodeUserText(const QByteArray& bytes);

// Whether the bytes start with a byte-order mark: such a file says what it
// is even when nothing follows the mark.
bool UserTextHasMark(const QByteArray& bytes);

// The lines (counted from 1, each line feed starting the next) that hold
// undecodable bytes, ascending, once each.
std::vector<int> UserTextBadLines(const DecodedUserText& decoded);
