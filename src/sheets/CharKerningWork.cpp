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
        m_allChangedHorizontal = FirstGlyphsChanged(m_allHorizontal, m_loadedHorizontal);
        m_allChangedVertical = FirstGlyphsChanged(m_allVertical, m_loadedVertical);
        m_horizontal = KeepFirstGlyph(m_allHorizontal, m_keyHorizontal);
        m_vertical = KeepFirstGlyph(m_allVertical, m_keyVertical);
    } else {
        m_horizontal = MergeFirstGlyph(m_allHorizontal, m_keyHorizontal, m_horizontal);
        m_vertical = MergeFirstGlyph(m_allVertical, m_keyVertical, m_vertical);
        m_allHorizontal.clear();
        m_allVertical.clear();
        m_allChangedHorizontal.clear();
        m_allChangedVertical.clear();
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

bool CCharKerningWork::ShowsOtherFirsts(bool vertical, const KernPairList& shown) const
{
    const uint16_t key = KeyGlyph(vertical);
    return !shown.empty() && (shown.front().first != key || shown.back().first != key);
}

std::vector<uint16_t> CCharKerningWork::ChangedFirsts(bool vertical, const KernPairList& shown) const
{
    if (!m_filter)
        return FirstGlyphsChanged(shown, Loaded(vertical));
    const uint16_t key = KeyGlyph(vertical);
    std::vector<uint16_t> changed = vertical ? m_allChangedVertical : m_allChangedHorizontal;
    std::erase(changed, key);
    if (!SameRun(FirstGlyphRun(shown, key), FirstGlyphRun(Loaded(vertical), key)))
        changed.insert(std::lower_bound(changed.begin(), changed.end(), key), key);
    return changed;
}

std::span<const KernFlatData> CCharKerningWork::WorkRun(bool vertical, const KernPairList& shown, uint16_t first) const
{
    if (!m_filter || first == KeyGlyph(vertical))
        return FirstGlyphRun(shown, first);
    return FirstGlyphRun(vertical ? m_allVertical : m_allHorizontal, first);
}

void CCharKerningWork::PutChanges(bool vertical, const KernPairList& shown, std::vector<GPOS_PairEntry>& store) const
{
    if (m_filter && ShowsOtherFirsts(vertical, shown)) {
        const KernPairList all = MergeFirstGlyph(vertical ? m_allVertical : m_allHorizontal, KeyGlyph(vertical), shown);
        for (uint16_t first : FirstGlyphsChanged(all, Loaded(vertical)))
            StoreFirstGlyphRun(FirstGlyphRun(all, first), first, store);
        return;
    }
    for (uint16_t first : ChangedFirsts(vertical, shown))
        StoreFirstGlyphRun(WorkRun(vertical, shown, first), first, store);
}

bool CCharKerningWork::FitsInFont(const CKivrelDoc& document, GposStoreSnapshot stores, bool vertical,
                                  const KernPairList& shown) const
{
    PutChanges(vertical, shown, vertical ? stores.vkrn : stores.kern);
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
    const size_t limit = m_filter ? 2 : 5;
    if (glyphs.size() > limit)
        glyphs.resize(limit);
    return glyphs;
}
