#include "sheets/CharKerningWork.h"

#include "model/KerningCapacity.h"
#include "model/KivrelDoc.h"

#include <utility>

bool IsKerningValueInRange(long long value)
{
    return value >= kMinKerningValue && value <= kMaxKerningValue;
}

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
    return vertical == 0xFFFF ? glyph : vertical;
}

void CCharKerningWork::Load(const CKivrelDoc& document, uint16_t editedGlyph, bool filter)
{
    m_horizontal = FlattenPairStore(document.m_kern);
    m_vertical = FlattenPairStore(document.m_vkrn);
    m_loadedHorizontal = m_horizontal;
    m_loadedVertical = m_vertical;
    m_allHorizontal.clear();
    m_allVertical.clear();
    m_keyHorizontal = editedGlyph;
    m_keyVertical = VerticalKeyGlyph(document, editedGlyph);
    m_filter = false;
    SetFilter(filter);
}

void CCharKerningWork::SetFilter(bool on)
{
    if (on == m_filter)
        return;
    if (on) {
        m_allHorizontal = std::move(m_horizontal);
        m_allVertical = std::move(m_vertical);
        m_horizontal = KeepFirstGlyph(m_allHorizontal, m_keyHorizontal);
        m_vertical = KeepFirstGlyph(m_allVertical, m_keyVertical);
    } else {
        m_horizontal = MergeFirstGlyph(m_allHorizontal, m_keyHorizontal, m_horizontal);
        m_vertical = MergeFirstGlyph(m_allVertical, m_keyVertical, m_vertical);
        m_allHorizontal.clear();
        m_allVertical.clear();
    }
    m_filter = on;
}

KernPairList CCharKerningWork::Collection(bool vertical) const
{
    if (!m_filter)
        return Pairs(vertical);
    return vertical ? MergeFirstGlyph(m_allVertical, m_keyVertical, m_vertical)
                    : MergeFirstGlyph(m_allHorizontal, m_keyHorizontal, m_horizontal);
}

namespace {

// The pairs into the store, unless they are the pairs loaded from it.
void StoreChangedPairs(const KernPairList& pairs, const KernPairList& loaded, std::vector<GPOS_PairEntry>& store)
{
    if (pairs != loaded)
        StorePairList(pairs, store);
}

} // namespace

bool CCharKerningWork::FitsInFont(const CKivrelDoc& document, GposStoreSnapshot stores, bool vertical,
                                  const KernPairList& shown) const
{
    const KernPairList& all = vertical ? m_allVertical : m_allHorizontal;
    StoreChangedPairs(m_filter ? MergeFirstGlyph(all, KeyGlyph(vertical), shown) : shown, Loaded(vertical),
                      vertical ? stores.vkrn : stores.kern);
    StoreChangedPairs(Collection(!vertical), Loaded(!vertical), vertical ? stores.kern : stores.vkrn);
    return document.GposStoresFit(std::move(stores));
}

void CCharKerningWork::PutInto(GposStoreSnapshot& stores) const
{
    StoreChangedPairs(Collection(false), m_loadedHorizontal, stores.kern);
    StoreChangedPairs(Collection(true), m_loadedVertical, stores.vkrn);
}

std::optional<KernFlatData> CCharKerningWork::FirstChange(bool vertical) const
{
    const KernPairList now = Collection(vertical);
    const KernPairList& loaded = Loaded(vertical);
    const auto less = [](const KernFlatData& a, const KernFlatData& b) { return CompareKernFlatData(a, b) < 0; };
    auto a = loaded.begin();
    auto b = now.begin();
    while (a != loaded.end() || b != now.end()) {
        if (b == now.end() || (a != loaded.end() && less(*a, *b)))
            return KernFlatData{a->first, a->second, 0};
        if (a == loaded.end() || less(*b, *a) || a->value != b->value)
            return *b;
        ++a;
        ++b;
    }
    return std::nullopt;
}

void CCharKerningWork::ApplyTo(CKivrelDoc& document) const
{
    StoreChangedPairs(Collection(false), m_loadedHorizontal, document.m_kern);
    StoreChangedPairs(Collection(true), m_loadedVertical, document.m_vkrn);
}

std::vector<uint16_t> CCharKerningWork::ParseText(const CKivrelDoc& document, bool vertical,
                                                  const QString& text) const
{
    std::vector<uint16_t> glyphs;
    if (m_filter)
        glyphs.push_back(KeyGlyph(vertical));
    document.ParseGlyphText(vertical, text, glyphs);
    const size_t limit = m_filter ? 2 : 5;
    if (glyphs.size() > limit)
        glyphs.resize(limit);
    return glyphs;
}
