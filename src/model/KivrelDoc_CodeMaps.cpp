// The reverse maps from glyph id to character code, built once per loaded font.

#include "model/KivrelDoc.h"

#include "formats/CmapLookup.h"
#include "platform/CodeConversion.h"
#include "platform/Encodings.h"

#include <QStringList>

#include <algorithm>

namespace {

// Glyphs a message names one by one; the rest are counted.
constexpr size_t kListedGlyphLabels = 10;

// Calls visitRun(code, glyph, count) for every run of `count` consecutive
// codes on consecutive glyphs of the subtable that names the glyphs (format
// 12, else 4, else 2), codes as Unicode, glyphs below the glyph count. A
// format-12 group is one run; the other formats give runs of one. False when
// the font has none of the three.
template <typename VisitRun>
bool ForEachGlyphRun(const CKivrelDoc& doc, VisitRun visitRun)
{
    const CmapTable& cmap = doc.m_cmap;
    const uint32_t numGlyphs = doc.m_FontFacts.numGlyphs;
    const int fontKind = doc.m_FontKind;
    auto offer = [&](uint32_t code, uint16_t glyph, bool shiftJis) {
        if (glyph == kNoGlyph || glyph >= numGlyphs)
            return;
        const uint32_t unicode = shiftJis ? ConvertCodeToUnicode(code, CodeKind::ShiftJis, fontKind) : code;
        if (unicode != 0 || code == 0)
            visitRun(unicode, glyph, 1);
    };
    if (cmap.slot12.present) {
        // Unicode already, on glyphs the walk keeps below the count.
        ForEachFormat12Run(cmap.format12, numGlyphs, visitRun);
    } else if (cmap.slot4.present) {
        const bool shiftJis = cmap.SlotIs(cmap.slot4, 3, 2);
        ForEachFormat4Mapping(cmap.format4, [&](uint32_t c, uint16_t g) { offer(c, g, shiftJis); });
    } else if (cmap.slot2.present) {
        const bool shiftJis = cmap.SlotIs(cmap.slot2, 3, 2) || cmap.SlotIs(cmap.slot2, 1, 1);
        ForEachFormat2Mapping(cmap.format2, [&](uint32_t c, uint16_t g) { offer(c, g, shiftJis); });
    } else {
        return false;
    }
    return true;
}

// ForEachGlyphRun's mappings one by one: visit(code, glyph).
template <typename Visit>
bool ForEachGlyphMapping(const CKivrelDoc& doc, Visit visit)
{
    return ForEachGlyphRun(doc, [&visit](uint32_t code, uint16_t glyph, uint32_t count) {
        for (uint32_t i = 0; i < count; ++i)
            visit(code + i, static_cast<uint16_t>(glyph + i));
    });
}

bool HasShiftJis(uint32_t code, int fontKind)
{
    return (ConvertCodeToSJIS(code, CodeKind::Unicode, fontKind) & 0xFFFF) != 0;
}

// The first code of a glyph stays, except that a code with a Shift-JIS form
// displaces one without, and the space always wins.
bool DisplacesHeldCode(uint32_t held, uint32_t code, int fontKind)
{
    return code == 0x20 || (!HasShiftJis(held, fontKind) && HasShiftJis(code, fontKind));
}

// Most glyphs have one code: the empty slot is filled without the Shift-JIS
// tests.
inline void OfferCode(uint32_t& slot, uint32_t code, int fontKind)
{
    if (slot == 0 || DisplacesHeldCode(slot, code, fontKind))
        slot = code;
}

// The rotated form of each glyph that has one, asked for every mapping of the
// font: a bit per glyph answers most glyphs, which have none, from a few
// kilobytes, and the few hundred that have one are searched for.
class RotatedForms {
public:
    RotatedForms(std::vector<CLMT_vert> pairs, uint32_t numGlyphs)
        : m_pairs(std::move(pairs)), m_has((size_t(numGlyphs) + 63) / 64)
    {
        for (const CLMT_vert& pair : m_pairs)
            m_has[pair.horizontal >> 6] |= uint64_t{1} << (pair.horizontal & 63);
    }

