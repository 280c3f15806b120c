/*
 * Collects a font's vertical forms and derives the list to show for each code kind. BuildVertTable
 * asks the document once for every candidate character, and BuildVertShownList then filters and
 * sorts a copy, so changing the code kind needs no new scan. VertEntryCode gives the matching code
 * of an entry. A code of 0 means none throughout, and 0xFFFF is the document's answer for no
 * glyph.
 */
#include "chartable/VertFormsTable.h"

#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"

#include <algorithm>

namespace {

void AppendRange(std::vector<tagTATEGAKISENYO>& table, const CKivrelDoc& doc, uint32_t first, uint32_t last)
{
    for (uint32_t u = first; u <= last; ++u) {
        const uint16_t glyph = doc.GetGlyphIndex(u, 0, CodeKind::Unicode, 0);
        if (glyph == 0xFFFF)
            continue;
        // Two characters can lead to the same vertical glyph, so the table may hold a glyph more
        // than once.
        const uint16_t vertical = doc.GetVertGlyph(glyph);
        if (vertical == 0xFFFF)
            continue;
        table.push_back({u, vertical, uint16_t(ConvertCodeToSJIS(u, CodeKind::Unicode, doc.m_FontKind)),
                         uint16_t(ConvertCodeToJIS(u, CodeKind::Unicode, doc.m_FontKind))});
    }
}

void KeepByField(std::vector<tagTATEGAKISENYO>& shown, uint16_t tagTATEGAKISENYO::*field)
{
    // Entries without the code go before sorting, or their zeros would all come first.
    std::erase_if(shown, [field](const tagTATEGAKISENYO& e) { return e.*field == 0; });
    std::sort(shown.begin(), shown.end(),
              [field](const tagTATEGAKISENYO& a, const tagTATEGAKISENYO& b) { return a.*field < b.*field; });
}

// Of two entries of the same glyph, whether the earlier one goes.
bool DropsEarlier(const tagTATEGAKISENYO& earlier, const tagTATEGAKISENYO& later, const CKivrelDoc& doc)
{
    if (later.unicode == 0)
        return false;
    if (earlier.unicode == 0)
        return true;
    // Both entries have a code here. The later one wins only if it is the glyph's own code and the
    // earlier is not; otherwise the first in table order stays.
    const uint32_t own = doc.GlyphToUnicode(later.glyph);
    return later.unicode == own && earlier.unicode != own;
}

// In CID order: a subset's glyph numbers need not follow its CIDs.
void KeepEachGlyphOnce(std::vector<tagTATEGAKISENYO>& shown, const CKivrelDoc& doc)
{
    // Sorting brings entries of one glyph together, which the comparison with kept.back() relies
    // on. It must be stable so that table order, by ascending code, still decides which entry
    // counts as earlier.
    std::stable_sort(shown.begin(), shown.end(), [&doc](const tagTATEGAKISENYO& a, const tagTATEGAKISENYO& b) {
        return doc.CidOfGlyph(a.glyph) < doc.CidOfGlyph(b.glyph);
    });
    std::vector<tagTATEGAKISENYO> kept;
    kept.reserve(shown.size());
    for (const tagTATEGAKISENYO& entry : shown) {
        if (kept.empty() || kept.back().glyph != entry.glyph) {
            kept.push_back(entry);
            continue;
        }
        if (DropsEarlier(kept.back(), entry, doc))
            kept.back() = entry;
    }
    shown = std::move(kept);
}

} // namespace

std::vector<tagTATEGAKISENYO> BuildVertTable(const CKivrelDoc& doc)
{
    std::vector<tagTATEGAKISENYO> table;
    AppendRange(table, doc, 0x00A0, 0x33FF);
    AppendRange(table, doc, 0xFF00, 0xFFFE);
    std::vector<uint16_t> unencoded;
    doc.GetUnencodedVertGlyphs(unencoded);
    // These carry no codes, so they appear only in the CID list and in the unfiltered default
    // list.
    for (uint16_t glyph : unencoded)
        table.push_back({0, glyph, 0, 0});
    return table;
}

std::vector<tagTATEGAKISENYO> BuildVertShownList(const std::vector<tagTATEGAKISENYO>& table, int codeKind,
                                                 const CKivrelDoc& doc)
{
    // A copy, since the full table is needed again for other code kinds.
    std::vector<tagTATEGAKISENYO> shown = table;
    switch (codeKind) {
    case CodeKind::ShiftJis:
        KeepByField(shown, &tagTATEGAKISENYO::sjis);
        break;
    case CodeKind::Jis:
        KeepByField(shown, &tagTATEGAKISENYO::jis);
        break;
    case CodeKind::Unicode:
        std::erase_if(shown, [](const tagTATEGAKISENYO& e) { return e.unicode == 0; });
        break;
    case CodeKind::Cid:
        KeepEachGlyphOnce(shown, doc);
        break;
    // Any other kind shows the whole table in its original order.
    default:
        break;
    }
    return shown;
}

uint32_t VertEntryCode(const tagTATEGAKISENYO& entry, int codeKind, const CKivrelDoc& doc)
{
    switch (codeKind) {
    case CodeKind::ShiftJis:
        return entry.sjis;
    case CodeKind::Jis:
        return entry.jis;
    case CodeKind::Cid:
        return doc.CidOfGlyph(entry.glyph);
    // Also serves Unicode; a form without a code gives 0.
    default:
        return entry.unicode;
    }
}
