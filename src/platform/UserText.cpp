#include "platform/UserText.h"

#include "platform/Cp932.h"

namespace {

enum class UserTextMark { None, Utf8, Utf16LE, Utf16BE };

UserTextMark UserTextMarkOf(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return UserTextMark::Utf8;
    if (bytes.startsWith("\xFF\xFE"))
        return UserTextMark::Utf16LE;
    if (bytes.startsWith("\xFE\xFF"))
        return UserTextMark::Utf16BE;
    return UserTextMark::None;
}

QString UserTextFromUtf16(const QByteArray& bytes, bool bigEndian)
{
    QString text;
    const qsizetype units = bytes.size() / 2;
    text.reserve(units);
    for (qsizetype i = 0; i < units; ++i) {
        const auto a = uint8_t(bytes[2 * i]);
        const auto b = uint8_t(bytes[2 * i + 1]);
        text.append(QChar(bigEndian ? char16_t(a << 8 | b) : char16_t(b << 8 | a)));
    }
    return text;
}

// One UTF-8 sequence: its code point when valid; when not, `length` is its
// longest valid beginning (at least one byte), which becomes one U+FFFD.
struct UserTextUtf8Sequence {
    char32_t code = 0;
    int length = 1;
    bool valid = false;
};

UserTextUtf8Sequence UserTextUtf8SequenceAt(const uchar* bytes, qsizetype left)
{
    const uchar lead = bytes[0];
    if (lead < 0x80)
        return {lead, 1, true};
    // The ranges of the second byte shut out overlong forms, encoded
    // surrogates and code points past U+10FFFF.
    int following = 0;
    uchar low = 0x80, high = 0xBF;
    char32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        following = 1;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        following = 2;
        code = lead & 0x0F;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        following = 3;
        code = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return {};
    }
    int length = 1;
    for (int i = 0; i < following; ++i, ++length) {
        if (length >= left)
            return {0, length, false};
        const uchar next = bytes[length];
        if (next < (i == 0 ? low : 0x80) || next > (i == 0 ? high : 0xBF))
            return {0, length, false};
        code = code << 6 | (next & 0x3F);
    }
    return {code, length, true};
}

struct UserTextUtf8Reading {
    DecodedUserText decoded;
    qsizetype validMultiByte = 0;
    // Runs of bad sequences: an overlong form or a line of another encoding
    // is one fault however many U+FFFD it becomes.
    qsizetype badRuns = 0;
};

UserTextUtf8Reading UserTextFromUtf8(const QByteArray& bytes)
{
    UserTextUtf8Reading reading;
    QString& text = reading.decoded.text;
    text.reserve(bytes.size());
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    bool previousBad = false;
    for (qsizetype at = 0; at < bytes.size();) {
        const UserTextUtf8Sequence sequence = UserTextUtf8SequenceAt(data + at, bytes.size() - at);
        at += sequence.length;
        if (!sequence.valid) {
            if (!previousBad)
                ++reading.badRuns;
            previousBad = true;
            reading.decoded.badBytesAt.push_back(text.size());
            text.append(QChar(QChar::ReplacementCharacter));
            continue;
        }
        previousBad = false;
        if (sequence.length > 1)
            ++reading.validMultiByte;
        if (QChar::requiresSurrogates(sequence.code)) {
            text.append(QChar(QChar::highSurrogate(sequence.code)));
            text.append(QChar(QChar::lowSurrogate(sequence.code)));
        } else {
            text.append(QChar(char16_t(sequence.code)));
        }
    }
    return reading;
}

// Code page 932 has no code for U+FFFD: each one stands for a bad byte.
DecodedUserText UserTextFromCp932(const QByteArray& bytes)
{
    DecodedUserText decoded;
    decoded.text = Cp932::decodeLenient(bytes);
    for (qsizetype at = decoded.text.indexOf(QChar(QChar::ReplacementCharacter)); at >= 0;
         at = decoded.text.indexOf(QChar(QChar::ReplacementCharacter), at + 1))
        decoded.badBytesAt.push_back(at);
    return decoded;
}

} // namespace

DecodedUserText DecodeUserTextNotingBadBytes(const QByteArray& bytes)
{
    switch (UserTextMarkOf(bytes)) {
    case UserTextMark::Utf8:
        return UserTextFromUtf8(bytes.mid(3)).decoded;
    case UserTextMark::Utf16LE:
        return {UserTextFromUtf16(bytes.mid(2), false), {}};
    case UserTextMark::Utf16BE:
        return {UserTextFromUtf16(bytes.mid(2), true), {}};
    case UserTextMark::None:
        break;
    }
    UserTextUtf8Reading utf8 = UserTextFromUtf8(bytes);
    if (utf8.badRuns * kValidSequencesPerBadRun <= utf8.validMultiByte)
        return std::move(utf8.decoded);
    return UserTextFromCp932(bytes);
}

QString DecodeUserText(const QByteArray& bytes)
{
    return DecodeUserTextNotingBadBytes(bytes).text;
}

bool UserTextHasMark(const QByteArray& bytes)
{
    return UserTextMarkOf(bytes) != UserTextMark::None;
}

std::vector<int> UserTextBadLines(const DecodedUserText& decoded)
{
    std::vector<int> lines;
    int line = 1;
    qsizetype counted = 0;
    for (const qsizetype at : decoded.badBytesAt) {
        line += int(QStringView(decoded.text).mid(counted, at - counted).count(u'\n'));
        counted = at;
        if (lines.empty() || lines.back() != line)
            lines.push_back(line);
    }
    return lines;
}
