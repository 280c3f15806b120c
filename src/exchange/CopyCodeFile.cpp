/*
 * Turns the text files that name a batch copy's characters into code pairs or a sorted list of
 * codes. For a code list, LoadCodeList reads the bytes and ParseCodeList decodes them, tries the
 * first line as a header and hands the other readable lines to ParseDataLine, whose numbers come
 * from ScanNumber. For a character list, CharacterScan gathers the codes and joins selectors to
 * them, and the result is then sorted and stripped of duplicates.
 */
#include "exchange/CopyCodeFile.h"

#include "exchange/FontJob.h"
#include "platform/CodeConversion.h"
#include "platform/Encodings.h"
#include "platform/MessageService.h"
#include "platform/StringHelpers.h"
#include "platform/UserText.h"

#include <algorithm>
#include <optional>

namespace {

const char* const kParseFailed = "コピーする文字が記入されているファイルの解析に失敗しました。";

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
}

// One number the way the C library's scanf reads it at `pos`: leading white
// space, an optional sign, for base 16 an optional "0x", then digits; nullopt
// without a digit.
std::optional<uint32_t> ScanNumber(const QString& text, qsizetype& pos, int base)
{
    while (pos < text.size() && IsBlank(text[pos]))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == u'+' || text[pos] == u'-'))
        negative = text[pos++] == u'-';
    // The prefix is skipped only when a hex digit follows: "0x41" gives 0x41, while "0xZZ" reads
    // just the 0 and leaves pos at the x.
    if (base == 16 && pos + 1 < text.size() && text[pos] == u'0' && (text[pos + 1] == u'x' || text[pos + 1] == u'X')
        && pos + 2 < text.size() && HexDigitValue(text[pos + 2].unicode()) >= 0)
        pos += 2;
    uint64_t value = 0;
    bool any = false;
    for (; pos < text.size(); ++pos) {
        const int digit = HexDigitValue(text[pos].unicode());
        if (digit < 0 || digit >= base)
            break;
        // Masking at each step keeps the low 32 bits, so overlong input wraps: hexadecimal
        // 123456789 gives 0x23456789.
        value = (value * uint64_t(base) + uint64_t(digit)) & 0xFFFFFFFFu;
        any = true;
    }
    if (!any)
        return std::nullopt;
    // A minus sign wraps modulo 2^32, so "-1" gives 0xFFFFFFFF.
    return negative ? uint32_t(0u - uint32_t(value)) : uint32_t(value);
}

// One field into code and selector, each 0 when not read.
void ReadField(const QString& field, int codeKind, uint32_t& code, uint32_t& selector)
{
    code = 0;
    selector = 0;
    qsizetype pos = 0;
    if (codeKind == CodeKind::Cid) {
        code = ScanNumber(field, pos, 10).value_or(0);
        return;
    }
    const std::optional<uint32_t> first = ScanNumber(field, pos, 16);
    if (!first)
        return;
    code = *first;
    // The second scan goes on where the first stopped: "845B E0100" gives code 0x845B and selector
    // 0xE0100. Without a space in the field the selector stays 0.
    if (codeKind == CodeKind::Unicode && field.contains(u' '))
        selector = ScanNumber(field, pos, 16).value_or(0);
}

bool IsVariationSelector(uint32_t c)
{
    return (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF);
}

// The scan of a character list: every character becomes an entry, a
// variation selector joins the character before it.
class CharacterScan {
public:
    void Character(uint32_t c)
    {
        if (IsVariationSelector(c)) {
            // Flushing at once leaves nothing pending, so a second selector in a row is dropped,
            // as is one with no character before it.
            if (m_pending) {
                m_pending->selector = c;
                Flush();
            }
            return;
        }
        Flush();
        // A zero code ends the pending character but adds no entry of its own.
        if (c != 0)
            m_pending = CCharCode(c, 0);
    }
    void Flush()
    {
        if (m_pending)
            m_codes.push_back(*m_pending);
        m_pending.reset();
    }
    std::vector<CCharCode>& Codes() { return m_codes; }

private:
    std::optional<CCharCode> m_pending;
    std::vector<CCharCode> m_codes;
};

} // namespace

int CCopyCodeFile::HeaderCodeKind(const QString& line)
{
    QString copy = line;
    // Folds spelling variants towards the form of the keywords, so that half-width "ｺｰﾄﾞ" becomes
    // "コード" before the comparison.
    copy.remove(QChar(0x0020));
    copy.remove(QChar(0x3000));
    copy.replace(QStringLiteral(u"\u30C8\u3099"), QStringLiteral(u"\u30C9"));
    copy = copy.toUpper();
    copy.replace(QChar(0xFF7A), QChar(0x30B3));
    copy.replace(QChar(0xFF70), QChar(0x30FC));
    copy.replace(QStringLiteral(u"\uFF84\uFF9E"), QStringLiteral(u"\u30C9"));
    copy.replace(QChar(0xFF1D), QChar(u'='));
    static const char16_t* const keywords[] = {u"文字コード=SJIS", u"文字コード=JIS", u"文字コード=Unicode",
                                               u"文字コード=CID"};
    for (int i = 0; i < 4; ++i) {
        // The position plus 1 is the code kind, so reordering the keywords would change what each
        // header selects. Only the start has to match; text after the keyword is ignored. The
        // comparison ignores case because the copy is upper case and "Unicode" is not.
        if (copy.startsWith(QString::fromUtf16(keywords[i]), Qt::CaseInsensitive))
            return i + 1;
    }
    return 0;
}

