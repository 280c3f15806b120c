#pragma once
// Text files the user brings in (kerning and character lists, glyph tables,
// macros, preset files) come from any editor. One rule reads them all: a
// byte-order mark decides (UTF-8, UTF-16 little- or big-endian). Without one,
// UTF-8 comes first: bytes that are valid UTF-8 throughout are UTF-8
// whenever their reading is made of characters people write. Code page 932,
// the encoding of older files, overrides valid UTF-8 only where its UTF-8
// reading holds a character nobody writes in text, which code page 932 text
// read as UTF-8 forms by chance, and where the code page 932 reading is
// whole Japanese: ASCII and double-byte characters, the extension kanji and
// gaiji among them, every byte decoded. Nobody writes a control, a code
// point the newest Unicode data (17.0) leaves unassigned outside the blocks
// of emoji and symbols, which count whole, a letter of a script no one
// writes today (Linear B, Gothic, cuneiform), and in the basic plane a rare
// ideograph or a Yi syllable glued to an ASCII letter or a phonetic or
// modifier letter beside a kanji (羞恥 is 㵒p in UTF-8, 驢馬 醔n, and the
// gaiji F090 before ÷ the Linear B 𐁀). Every other character is written
// wherever it stands: ideographs beyond the basic plane, kana of every
// block, Hangul, mathematical letters, symbols and emoji of any year, and
// the private use areas of the basic plane and planes 15 and 16, where
// gaiji are.
// A short code page 932 text whose UTF-8 reading is ordinary stays UTF-8:
// ﾃｽ is ý, 譟施 is 柎{.
//
// Bytes that are not valid UTF-8 are read both ways, and the reading that
// looks more like Japanese text is taken, UTF-8 on a tie; but where UTF-8 has
// bad bytes, a code page 932 reading in which every byte decodes also wins a
// near-tie, as in a short list where one UTF-8 kanji formed by chance stands
// beside a bad byte (讒言 in code page 932 is 槌 and a bad byte in UTF-8).
// Before that, a text without Japanese that is UTF-8 but for one stray or
// cut byte is UTF-8: its UTF-8 reading has one bad sequence, with ASCII on
// each side, and is otherwise ASCII and characters code page 932 lacks that
// such a text holds (signs, punctuation, symbols, accented letters, Hangul,
// Chinese not glued to an ASCII letter, emoji), as a macro with one ✓ and
// one stray byte, which code page 932 would read as 笨・ and a kanji; but
// not where code page 932 reads it whole as pairs of half-width katakana and
// one JIS character not glued to an ASCII letter before it (ﾃｪ on one line,
// 啅 or マ on another), which is as likely: such a text is weighed. Beside a
// kana, letter or symbol, a pair that reads as a Latin-1 sign counts only
// where Japanese words hold it (ﾂｰ as in ツール, ﾂ｡ after シャツ; not ﾂｩ, ©).
// What the program writes keeps the encoding each file always had.
//
// How Japanese a reading looks is a sum over its characters. A ratio of bad
// to valid sequences cannot tell: in code page 932 the kana つ…み are 82 C2 to
// 82 DD, so each trail byte and the next lead byte form a valid two-byte
// UTF-8 sequence. What the two readings give tells:
// - code page 932 text read as UTF-8 gives C1 controls, accented letters,
//   Greek, Cyrillic, combining marks, rare blocks, sequences cut short of a
//   rare block and undecodable bytes; a three-byte sequence that reads as a
//   Japanese character comes only by chance, so in UTF-8 such a character
//   weighs heavily, a kana most;
// - UTF-8 text read as code page 932 gives plausible but rare kanji,
//   half-width katakana between kanji and undecodable bytes, since nearly
//   every byte pair is some code page 932 character: there only the kana,
//   symbols and level-1 kanji count, and a little; half-width katakana
//   between kanji or beside Latin letters, and a kanji glued before the rest
//   of a Latin word, count against it, and accented letters inside Latin
//   words count for the UTF-8 reading.
// Measured (bench/UserTextReadingBench.cpp) on random short lists, rare
// kanji beside common characters and beside each other, every single
// character, the words and lines of the program's help pages and string
// texts and half-width katakana words, each in code page 932 and in UTF-8
// with a cut or stray byte; on texts valid both ways; on UTF-8 lines and
// macros holding one character code page 932 lacks, whole and with a stray
// byte; and on code page 932 macros and lists holding one or two short
// Japanese texts.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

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

// Whether the code point is a CJK ideograph: of extension A, the unified
// block, the compatibility block, or the supplementary and tertiary planes.
bool IsIdeograph(char32_t code);

// Whether the bytes start with a byte-order mark: such a file says what it
// is even when nothing follows the mark.
bool UserTextHasMark(const QByteArray& bytes);

// One line of a user's text: where it starts and how long it is, without its line end.
struct UserTextLine {
    qsizetype start = 0;
    qsizetype length = 0;
};
// The lines of a user's text. CR LF, a lone LF and a lone CR (the line end
// of old Mac files) each end a line; a line end at the very end starts no
// further line, so an empty text has no lines.
std::vector<UserTextLine> UserTextLines(QStringView text);
// The same one line at a time, for texts too long to list their lines: the
// line that starts at `from`, with `from` moved past its line end; false
// when `from` is at the end of the text.
bool NextUserTextLine(QStringView text, qsizetype& from, UserTextLine& line);
// The same lines as strings.
QStringList SplitUserTextLines(const QString& text);

// The lines (counted from 1 as UserTextLines counts them) that hold
// undecodable bytes, ascending, once each.
std::vector<int> UserTextBadLines(const DecodedUserText& decoded);