    // A bit per glyph below the glyph count, set for the glyphs that have one.
    const uint64_t* Bits() const { return m_has.data(); }
    // `glyph` has one.
    uint16_t Of(uint16_t glyph) const
    {
        return std::lower_bound(m_pairs.begin(), m_pairs.end(), glyph,
                                [](const CLMT_vert& pair, uint16_t key) { return pair.horizontal < key; })
            ->vertical;
    }

private:
    std::vector<CLMT_vert> m_pairs; // ascending by horizontal glyph, one each
    std::vector<uint64_t> m_has;
};

struct InheritedCode {
    uint16_t rotated;
    uint32_t code;
};

// A rotated glyph without a code of its own takes the one its horizontal
// forms' codes give it, chosen among them as among a glyph's own codes.
void InheritRotatedCodes(std::vector<InheritedCode>& inherited, std::vector<uint32_t>& map, int fontKind)
{
    std::stable_sort(inherited.begin(), inherited.end(),
                     [](const InheritedCode& a, const InheritedCode& b) { return a.rotated < b.rotated; });
    for (size_t first = 0; first < inherited.size();) {
        const uint16_t rotated = inherited[first].rotated;
        uint32_t slot = 0;
        size_t end = first;
        for (; end < inherited.size() && inherited[end].rotated == rotated; ++end)
            OfferCode(slot, inherited[end].code, fontKind);
        if (map[rotated] == 0)
            map[rotated] = slot;
        first = end;
    }
}

// The first pass over the mappings: each glyph's code, and the codes its
// rotated form may inherit, in the order visited. Every code of the font
// passes through TakeRun: its loop works on copies in registers, which the
// stores into the map cannot be taken to change.
class GlyphCodeFill {
public:
    GlyphCodeFill(std::vector<uint32_t>& map, const RotatedForms& rotatedForms, int fontKind)
        : m_codeOf(map.data()), m_rotatedForms(rotatedForms), m_fontKind(fontKind)
    {
    }

    void TakeRun(uint32_t code, uint16_t glyph, uint32_t count)
    {
        uint32_t* const codeOf = m_codeOf;
        const uint64_t* const hasRotated = m_rotatedForms.Bits();
        const int fontKind = m_fontKind;
        for (uint32_t i = 0; i < count; ++i, ++code) {
            const uint16_t g = static_cast<uint16_t>(glyph + i);
            OfferCode(codeOf[g], code, fontKind);
            if ((hasRotated[g >> 6] >> (g & 63) & 1) != 0)
                inherited.push_back({m_rotatedForms.Of(g), code});
        }
    }

    // A few hundred, against a slot per glyph.
    std::vector<InheritedCode> inherited;

private:
    uint32_t* m_codeOf;
    const RotatedForms& m_rotatedForms;
    int m_fontKind;
};

} // namespace

int CompareCidUnicodeByGlyph(const CID_UNICODE& a, const CID_UNICODE& b)
{
    return static_cast<int>(a.glyph) - static_cast<int>(b.glyph);
}

void CKivrelDoc::BuildGlyphUnicodeMap()
{
    BuildGlyphUnicodeMapDeferringVariations();
    BuildPendingGlyphVariations();
}

void CKivrelDoc::BuildGlyphUnicodeMapDeferringVariations()
{
    m_aGlyphVariation.clear();
    // The map is made when a glyph's code is first asked for: the first
    // glyph an open shows is found through the cmap and does not need it.
    m_pGlyphToUnicode.BuildOnFirstUse([this](std::vector<uint32_t>& map) { FillGlyphUnicodeMap(map); });
    // An index still to be made may hold variations: it is made, and the
    // records with it, only when a glyph's selector is first asked for.
    m_bGlyphVariationsPending = m_UnicodeIVS.Pending() || !m_UnicodeIVS.empty();
}

void CKivrelDoc::FillGlyphUnicodeMap(std::vector<uint32_t>& result) const
{
    result.clear();
    const uint32_t numGlyphs = m_FontFacts.numGlyphs;
    std::vector<uint32_t> map(numGlyphs, 0);
    const RotatedForms rotatedForms(MakeVrt2Pairs(), numGlyphs);
    GlyphCodeFill fill(map, rotatedForms, m_FontKind);
    const bool mapped = ForEachGlyphRun(
        *this, [&fill](uint32_t code, uint16_t glyph, uint32_t count) { fill.TakeRun(code, glyph, count); });
    if (!mapped)
        return;
    // A glyph's own code displaces one inherited from its horizontal form.
    InheritRotatedCodes(fill.inherited, map, m_FontKind);
    result = std::move(map);
}

