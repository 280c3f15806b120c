/*
 * Works out a glyph's Unicode, Shift-JIS and JIS codes once in GetGlyphCodes() and builds the
 * display texts from them. A code of 0 means "none" throughout and gives an empty text or a
 * missing part. The caption and the history item then fall back on the CID, which needs no code.
 */
#include "editor/GlyphCaption.h"

#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"
#include "platform/Encodings.h"

#include <algorithm>
#include <QStringList>

namespace {

QString hexOrEmpty(uint32_t code)
{
    return code ? QString::number(code, 16).toUpper() : QString();
}

// "%04X": at least four digits.
QString hex4(uint32_t code)
{
    return QStringLiteral("%1").arg(code, 4, 16, QLatin1Char('0')).toUpper();
}

// A symbol font shows its codes as they are; the private-use codes from
// U+F000 by their low byte.
uint32_t symbolCode(uint32_t code)
{
    // U+F041 gives 0xF041 + 0x1000 = 0x10041, cut to 0x41; a code below U+F000 passes unchanged.
    return code >= 0xF000 ? (code + 0x1000) & 0xFFFF : code;
}

QString verticalSuffix(uint16_t flags)
{
    const bool vertical = flags & CharFlag::VerticalForm;
    const bool hasVertical = flags & CharFlag::HasVerticalForm;
    if (vertical && hasVertical)
        return QStringLiteral(" - 横・縦");
    if (vertical)
        return QStringLiteral(" - 縦");
    if (hasVertical)
        return QStringLiteral(" - 横");
    return {};
}

// The CID a glyph is shown by: the charset's, where the font has one of its own.
int ShownCid(const CKivrelDoc& doc, int glyph)
{
    // The range is tested before the cast, since uint16_t would turn 65536 into glyph 0. A number
    // outside it is shown as it stands.
    return glyph >= 0 && glyph <= 0xFFFF ? doc.CidOfGlyph(uint16_t(glyph)) : glyph;
}

} // namespace

GlyphCodes GetGlyphCodes(const CKivrelDoc& doc, int glyph)
{
    GlyphCodes codes;
    uint32_t code = 0;
    int codeKind = CodeKind::Unicode;
    if (doc.m_bType1Mode) {
        // A negative result counts as 0, no code; cast directly, -1 would become 0xFFFFFFFF.
        code = uint32_t(std::max(0, doc.GetType1GlyphCode(uint16_t(glyph))));
        codeKind = CodeKind::ShiftJis;
        codes.unicode = ConvertCodeToUnicode(code, CodeKind::ShiftJis, doc.m_FontKind);
    } else {
        codes.unicode = doc.GlyphToUnicode(uint32_t(glyph));
        // The variation lookup runs only for a glyph without a plain Unicode value, so a selector
        // is filled in only for such glyphs.
        if (codes.unicode == 0)
            doc.GetGlyphUnicodeAndSelector(uint32_t(glyph), codes.unicode, codes.selector);
        code = codes.unicode;
    }
    // Symbol codes skip the conversions: both fields get the same number, taken from the Type 1
    // code or the Unicode value.
    if (doc.m_FontKind == FontKind::Symbol) {
        codes.shiftJis = codes.jis = symbolCode(code);
        return codes;
    }
    codes.shiftJis = ConvertCodeToSJIS(code, codeKind, doc.m_FontKind);
    // JIS is derived from the Shift-JIS code just found, hence the fixed source kind and the order
    // of the two lines.
    codes.jis = ConvertCodeToJIS(codes.shiftJis, CodeKind::ShiftJis, doc.m_FontKind);
    return codes;
}

GlyphCaptionTexts MakeGlyphCaption(const CKivrelDoc& doc, int glyph)
{
    const GlyphCodes codes = GetGlyphCodes(doc, glyph);
    // A default variation looks like its base character, so caption and sample leave the selector
    // out; the Unicode field further down still lists both codes.
    const bool otherVariant =
        codes.selector != 0 && !doc.IsDefaultVariation(codes.unicode, codes.selector);
    GlyphCaptionTexts texts;
    const QString character = CodePointsToUtf16(codes.unicode, 0);
    if (codes.unicode == 0)
        texts.caption = QStringLiteral("CID:%1").arg(ShownCid(doc, glyph));
    else if (otherVariant)
        texts.caption = QStringLiteral("%1 (U+%2 U+%3)").arg(character, hexOrEmpty(codes.unicode), hexOrEmpty(codes.selector));
    else
        texts.caption = QStringLiteral("%1 (U+%2)").arg(character, hex4(codes.unicode));
    // The check guards the index into m_CharData; an invalid glyph simply gets no suffix.
    if (doc.IsValidGlyph(glyph))
        texts.caption += verticalSuffix(doc.m_CharData[size_t(glyph)].m_Flags);

    texts.character = CodePointsToUtf16(codes.unicode, otherVariant ? codes.selector : 0);
    texts.shiftJis = hexOrEmpty(codes.shiftJis);
    texts.jis = hexOrEmpty(codes.jis);
    if (!doc.m_bType1Mode) {
        if (codes.selector != 0)
            texts.unicode = hexOrEmpty(codes.unicode) + QLatin1Char(' ') + hexOrEmpty(codes.selector);
        else if (codes.unicode != 0)
            texts.unicode = hex4(codes.unicode);
    }
    texts.glyphIndex = QString::number(ShownCid(doc, glyph));
    return texts;
}

QString MakeHistoryItemText(const CKivrelDoc& doc, int glyph, bool fontInstalled)
{
    const GlyphCodes codes = GetGlyphCodes(doc, glyph);
    QStringList parts;
    if (codes.shiftJis)
        parts << QStringLiteral("SJIS:") + hexOrEmpty(codes.shiftJis);
    if (codes.jis)
        parts << QStringLiteral("JIS:") + hexOrEmpty(codes.jis);
    if (codes.unicode && codes.selector)
        parts << QStringLiteral("Unicode:%1 %2").arg(hexOrEmpty(codes.unicode), hexOrEmpty(codes.selector));
    else if (codes.unicode)
        parts << QStringLiteral("Unicode:") + hex4(codes.unicode);
    parts << QStringLiteral("CID:%1").arg(ShownCid(doc, glyph));
    QString text = parts.join(QStringLiteral("  "));
    // The tab sets the character apart from the codes. With no Unicode value, the text before it
    // comes from code 0.
    if (!fontInstalled)
        text.prepend(CodePointsToUtf16(codes.unicode, 0) + QLatin1Char('\t'));
    return text;
}
