/*
 * Splits the text of a font program into tokens and searches the stream for pairs of them.
 * ReadType1Token moves a position owned by the caller through the text and hands an opening
 * parenthesis to ReadString; FindType1TokenPair calls it in a loop, and EndsWithEexec runs that
 * search over the tail of the text. Nothing but the position is kept between calls, so a caller
 * can move it and resume tokenizing elsewhere.
 */
#include "formats/Type1Tokenizer.h"

#include <cstring>

namespace {

bool IsWhite(uint8_t c)
{
    return c == 0 || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

bool IsLineEnd(uint8_t c)
{
    return c == '\n' || c == '\r' || c == '\f';
}

bool IsSelfDelimiting(uint8_t c)
{
    return c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}';
}

bool IsOctal(uint8_t c)
{
    return c >= '0' && c <= '7';
}

uint8_t EscapedByte(uint8_t c)
{
    switch (c) {
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    case 'b': return '\b';
    case 'f': return '\f';
    default: return c;
    }
}

// A string token from its '(' to the parenthesis that balances it.
QByteArray ReadString(Type1Text text, size_t& pos)
{
    // A parenthesis after a backslash does not change the depth, so (a\(b) gives the token (a(b).
    // If the text runs out first, the token comes back without its closing parenthesis.
    QByteArray token("(");
    int depth = 1;
    ++pos;
    while (pos < text.size() && depth > 0) {
        const uint8_t c = text[pos++];
        if (c == '\\' && pos < text.size()) {
            if (IsOctal(text[pos])) {
                int value = 0;
                // Up to three octal digits make one byte, of which the low 8 bits stay: \101 gives
                // 65, \777 is 511 and gives 255.
                for (int digits = 0; digits < 3 && pos < text.size() && IsOctal(text[pos]); ++digits)
                    value = value * 8 + (text[pos++] - '0');
                token.append(char(value & 0xFF));
            } else {
                token.append(char(EscapedByte(text[pos++])));
            }
            continue;
        }
        if (c == '(')
            ++depth;
        else if (c == ')')
            --depth;
        token.append(char(c));
    }
    return token;
}

} // namespace

QByteArray ReadType1Token(Type1Text text, size_t& pos)
{
    QByteArray token;
    while (pos < text.size()) {
        const uint8_t c = text[pos];
        if (IsWhite(c)) {
            ++pos;
            if (!token.isEmpty())
                return token;
            continue;
        }
        // A comment ends a token as whitespace does; it is skipped, with the line ends after it,
        // before the token is returned.
        if (c == '%') {
            while (pos < text.size() && !IsLineEnd(text[pos]))
                ++pos;
            while (pos < text.size() && IsLineEnd(text[pos]))
                ++pos;
            if (!token.isEmpty())
                return token;
            continue;
        }
        if (c == '(') {
            if (!token.isEmpty())
                return token;
            return ReadString(text, pos);
        }
        if (c == '/') {
            // A second slash joins the first, so //name is one token. After other text the slash
            // is left unread and starts the next token.
            if (!token.isEmpty() && token != "/")
                return token;
            token.append('/');
            ++pos;
            continue;
        }
        if (IsSelfDelimiting(c)) {
            if (!token.isEmpty())
                return token;
            ++pos;
            return QByteArray(1, char(c));
        }
        token.append(char(c));
        ++pos;
    }
    return token;
}

int64_t FindType1TokenPair(Type1Text text, const char* first, const char* second)
{
    size_t pos = 0;
    QByteArray previous;
    while (pos < text.size()) {
        const QByteArray token = ReadType1Token(text, pos);
        if (token.isEmpty())
            break;
        if (previous == first && token == second)
            return int64_t(pos);
        previous = token;
    }
    return -1;
}

bool EndsWithEexec(Type1Text text)
{
    // The pair with one space takes 17 bytes, which leaves 13 for other whitespace around it. The
    // minimum keeps the subtraction below from wrapping on a shorter text.
    const size_t tail = text.size() < 30 ? text.size() : 30;
    return FindType1TokenPair(text.subspan(text.size() - tail), "currentfile", "eexec") >= 0;
}

QByteArray StripParentheses(const QByteArray& token)
{
    if (token.size() < 2)
        return token;
    QByteArray result = token;
    if (result.endsWith(')'))
        result.chop(1);
    if (result.startsWith('('))
        result.remove(0, 1);
    return result;
}

bool IsAllDigits(const QByteArray& token)
{
    if (token.isEmpty())
        return false;
    for (const char c : token) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}
