/*
 * Tests a typed name through its code page 932 bytes and by simple character scans. A check
 * returns an empty optional when the text passes, otherwise a failure with the control id and the
 * message to show. CheckShiftJis joins the two byte-based rules and builds its failures with Fail
 * and FailText.
 */
#include "sheets/NameTextRules.h"

#include "platform/Cp932.h"
#include "platform/StringTable.h"

namespace NameTextRules {

namespace {

// Double-byte codes whose glyphs differ between vendors' code pages.
bool IsMachineDependentCode(unsigned code)
{
    return (code >= 0x8740 && code <= 0x879C) || (code >= 0xED40 && code <= 0xEEFC) ||
           (code >= 0xFA40 && code <= 0xFC4B);
}

std::optional<QString> FirstMachineDependent(const QString& text)
{
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is taken whole, since half of one is no character to encode; a high
        // surrogate at the very end counts as one unit.
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        i += length;
        const std::optional<QByteArray> bytes = Cp932::encode(character);
        // Single-byte characters cannot lie in the listed ranges. Characters without an encoding
        // are passed over here because CheckShiftJis has already refused them.
        if (!bytes || bytes->size() != 2)
            continue;
        // The casts to uint8_t matter where char is signed: 0x87 would otherwise turn negative and
        // spoil the code. Bytes 0x87 and 0x40 combine to 0x8740.
        const unsigned code = (unsigned(uint8_t(bytes->at(0))) << 8) | uint8_t(bytes->at(1));
        if (IsMachineDependentCode(code))
            return character;
    }
    return std::nullopt;
}

} // namespace

QString CutTrailingSpaces(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == u' ')
        --end;
    return text.left(end);
}

int ByteLength(const QString& text)
{
    return int(Cp932::encodeLenient(text).size());
}

bool IsAscii(const QString& text)
{
    // Empty text passes, so a required name needs its own test for that.
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

bool HasForbiddenEnglishChar(const QString& text)
{
    static const QString forbidden = QStringLiteral(" []{}()<>/%");
    for (QChar c : text)
        if (forbidden.contains(c))
            return true;
    return false;
}

NameCheck Fail(int field, unsigned stringId)
{
    return NameCheckFailure{field, stringId, LoadKvString(stringId)};
}

NameCheck FailText(int field, const QString& text)
{
    return NameCheckFailure{field, 0, text};
}

NameCheck CheckShiftJis(int field, const QString& text, const QString& label)
{
    const QString prefix = label.isEmpty() ? QString() : label + QStringLiteral("：");
    const std::optional<QByteArray> bytes = Cp932::encode(text);
    const std::optional<QString> back = bytes ? Cp932::decode(*bytes) : std::nullopt;
    // Encoding alone is not enough: text that comes back different after decoding is refused too.
    if (!back || *back != text) {
        NameCheck failure = Fail(field, 61284);
        // The label goes in front after the message is loaded, so stringId still names the table
        // entry while text holds the longer wording.
        failure->text = prefix + failure->text;
        return failure;
    }
    if (const std::optional<QString> character = FirstMachineDependent(text))
        return FailText(field, prefix + QStringLiteral("機種依存文字「%1」は入力できません。").arg(*character));
    return std::nullopt;
}

} // namespace NameTextRules
