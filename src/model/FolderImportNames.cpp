/*
 * Turns a file's base name into the glyph it stands for and gathers the messages an import ends
 * with. ParseFolderImportName decides by length first, then by the first letter. The report's Add
 * methods each compose a line and hand it to AddLine, which keeps the text and the error count
 * that Message and ErrorCount answer from.
 */
#include "model/FolderImportNames.h"

#include "platform/Encodings.h"

namespace {

constexpr int kMaxListedErrors = 99;

int DigitValue(QChar c, int base)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (base == 16 && u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (base == 16 && u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

// The number after the first character; false when nothing follows or a
// character is not a digit of the base.
bool ParseDigits(const QString& name, int base, uint64_t& value)
{
    if (name.size() < 2)
        return false;
    value = 0;
    for (qsizetype i = 1; i < name.size(); ++i) {
        const int digit = DigitValue(name[i], base);
        if (digit < 0)
            return false;
        // Past 32 bits a name can't name a code; keep the low bits as a number would.
        value = (value * uint64_t(base) + uint64_t(digit)) & 0xFFFFFFFFull;
    }
    return true;
}

} // namespace

FolderImportTarget ParseFolderImportName(const QString& baseName)
{
    using Kind = FolderImportTarget::Kind;
    if (baseName.isEmpty())
        return {};
    // Tested before the letters, so that "U", "S" or "C" alone means that character. A character
    // made of two UTF-16 units is not caught here and is skipped below.
    if (baseName.size() == 1)
        return {Kind::Unicode, baseName[0].unicode()};
    const QChar first = baseName[0];
    if (first != u'U' && first != u'S' && first != u'C')
        return {};
    uint64_t value = 0;
    // "C12" is decimal 12, while "CFF" is a name error because F is no decimal digit.
    if (!ParseDigits(baseName, first == u'C' ? 10 : 16, value))
        return {Kind::NameError, 0};
    if (first == u'U')
        return {Kind::Unicode, uint32_t(value)};
    if (first == u'S')
        return {Kind::Unicode, ShiftJisCharToUnicode(uint32_t(value & 0xFFFF))};
    // The mask wraps larger numbers: "C65537" gives CID 1.
    return {Kind::GlyphIndex, uint32_t(value & 0xFFFF)};
}

void FolderImportReport::AddLine(const QString& line)
{
    if (m_errors < kMaxListedErrors)
        m_text += line + QStringLiteral("\r\n");
    // Counted even when the line is dropped: 150 errors leave 99 lines and a count of 150.
    ++m_errors;
}

void FolderImportReport::AddNameError(const QString& baseName)
{
    AddLine(QStringLiteral("%1 のファイル名が間違えています。").arg(baseName));
}

void FolderImportReport::AddCannotCreate(const QString& fileName, const FolderImportTarget& target)
{
    // An "S" name is shown by its converted code: S82A0 appears as "Unicode 3042".
    const QString code = target.kind == FolderImportTarget::Kind::GlyphIndex
                           ? QStringLiteral("CID %1").arg(target.code)
                           : QStringLiteral("Unicode %1").arg(QString::number(target.code, 16).toUpper());
    // Both texts go into one arg call, so a "%2" inside the file name isn't taken for a
    // placeholder.
    AddLine(QStringLiteral("%1：%2 の文字は作成できません。").arg(fileName, code));
}

void FolderImportReport::AddRefusal(const QString& fileName, const QString& reason)
{
    if (reason.isEmpty())
        AddLine(QStringLiteral("%1 の読み込みに失敗しました。").arg(fileName));
    else
        AddLine(QStringLiteral("%1：%2").arg(fileName, reason));
}

QString FolderImportReport::Message() const
{
    // Errors take precedence: ten imports and one error show just the error line.
    if (!m_text.isEmpty())
        return m_text;
    return m_imported > 0 ? QStringLiteral("終了しました。") : QStringLiteral("該当するファイルがありませんでした。");
}
