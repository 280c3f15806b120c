/*
 * Turns typed text into a character code in stages that build on each other: trimming, a check of
 * form, parsing, and last a lookup in the font. Parsing repeats none of the form checks, so the
 * text must have passed ValidateInput first; an empty text of kind 0, for one, would be indexed
 * out of range. The lookup takes the parsed value and goes by glyph number for CIDs, by variation
 * sequence when there is a selector, and by plain code otherwise.
 */
#include "chartable/CodeEntry.h"

#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"
#include "platform/Encodings.h"

namespace {

// Only bare digits pass, with no sign, blank or "0x", and the callers' limits of 4 and 6 digits
// keep the later conversion to 32 bits from overflowing.
bool IsHexText(const QString& text, int maxDigits)
{
    if (text.isEmpty() || text.size() > maxDigits)
        return false;
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        const bool hex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (!hex)
            return false;
    }
    return true;
}

bool IsSelector(uint32_t code)
{
    return (code >= 0xFE00 && code <= 0xFE0F) || (code >= 0xE0100 && code <= 0xE01EF);
}

bool IsIdeographicSelector(uint32_t code)
{
    return code >= 0xE0100 && code <= 0xE01EF;
}

// Reads two units from `first` on, so the caller checks the length beforehand. A result of 0 is
// taken as "not a surrogate pair".
uint32_t PairAt(const QString& text, qsizetype first)
{
    return SurrogatesToCodePoint(text[first].unicode(), text[first + 1].unicode());
}

// The length in UTF-16 units selects the form. U+845B with selector U+E0100 is 845B DB40 DD00,
// three units, so the selector pair starts at index 1; a base character that is itself a pair
// makes four units and moves it to index 2.
bool ValidateCharacter(const QString& text)
{
    switch (text.size()) {
    case 1:
        return true;
    case 2: {
        const uint16_t second = text[1].unicode();
        return (second >= 0xFE00 && second <= 0xFE0F) || PairAt(text, 0) != 0;
    }
    case 3:
        return IsIdeographicSelector(PairAt(text, 1));
    case 4:
        return IsIdeographicSelector(PairAt(text, 2)) && PairAt(text, 0) != 0;
    default:
        return false;
    }
}

bool ValidateUnicode(const QString& text)
{
    const qsizetype space = text.indexOf(QLatin1Char(' '));
    const QString codeText = space < 0 ? text : text.left(space);
    // Six digits can still exceed the Unicode range: "110000" passes the digit test and is refused
    // by the comparison.
    if (!IsHexText(codeText, 6) || codeText.toUInt(nullptr, 16) > 0x10FFFF)
        return false;
    if (space < 0)
        return true;
    // Several blanks may separate code and selector. If nothing follows them, the selector text is
    // empty and IsHexText refuses it.
    qsizetype rest = space;
    while (rest < text.size() && text[rest] == QLatin1Char(' '))
        ++rest;
    const QString selectorText = text.mid(rest);
    return IsHexText(selectorText, 6) && IsSelector(selectorText.toUInt(nullptr, 16));
}

} // namespace

QString TrimCodeEntryText(int inputKind, const QString& text)
{
    if (inputKind == 0 && text.size() == 1)
        return text;
    return text.trimmed();
}

bool ValidateInput(int inputKind, const QString& text)
{
    switch (inputKind) {
    case 0:
        return ValidateCharacter(text);
    case CodeKind::Cid:
        // At most five digits, so the number cannot overflow; whether the font has such a CID is
        // left to CodeExists.
        if (text.isEmpty() || text.size() >= 6)
            return false;
        for (QChar ch : text)
            if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
                return false;
        return true;
    case CodeKind::Unicode:
        return ValidateUnicode(text);
    case CodeKind::ShiftJis:
    case CodeKind::Jis:
        return IsHexText(text, 4);
    default:
        return false;
    }
}

CodeEntryValue ParseCodeEntry(int inputKind, const QString& text)
{
    CodeEntryValue value;
    if (inputKind == CodeKind::Cid) {
        value.code = text.toUInt();
    } else if (inputKind == 0) {
        value.code = text[0].unicode();
        if (text.size() == 2) {
            const uint16_t second = text[1].unicode();
            // The same split as in ValidateCharacter: a second unit in FE00-FE0F is a selector and
            // can never be a low surrogate (DC00-DFFF), so the two readings of a two-unit text do
            // not overlap.
            if (second >= 0xFE00 && second <= 0xFE0F)
                value.selector = second;
            else
                value.code = PairAt(text, 0);
        } else if (text.size() == 3) {
            value.selector = PairAt(text, 1);
        } else if (text.size() == 4) {
            value.code = PairAt(text, 0);
            value.selector = PairAt(text, 2);
        }
    } else {
        const qsizetype space = text.indexOf(QLatin1Char(' '));
        value.code = (space < 0 ? text : text.left(space)).toUInt(nullptr, 16);
        if (inputKind == CodeKind::Unicode && space >= 0)
            value.selector = text.mid(space).trimmed().toUInt(nullptr, 16);
    }
    return value;
}

bool CodeExists(const CKivrelDoc& doc, int inputKind, const CodeEntryValue& value, bool vertical)
{
    const int glyphCount = int(doc.m_CharData.size());
    const bool gaiji = doc.m_FontKind == FontKind::Gaiji;
    if (inputKind == CodeKind::Cid) {
        // A CID is the charset's: a subset's glyph numbers are not its CIDs.
        const int glyph = int(doc.GlyphOfCid(value.code));
        // This bound comes before the casts to uint16_t and the vertical lookup below.
        if (glyph >= glyphCount)
            return false;
        if (vertical)
            return doc.HasVertGlyph(uint16_t(glyph));
        if (doc.m_bType1Mode)
            return true;
        // Outside Type 1 mode glyph 0 does not count as a character, and in a Gaiji font glyph 1
        // does not either.
        return glyph != 0 && (!gaiji || glyph >= 2);
    }
    if (gaiji && value.code < 32)
        return false;
    // With a selector the sequence itself must be in the font; having the base character alone is
    // not enough. The vertical form is then looked up from the sequence's glyph, not the base
    // glyph.
    if (value.selector != 0 && (inputKind == 0 || inputKind == CodeKind::Unicode)) {
        if (!doc.HasIVSGlyph(value.code, value.selector))
            return false;
        return !vertical || doc.HasVertGlyph(doc.GetIVSGlyph(value.code, value.selector));
    }
    // A typed character has already been parsed to a code point, so kind 0 is looked up as
    // Unicode.
    const int kind = inputKind == 0 ? CodeKind::Unicode : inputKind;
    if (!doc.HasGlyphForCode(value.code, 0, kind))
        return false;
    return !vertical || doc.HasVertGlyph(doc.GetGlyphIndex(value.code, 0, kind, 0));
}
