#include "model/GlyphText.h"

#include "formats/CmapLookup.h"

#include <algorithm>

namespace {

bool IsVariationSelector(uint32_t code)
{
    return (code >= 0xFE00 && code <= 0xFE0F) || (code >= 0xE0100 && code <= 0xE01EF);
}

// "@digits;" at pos naming a glyph below numGlyphs (not 0): the id, with pos
// moved past the ";". -1 otherwise.
int ReadGlyphId(const QString& text, qsizetype& pos, int numGlyphs)
{
    qsizetype i = pos + 1;
    if (i >= text.size() || text[i] < u'0' || text[i] > u'9')
        return -1;
    int64_t id = 0;
    for (; i < text.size() && text[i] != u';'; ++i) {
        const char16_t unit = text[i].unicode();
        if (unit < u'0' || unit > u'9')
            return -1;
        // Saturate: anything this long is out of range anyway.
        id = std::min<int64_t>(id * 10 + (unit - u'0'), int64_t(1) << 32);
    }
    if (i >= text.size() || id == 0 || id >= numGlyphs)
        return -1;
    pos = i + 1;
    return static_cast<int>(id);
}

// "uni" + hexadecimal digits + ";" at pos (other units before the ";" are
// skipped): the code, with pos moved past the ";". -1 otherwise.
int64_t ReadUniCode(const QString& text, qsizetype& pos)
{
    if (text.size() - pos < 4 || text.mid(pos, 3).compare(u"uni", Qt::CaseInsensitive) != 0)
        return -1;
    int64_t code = 0;
    bool anyDigit = false;
    qsizetype i = pos + 3;
    for (; i < text.size() && text[i] != u';'; ++i) {
        const char16_t unit = text[i].unicode();
        int value = -1;
        if (unit >= u'0' && unit <= u'9')
            value = unit - u'0';
        else if (unit >= u'a' && unit <= u'f')
            value = unit - u'a' + 10;
        else if (unit >= u'A' && unit <= u'F')
            value = unit - u'A' + 10;
        if (value < 0)
            continue;
        code = std::min<int64_t>(code * 16 + value, 0xFFFFFFFF);
        anyDigit = true;
    }
    if (i >= text.size() || !anyDigit)
        return -1;
    pos = i + 1;
    return code;
}

// The code point at pos, a surrogate pair joined; pos moves past it.
uint32_t ReadCodePoint(const QString& text, qsizetype& pos)
{
    const char16_t unit = text[pos].unicode();
    ++pos;
    if (QChar::isHighSurrogate(unit) && pos < text.size() && QChar::isLowSurrogate(text[pos].unicode()))
        return QChar::surrogateToUcs4(unit, text[pos++].unicode());
    return unit;
}

} // namespace

void ParseGlyphTextWithLookup(bool vertical, const QString& text, int numGlyphs, const GlyphLookup& lookup,
                              std::vector<uint16_t>& glyphs)
{
    uint32_t base = 0;
    bool haveBase = false;
    // Whether the base character added a glyph that a variation glyph replaces.
    bool baseGlyphAdded = false;

    qsizetype pos = 0;
    while (pos < text.size()) {
        uint32_t code = 0;
        const char16_t unit = text[pos].unicode();
        if (unit == u'@') {
            const int id = ReadGlyphId(text, pos, numGlyphs);
            if (id >= 0) {
                glyphs.push_back(static_cast<uint16_t>(id));
                haveBase = false;
                continue;
            }
        }
        const int64_t uniCode = unit == u'u' || unit == u'U' ? ReadUniCode(text, pos) : -1;
        code = uniCode >= 0 ? static_cast<uint32_t>(uniCode) : ReadCodePoint(text, pos);

        uint32_t selector = 0;
        if (IsVariationSelector(code)) {
            if (!haveBase)
                continue;
            selector = code;
        } else {
            base = code;
            haveBase = true;
            baseGlyphAdded = false;
        }

        uint16_t glyph = vertical ? lookup(base, selector, true) : kNoGlyph;
        if (glyph == kNoGlyph)
            glyph = lookup(base, selector, false);
        if (glyph == kNoGlyph)
            continue;
        if (selector != 0 && baseGlyphAdded && !glyphs.empty())
            glyphs.pop_back();
        glyphs.push_back(glyph);
        baseGlyphAdded = true;
    }
}
