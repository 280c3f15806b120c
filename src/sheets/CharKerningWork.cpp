/*
 * Holds the kerning pairs being edited, horizontal and vertical, next to the rows as they were
 * loaded, and works out from the two what has to be written. PutChanges does this for each first
 * glyph whose list differs, and the capacity check, the snapshot and the final write all go
 * through it. Load must come first, since it sets the baseline and the key glyphs the filter uses.
 * The helpers at the top read and check typed values.
 */
#include "sheets/CharKerningWork.h"

#include "model/KerningCapacity.h"
#include "model/KivrelDoc.h"

#include <utility>

bool IsKerningValueInRange(long long value)
{
    return value >= kMinKerningValue && value <= kMaxKerningValue;
}

// Reads leading blanks, one sign and digits, and stops at the first other character: " -50x" gives
// -50, while an empty text or a lone "-" gives 0.
long long ReadDecimalValue(const QString& text)
{
    qsizetype pos = 0;
    while (pos < text.size() && (text[pos] == u' ' || text[pos] == u'\t'))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == u'-' || text[pos] == u'+'))
        negative = text[pos++] == u'-';
    long long value = 0;
    for (; pos < text.size() && text[pos] >= u'0' && text[pos] <= u'9'; ++pos)
        if (value < (1LL << 40))
            value = value * 10 + (text[pos].unicode() - u'0');
    return negative ? -value : value;
}

QString KerningSystemsLine(const CKivrelDoc& document, bool vertical, uint16_t first, uint16_t second)
{
    return QStringLiteral("\n\nこのペアのカーニングを使う用字系・言語：%1")
        .arg(KerningPairSystemsText(document, vertical, first, second));
}

uint16_t VerticalKeyGlyph(const CKivrelDoc& document, uint16_t glyph)
{
    const uint16_t vertical = document.GetVrt2Glyph(glyph);
    // 0xFFFF means the glyph has no vertical form, and the glyph then stands for itself.
    return vertical == 0xFFFF ? glyph : vertical;
}

void CCharKerningWork::Load(const CKivrelDoc& document, uint16_t editedGlyph, bool filter)
{
    m_horizontal = CKernPairRows(document.m_kern);
    m_vertical = CKernPairRows(document.m_vkrn);
    // The baseline is copied before the filter is set, so it keeps showing all pairs.
    m_loadedHorizontal = m_horizontal;
    m_loadedVertical = m_vertical;
    m_keyHorizontal = editedGlyph;
    m_keyVertical = VerticalKeyGlyph(document, editedGlyph);
    SetFilter(filter);
}

void CCharKerningWork::SetFilter(bool on)
{
    // Both orientations are filtered together, each by its own key glyph, so switching between
    // them needs no new filtering.
    m_horizontal.ShowOnly(on ? std::optional<uint16_t>(m_keyHorizontal) : std::nullopt);
    m_vertical.ShowOnly(on ? std::optional<uint16_t>(m_keyVertical) : std::nullopt);
    m_filter = on;
}

void CCharKerningWork::PutChanges(bool vertical, const CKernPairRows& rows, std::vector<GPOS_PairEntry>& store) const
{
    for (uint16_t first : FirstGlyphsChanged(rows, Loaded(vertical)))
        StoreFirstGlyphList(PairsOfFirst(rows, first), first, store);
}

bool CCharKerningWork::FitsInFont(const CKivrelDoc& document, GposStoreSnapshot stores, bool vertical,
                                  const CKernPairRows& rows) const
{
    // The shown orientation is tested with the candidate rows, the other with its working rows,
    // because both would be saved together.
    PutChanges(vertical, rows, vertical ? stores.vkrn : stores.kern);
    PutChanges(!vertical, Pairs(!vertical), vertical ? stores.kern : stores.vkrn);
    return document.GposStoresFit(std::move(stores));
}

void CCharKerningWork::PutInto(GposStoreSnapshot& stores) const
{
    PutChanges(false, m_horizontal, stores.kern);
    PutChanges(true, m_vertical, stores.vkrn);
}

std::optional<KernFlatData> CCharKerningWork::FirstChange(bool vertical) const
{
    const std::vector<uint16_t> changed = FirstGlyphsChanged(Pairs(vertical), Loaded(vertical));
    if (changed.empty())
        return std::nullopt;
    const uint16_t first = changed.front();
    const GposPairList& now = PairsOfFirst(Pairs(vertical), first);
    const GposPairList& loaded = PairsOfFirst(Loaded(vertical), first);
    auto a = loaded.begin();
    auto b = now.begin();
    // Walks both lists in step, relying on ascending second glyphs. With 5 and 9 loaded and 5 and
    // 12 now, 5 matches, then 9 is smaller than 12 and is reported with value 0, as removed.
    while (a != loaded.end() || b != now.end()) {
        if (b == now.end() || (a != loaded.end() && a->second < b->second))
            return KernFlatData{first, a->second, 0};
        if (a == loaded.end() || b->second < a->second || a->value != b->value)
            return KernFlatData{first, b->second, b->value};
        ++a;
        ++b;
    }
    return std::nullopt;
}

void CCharKerningWork::ApplyTo(CKivrelDoc& document) const
{
    PutChanges(false, m_horizontal, document.m_kern);
    PutChanges(true, m_vertical, document.m_vkrn);
}

std::vector<uint16_t> CCharKerningWork::ParseText(const CKivrelDoc& document, bool vertical,
                                                  const QString& text) const
{
    std::vector<uint16_t> glyphs;
    if (m_filter)
        glyphs.push_back(KeyGlyph(vertical));
    document.ParseGlyphText(vertical, text, glyphs);
    // Under the filter the key glyph and one more make a single pair; otherwise five glyphs make
    // four pairs, one for each value box.
    const size_t limit = m_filter ? 2 : 5;
    if (glyphs.size() > limit)
        glyphs.resize(limit);
    return glyphs;
}