bool CCopyCodeFile::ParseDataLine(const QString& line, int codeKind, CopyCodeFile_CopyInfo& pair)
{
    const QStringList pieces = line.split(u',');
    pair = {};
    ReadField(pieces.value(0).trimmed(), codeKind, pair.sourceCode, pair.sourceSelector);
    if (pair.sourceCode == 0)
        return false;
    if (pieces.size() > 1)
        ReadField(pieces[1].trimmed(), codeKind, pair.targetCode, pair.targetSelector);
    // A missing, unreadable or zero target copies the source to itself, selector included: in a
    // hexadecimal kind, "3042" alone gives the pair 3042, 3042.
    if (pair.targetCode == 0) {
        pair.targetCode = pair.sourceCode;
        pair.targetSelector = pair.sourceSelector;
    }
    return true;
}

bool CCopyCodeFile::ParseCodeList(const QByteArray& bytes, int& codeKind, std::vector<CopyCodeFile_CopyInfo>& pairs,
                                  CodeListOrigins* origins)
{
    const DecodedUserText decoded = DecodeUserTextNotingBadBytes(bytes);
    const QString& text = decoded.text;
    if (text.isEmpty())
        return false;
    const QStringList lines = SplitUserTextLines(text);
    const std::vector<int> badLines = UserTextBadLines(decoded);
    qsizetype first = 0;
    // Without a header the first line is already data, and the code kind the caller passed in
    // stands.
    if (const int kind = HeaderCodeKind(lines[0])) {
        codeKind = kind;
        first = 1;
    }
    for (qsizetype i = first; i < lines.size(); ++i) {
        // Counted from 1 over the whole file, header included, and compared with badLines in the
        // same numbering. The binary search needs badLines in ascending order.
        const int line = int(i + 1);
        // A code read from a damaged line could be another character's.
        if (std::binary_search(badLines.begin(), badLines.end(), line)) {
            if (origins)
                origins->passedOver.Add(line, QStringLiteral("読み取れないバイトがあります"));
            continue;
        }
        CopyCodeFile_CopyInfo pair;
        if (ParseDataLine(lines[i], codeKind, pair)) {
            pairs.push_back(pair);
            // Added together with the pair, so that pairLines stays parallel to the pairs this
            // call appends.
            if (origins)
                origins->pairLines.push_back(line);
        } else if (origins && !lines[i].trimmed().isEmpty()) {
            origins->passedOver.Add(line, QStringLiteral("コピー元のコードが読めません"));
        }
    }
    return true;
}

bool CCopyCodeFile::LoadCodeList(const QString& path, int& codeKind, std::vector<CopyCodeFile_CopyInfo>& pairs,
                                 CodeListOrigins* origins)
{
    QByteArray bytes;
    if (!ReadFontBytes(path, bytes))
        return false;
    // An empty list copies nothing; that is not an error of the file.
    ParseCodeList(bytes, codeKind, pairs, origins);
    return true;
}

bool ParseCharacterListFile(const QByteArray& bytes, std::vector<CCharCode>& codes)
{
    if (bytes.size() < 2)
        return false;
    const QString text = DecodeUserText(bytes);
    // An empty text is an error only when the file has no mark; a file with nothing but a mark
    // succeeds with an empty list.
    if (text.isEmpty() && !UserTextHasMark(bytes)) {
        KvMessageBox(QString::fromUtf8(kParseFailed));
        return false;
    }
    CharacterScan scan;
    for (int i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        uint32_t value = 0;
        int end = i;
        if (unit == u'&' && ParseNumericCharRef(text, end, value)) {
            // The loop's own ++i still follows, so `end` must be the last unit of the reference,
            // not the one after it.
            i = end;
            scan.Character(value);
        } else if (QChar::isHighSurrogate(unit)) {
            // A high surrogate as the very last unit has no partner and ends the scan without an
            // entry.
            if (i + 1 >= text.size())
                break;
            scan.Character(SurrogatesToCodePoint(unit, text[i + 1].unicode()));
            ++i;
        } else {
            scan.Character(unit);
        }
    }
    scan.Flush();
    std::vector<CCharCode>& found = scan.Codes();
    // std::unique removes only neighbouring duplicates, so the sort has to come first. The
    // caller's `codes` is replaced, not appended to, and stays untouched on every failure above.
    SortCharCodes(found);
    found.erase(std::unique(found.begin(), found.end()), found.end());
    codes = std::move(found);
    return true;
}

bool ParseCharacterListFile(const QString& path, std::vector<CCharCode>& codes)
{
    QByteArray bytes;
    if (!ReadFontBytes(path, bytes))
        return false;
    return ParseCharacterListFile(bytes, codes);
}
