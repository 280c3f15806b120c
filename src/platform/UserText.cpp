#include "platform/UserText.h"

#include "platform/Cp932.h"

#include <QStringDecoder>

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

} // namespace

QString DecodeUserText(const QByteArray& bytes)
{
    switch (UserTextMarkOf(bytes)) {
    case UserTextMark::Utf8:
        return QStringDecoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless)(bytes.mid(3));
    case UserTextMark::Utf16LE:
        return UserTextFromUtf16(bytes.mid(2), false);
    case UserTextMark::Utf16BE:
        return UserTextFromUtf16(bytes.mid(2), true);
    case UserTextMark::None:
        break;
    }
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return Cp932::decodeLenient(bytes);
}

bool UserTextHasMark(const QByteArray& bytes)
{
    return UserTextMarkOf(bytes) != UserTextMark::None;
}
