/*
 * Blends one character of two fonts into a single set of points. The user's text is resolved to a
 * glyph of font 1, that glyph is matched to one of font 2, and both outlines are loaded before
 * their points are paired and blended. Any step that fails ends the work with an empty result, so
 * the later steps can rely on valid glyphs and matching points.
 */
#include "exchange/CharacterBlend.h"

#include "exchange/MiddleFontSources.h"
#include "exchange/OutlineBlend.h"
#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"
#include "platform/MessageService.h"

#include <algorithm>

namespace {

constexpr uint16_t kNoGlyphId = 0xFFFF;

void Refuse(const char* text)
{
    KvMessageBox(QString::fromUtf8(text), MB_OK | MB_ICONWARNING);
}

bool IsAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The value of the leading decimal digits, held at the glyph id limit.
uint32_t LeadingDecimal(const QString& text)
{
    uint32_t value = 0;
    for (const QChar c : text) {
        if (!IsAsciiDigit(c))
            break;
        // Capping after every digit keeps the product small, so a digit string of any length
        // cannot overflow: 99999 is held at 65536.
        value = std::min<uint32_t>(value * 10 + (c.unicode() - u'0'), 0x10000);
    }
    return value;
}

uint32_t GlyphOfCode(const CKivrelDoc& font, uint32_t code)
{
    return font.GetGlyphIndex(code, 0, CodeKind::Unicode, 0);
}

} // namespace

std::optional<uint16_t> CharacterBlendGlyph(const CKivrelDoc& font1, const QString& text, uint32_t glyphCount)
{
    // Stays at this value when two units are neither a number nor a surrogate pair, which leads to
    // the refusal at the end.
    uint32_t glyph = kNoGlyphId;
    if (text.isEmpty()) {
        Refuse("文字が空です。");
        return std::nullopt;
    }
    // The length decides the meaning: "5" is the character 5, "05" is CID 5 and "1234" is CID
    // 1234.
    if (text.size() == 1) {
        glyph = GlyphOfCode(font1, text[0].unicode());
    } else if (text.size() == 2 && IsAsciiDigit(text[0])) {
        glyph = font1.GlyphOfCid(LeadingDecimal(text));
    } else if (text.size() == 2) {
        if (text[0].isHighSurrogate() && text[1].isLowSurrogate())
            glyph = GlyphOfCode(font1, QChar::surrogateToUcs4(text[0], text[1]));
    } else {
        if (!std::all_of(text.begin(), text.end(), IsAsciiDigit)) {
            Refuse("文字のCIDに数値以外が設定されています。");
            return std::nullopt;
        }
        glyph = font1.GlyphOfCid(LeadingDecimal(text));
    }
    // The count check matters because the caller uses the result as an index into the glyph data.
    if (glyph == kNoGlyphId || glyph >= glyphCount) {
        Refuse("文字は存在しません。");
        return std::nullopt;
    }
    return uint16_t(glyph);
}

std::optional<CharacterBlendResult> BlendCharacter(const CharacterBlendRequest& request)
{
    MiddleFontSources sources;
    if (!OpenMiddleFontSources(request.font1Path, request.font2Path, sources))
        return std::nullopt;
    CKivrelDoc& font1 = *sources.font1;
    CKivrelDoc& font2 = *sources.font2;
    const std::optional<uint16_t> glyph =
        CharacterBlendGlyph(font1, request.characters, uint32_t(font1.m_CharData.size()));
    if (!glyph)
        return std::nullopt;
    const uint16_t other = CFontTwoGlyphs(font1, font2).Of(*glyph);
    if (other == kNoGlyphId) {
        Refuse("文字は存在しません。");
        return std::nullopt;
    }
    font1.RefreshCharMetrics(*glyph, font1.GetAdvanceWidth(*glyph));
    font2.RefreshCharMetrics(other, font2.GetAdvanceWidth(other));
    // The outlines read below are filled by these loads, so they must come first.
    if (!font1.LoadGlyph(*glyph, &sources.file1) || !font2.LoadGlyph(other, &sources.file2))
        return std::nullopt;
    const BlendPair pair =
        ChooseBlendPair(font1.m_CharData[*glyph].m_Outline, font2.m_CharData[other].m_Outline, request.fixOrder);
    switch (pair.status) {
    case BlendPairStatus::DifferentCounts:
        Refuse("フォント1とフォント2の制御点数が異なります。");
        return std::nullopt;
    case BlendPairStatus::NoPoints:
        Refuse("制御点がありません。");
        return std::nullopt;
    case BlendPairStatus::DifferentKinds:
        Refuse("制御点の種別が異なります。");
        return std::nullopt;
    case BlendPairStatus::Chosen:
        break;
    }
    // Ascent, descent and em size come from font 1 alone, whatever the rate.
    return CharacterBlendResult{BlendPoints(pair, request.rate, 1.0, PointFlag::Selected), font1.m_Ascent,
                                font1.m_Descent, font1.m_head.unitsPerEm};
}
