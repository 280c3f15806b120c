/*
 * Turns a text file into characters and then into table rows. LoadTextFileChars reads the bytes
 * and reports failures, DecodeTextChars converts them to code points with selectors attached, and
 * LayoutTextLines breaks the result into rows. Line breaks stay in the character list as codes 13
 * and 10, because only the layout step interprets them. Layout can therefore be repeated for
 * another width or filter without reading the file again.
 */
#include "chartable/TextCharFile.h"

#include "platform/DiskFile.h"
#include "platform/FileErrors.h"
#include "platform/MessageService.h"
#include "platform/UserText.h"

#include <QFileInfo>

namespace {

bool IsHighSurrogate(uint16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(uint16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

bool IsSelectorInText(uint32_t code)
{
    return (code >= 0xFE00 && code <= 0xFE0F) || (code >= 0xE0100 && code <= 0xE01EF);
}

// A selector belongs to the character before it; one with nothing before it is dropped.
void AppendChar(std::vector<CTextCharInfo>& chars, uint32_t code)
{
    if (IsSelectorInText(code)) {
        // With several selectors in a row the last one wins.
        if (!chars.empty())
            chars.back().selector = code;
        return;
    }
    chars.push_back({code, 0});
}

// Surrogate pairs become one code point; a high surrogate before a unit that
// is no low surrogate gives U+FFFD and that unit is read on its own.
std::vector<CTextCharInfo> CharsOfText(const QString& text)
{
    std::vector<CTextCharInfo> chars;
    chars.reserve(size_t(text.size()));
    const qsizetype units = text.size();
    for (qsizetype i = 0; i < units; ++i) {
        const uint16_t unit = text[i].unicode();
        if (!IsHighSurrogate(unit)) {
            AppendChar(chars, unit);
            continue;
        }
        if (i + 1 == units)
            break; // a high surrogate at the very end has nothing to pair with
        const uint16_t next = text[i + 1].unicode();
        if (!IsLowSurrogate(next)) {
            chars.push_back({0xFFFD, 0});
            // i has not moved past the next unit, so the loop reads that unit as a character of
            // its own.
            continue;
        }
        // D842 DFB7 gives 0x10000 + 0x10800 + 0x3B7 = U+20BB7. The pair DB40 DD00 gives U+E0100, a
        // selector, which is why pairs also go through AppendChar.
        AppendChar(chars, 0x10000 + ((uint32_t(unit) - 0xD800) << 10) + (next - 0xDC00));
        ++i;
    }
    return chars;
}

} // namespace

std::vector<CTextCharInfo> DecodeTextChars(const QByteArray& bytes, bool& ok)
{
    std::vector<CTextCharInfo> chars = CharsOfText(DecodeUserText(bytes));
    // A marked file with nothing after the mark is an empty list; unmarked bytes that give nothing are no text.
    ok = !chars.empty() || UserTextHasMark(bytes);
    return chars;
}

bool LoadTextFileChars(const QString& path, std::vector<CTextCharInfo>& chars)
{
    if (!QFileInfo::exists(path)) {
        KvMessageBox(QStringLiteral("テキストファイル %1 は存在しません。").arg(path));
        return false;
    }
    DiskFile file;
    FileException error;
    if (!file.Open(path, DiskFile::modeRead, &error)) {
        ShowFileOpenError(error);
        return false;
    }
    chars.clear();
    const uint64_t length = file.GetLength();
    // Keeps the casts to qsizetype and uint32_t below from losing bits.
    if (length > uint64_t(0x7FFFFFFF)) {
        KvMessageBoxId(61235);
        return false;
    }
    QByteArray bytes(qsizetype(length), Qt::Uninitialized);
    // The buffer starts uninitialised, so a short read must not reach the decoder.
    if (file.Read(bytes.data(), uint32_t(length)) != uint32_t(length)) {
        KvMessageBox(QStringLiteral("テキストファイル %1 の読み込みに失敗しました。").arg(path));
        return false;
    }
    bool ok = true;
    std::vector<CTextCharInfo> decoded = DecodeTextChars(bytes, ok);
    if (!ok) {
        KvMessageBox(QStringLiteral("テキストの解析に失敗しました。"));
        return false;
    }
    chars = std::move(decoded);
    return true;
}

std::vector<CTextChar1LineInfo> LayoutTextLines(const std::vector<CTextCharInfo>& chars, int columns,
                                                const std::function<bool(const CTextCharInfo&)>& keep)
{
    // A width of 0 would put an empty row before each character.
    const size_t width = size_t(std::max(columns, 1));
    std::vector<CTextChar1LineInfo> lines;
    CTextChar1LineInfo line;
    bool blank = true;
    auto endLine = [&] {
        // A row is skipped only if a filter is set, the line had characters and none is waiting to
        // be placed. A truly empty line still gives its empty row.
        if (!(keep && !blank && line.empty()))
            lines.push_back(line);
        line.clear();
        blank = true;
    };
    for (size_t i = 0; i < chars.size(); ++i) {
        const uint32_t code = chars[i].code;
        // The CR of a CR LF is passed over and the LF ends the line, so the pair counts once.
        if (code == 13) {
            if (i + 1 < chars.size() && chars[i + 1].code == 10)
                continue;
            endLine();
        } else if (code == 10) {
            // Tabs and the like, handled next, leave blank set, so a line of nothing else counts
            // as empty.
            endLine();
        } else if (code >= 1 && code <= 31) {
            continue;
        } else {
            // Wrapping waits for the next character: with 4 columns, a line of 4 gives one row and
            // no empty one after it, a line of 5 gives rows of 4 and 1.
            if (line.size() == width) {
                lines.push_back(line);
                line.clear();
            }
            blank = false;
            if (!keep || keep(chars[i]))
                line.push_back(chars[i]);
        }
    }
    // Places a last line without a line break; a text that ends in one gets no extra row.
    if (!line.empty())
        lines.push_back(line);
    return lines;
}