void CKivrelDoc::BuildPendingGlyphVariations() const
{
    if (!m_bGlyphVariationsPending)
        return;
    m_bGlyphVariationsPending = false;
    // Without a code map there is no code for the variations to stand beside.
    if (m_UnicodeIVS.empty() || m_pGlyphToUnicode.empty())
        return;
    const uint32_t numGlyphs = m_FontFacts.numGlyphs;
    m_aGlyphVariation.reserve(numGlyphs);
    for (const uint32_t code : m_pGlyphToUnicode)
        m_aGlyphVariation.push_back({code, 0});
    for (const CUnicodeIVS& entry : m_UnicodeIVS) {
        for (const CIVSVariationSelectorInfo& variant : entry.selectors) {
            if (variant.glyph < numGlyphs)
                m_aGlyphVariation[variant.glyph] = {entry.base, variant.selector};
        }
    }
}

void CKivrelDoc::BuildGlyphCodeList()
{
    ForEachGlyphMapping(*this, [this](uint32_t code, uint16_t glyph) { m_aGlyphCode.push_back({glyph, code}); });
    std::sort(m_aGlyphCode.begin(), m_aGlyphCode.end(),
              [](const CID_UNICODE& a, const CID_UNICODE& b) { return CompareCidUnicodeByGlyph(a, b) < 0; });
}

uint32_t CKivrelDoc::GlyphToUnicode(uint32_t glyph) const
{
    return glyph < m_pGlyphToUnicode.size() ? m_pGlyphToUnicode[glyph] : 0;
}

namespace {

// Whether a character leaves no mark where a message shows it: a space of
// any width, a line or paragraph separator, a control or format character
// (zero-width space, joiners, marks of direction), or a filler drawn empty.
bool LeavesNoMarkInMessage(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Control:
    case QChar::Other_Format:
        return true;
    default:
        break;
    }
    return QChar::isSpace(c) || c == 0x115F || c == 0x1160 || c == 0x3164 || c == 0xFFA0 || c == 0x2800;
}

bool ShowsInMessage(const QString& text)
{
    const QList<uint> codes = text.toUcs4();
    return std::any_of(codes.begin(), codes.end(), [](uint c) { return !LeavesNoMarkInMessage(char32_t(c)); });
}

} // namespace

QString CKivrelDoc::GlyphLabel(uint16_t glyph) const
{
    const uint32_t code = GlyphToUnicode(glyph);
    const uint16_t cid = CidOfGlyph(glyph);
    if (code == 0)
        return QStringLiteral("CID=%1").arg(cid);
    const QString character = QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
    if (!ShowsInMessage(character))
        return QStringLiteral("CID=%1(U+%2)").arg(cid).arg(QString::number(code, 16).toUpper().rightJustified(4, u'0'));
    return QStringLiteral("CID=%1(%2)").arg(cid).arg(character);
}

QString CKivrelDoc::GlyphMessageText(uint16_t glyph) const
{
    QString text;
    GetGlyphUnicodeString(glyph, text);
    return ShowsInMessage(text) ? text : GlyphLabel(glyph);
}

QString CKivrelDoc::GlyphList(const std::vector<uint16_t>& glyphs) const
{
    QStringList labels;
    for (size_t i = 0; i < glyphs.size() && i < kListedGlyphLabels; ++i)
        labels << GlyphLabel(glyphs[i]);
    QString text = labels.join(QStringLiteral("、"));
    if (glyphs.size() > kListedGlyphLabels)
        text += QStringLiteral(" ほか%1文字").arg(glyphs.size() - kListedGlyphLabels);
    return text;
}

void CKivrelDoc::GetGlyphUnicodeAndSelector(uint32_t glyph, uint32_t& code, uint32_t& selector) const
{
    BuildPendingGlyphVariations();
    if (m_aGlyphVariation.empty()) {
        code = GlyphToUnicode(glyph);
        selector = 0;
        return;
    }
    const IVSUnicodeVariationSelector record =
        glyph < m_aGlyphVariation.size() ? m_aGlyphVariation[glyph] : IVSUnicodeVariationSelector();
    code = record.code;
    selector = record.selector;
}

void CKivrelDoc::GetGlyphUnicodeString(uint32_t glyph, QString& text) const
{
    text = CodePointsToUtf16(GlyphToUnicode(glyph), 0);
}

int CKivrelDoc::GetGlyphCodes(uint16_t glyph, std::vector<uint32_t>& codes) const
{
    auto it = std::lower_bound(m_aGlyphCode.begin(), m_aGlyphCode.end(), glyph,
                               [](const CID_UNICODE& record, uint16_t key) { return record.glyph < key; });
    for (; it != m_aGlyphCode.end() && it->glyph == glyph; ++it)
        codes.push_back(it->code);
    return static_cast<int>(codes.size());
}
