/*
 * Converts preview characters to editable text and back. An entry is written as its code point
 * with its selector, or as a "##number;" reference when its code is 0. Both parsers walk the
 * UTF-16 units, trying a reference first, then a surrogate pair, then a single unit.
 * ParsePreviewChar builds a single entry, while ParsePreviewChars collects a list and looks ahead
 * for a selector before it stores a character.
 */
#include "sysfonts/PreviewCharParser.h"

#include "sysfonts/GlyphPreviewPage.h"

namespace {

bool IsStandardSelector(char16_t unit)
{
    return unit >= 0xFE00 && unit <= 0xFE0F;
}

bool IsSupplementSelector(uint32_t code)
{
    return code >= 0xE0100 && code <= 0xE01EF;
}

// The code point of the surrogate pair at i, 0 when there is none.
uint32_t PairAt(const QString& text, qsizetype i)
{
    // The index test comes first, so callers may pass a position at or past the end and get 0,
    // which neither selector test accepts.
    if (i + 1 >= text.size() || !text[i].isHighSurrogate() || !text[i + 1].isLowSurrogate())
        return 0;
    return QChar::surrogateToUcs4(text[i], text[i + 1]);
}

// A glyph-number reference "##digits;" at i: its value and where the text
// goes on; false when the "#" is an ordinary character.
bool GlyphReferenceAt(const QString& text, qsizetype i, uint16_t& glyph, qsizetype& next)
{
    // The shortest reference is four units, such as "##0;". A non-ASCII digit passes isDigit here
    // but stops the loop below at once, and the missing ";" then rejects it.
    if (text.size() - i < 4 || text[i] != u'#' || text[i + 1] != u'#' || !text[i + 2].isDigit())
        return false;
    uint32_t value = 0;
    qsizetype j = i + 2;
    for (; j < text.size() && text[j] >= u'0' && text[j] <= u'9'; ++j) {
        value = value * 10 + (text[j].unicode() - u'0');
        // Tested after each digit, so the value can't overflow however long the digits run:
        // "##65535;" is accepted, "##65536;" is not.
        if (value > 0xFFFF)
            return false; // no glyph has that number
    }
    if (j >= text.size() || text[j] != u';')
        return false;
    glyph = static_cast<uint16_t>(value);
    next = j + 1;
    return true;
}

} // namespace

QString PreviewCharEditText(const GlyphPreviewChar& ch)
{
    if (ch.nCode == 0)
        return QStringLiteral("##%1;").arg(ch.nGlyph);
    return PreviewCharText(ch);
}

QString PreviewCharsEditText(const std::vector<GlyphPreviewChar>& chars)
{
    QString text;
    for (const GlyphPreviewChar& ch : chars)
        text += PreviewCharEditText(ch);
    return text;
}

std::optional<GlyphPreviewChar> ParsePreviewChar(const QString& text)
{
    GlyphPreviewChar ch;
    bool referenced = false;
    for (qsizetype i = 0; i < text.size();) {
        if (referenced)
            return std::nullopt;
        qsizetype next = 0;
        if (GlyphReferenceAt(text, i, ch.nGlyph, next)) {
            ch.nCode = ch.nSelector = 0;
            referenced = true;
            i = next;
            continue;
        }
        const char16_t unit = text[i].unicode();
        if (text[i].isHighSurrogate()) {
            if (i + 1 >= text.size())
                break; // a lone high surrogate at the end
            const uint32_t code = PairAt(text, i);
            i += 2;
            if (ch.nCode == 0) {
                ch.nCode = code;
            } else {
                if (ch.nSelector != 0 || !IsSupplementSelector(code))
                    return std::nullopt;
                ch.nSelector = code;
            }
            continue;
        }
        // A selector at the very start has no base to modify, so it is taken as the character
        // itself.
        if (IsStandardSelector(unit) && i != 0) {
            ch.nSelector = unit;
        } else {
            if (ch.nCode != 0)
                return std::nullopt;
            ch.nCode = unit;
        }
        ++i;
    }
    return ch;
}

std::vector<GlyphPreviewChar> ParsePreviewChars(const QString& text)
{
    std::vector<GlyphPreviewChar> chars;
    // Holds a base character only between the look-ahead that saw its selector and the next turn,
    // which attaches it, so nothing is left over when the loop ends.
    std::optional<GlyphPreviewChar> pending;
    auto selectorFollows = [&text](qsizetype i) {
        return (i < text.size() && IsStandardSelector(text[i].unicode())) || IsSupplementSelector(PairAt(text, i));
    };
    for (qsizetype i = 0; i < text.size();) {
        GlyphPreviewChar ch;
        qsizetype next = 0;
        if (GlyphReferenceAt(text, i, ch.nGlyph, next)) {
            chars.push_back(ch);
            i = next;
            continue;
        }
        const char16_t unit = text[i].unicode();
        if (text[i].isHighSurrogate()) {
            // A high surrogate as the last unit has no partner and ends the parse; the entries
            // gathered so far are still returned.
            if (i + 1 >= text.size())
                break;
            const uint32_t code = PairAt(text, i);
            i += 2;
            if (!pending) {
                ch.nCode = code;
                if (IsSupplementSelector(PairAt(text, i)))
                    pending = ch;
                else
                    chars.push_back(ch);
            } else if (pending->nSelector == 0) {
                pending->nSelector = IsSupplementSelector(code) ? code : 0;
                chars.push_back(*pending);
                pending.reset();
            }
            continue;
        }
        ++i;
        // One of these selectors is consumed even with no character waiting, so a stray one leaves
        // no entry.
        if (IsStandardSelector(unit)) {
            if (pending) {
                pending->nSelector = unit;
                chars.push_back(*pending);
                pending.reset();
            }
            continue;
        }
        ch.nCode = unit;
        if (selectorFollows(i))
            pending = ch;
        else
            chars.push_back(ch);
    }
    return chars;
}
