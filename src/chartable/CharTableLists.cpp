// The lists behind the character table's per-cell modes and list mode:
// created characters, vertical forms, text-file lines and list rows.

#include "chartable/CharTableLayout.h"

#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"
#include "platform/SortedArrays.h"

#include <algorithm>

// ---- Created characters ----

std::vector<uint16_t> CCharTableLayout::MarkedOrOpenGlyphs() const
{
    std::vector<uint16_t> glyphs;
    if (!m_pDoc)
        return glyphs;
    for (size_t g = 0; g < m_pDoc->m_CharData.size(); ++g)
        if (m_pDoc->m_CharData[g].m_bModified)
            glyphs.push_back(uint16_t(g));
    std::vector<uint32_t> open;
    m_pDoc->GetOpenGlyphCodes(open, CodeKind::Cid);
    for (uint32_t glyph : open)
        glyphs.push_back(uint16_t(glyph));
    // Sorted and without duplicates, since GlyphCounts searches the result by bisection and a
    // glyph can be both modified and open.
    std::sort(glyphs.begin(), glyphs.end());
    glyphs.erase(std::unique(glyphs.begin(), glyphs.end()), glyphs.end());
    return glyphs;
}

// Decides whether a glyph is "created". A marked glyph counts even if it has no outline; the font
// file is asked last, and only for glyphs not in the marked list, which must be sorted.
bool CCharTableLayout::GlyphCounts(uint16_t glyph, const std::vector<uint16_t>& marked, FontFileView& file) const
{
    if (glyph == 0xFFFF || int(glyph) >= GlyphCount())
        return false;
    if (std::binary_search(marked.begin(), marked.end(), glyph))
        return true;
    return m_pDoc->GlyphHasOutline(glyph, file);
}

// Fills two parallel arrays: the glyph at index i belongs to the code at index i. Each change to
// one must be made to the other.
void CCharTableLayout::BuildCreatedList()
{
    m_createdCodes.clear();
    m_createdGlyphs.clear();
    if (!m_pDoc)
        return;
    const std::vector<uint16_t> marked = MarkedOrOpenGlyphs();
    // One view is passed through the whole scan instead of a new one for each glyph.
    FontFileView file;
    auto append = [this](uint32_t code, uint16_t glyph) {
        m_createdCodes.push_back(code);
        m_createdGlyphs.push_back(glyph);
    };
    if (m_bDispVert) {
        for (const tagTATEGAKISENYO& entry : m_vertShown) {
            // Code 0 stands for a form without a code in this kind, and such a form is left out.
            const uint32_t code = VertEntryCode(entry, m_nCodeKind, *m_pDoc);
            if (code != 0 && GlyphCounts(entry.glyph, marked, file))
                append(code, entry.glyph);
        }
    } else if (m_nCodeKind == CodeKind::Cid) {
        // The walk goes by glyph, so the CIDs need not come out ascending; the sort at the end
        // puts them right. An int counter can pass 65535, where a uint16_t would wrap to 0.
        for (int glyph = 0; glyph < GlyphCount(); ++glyph)
            if (GlyphCounts(uint16_t(glyph), marked, file))
                append(m_pDoc->CidOfGlyph(uint16_t(glyph)), uint16_t(glyph));
    } else {
        for (uint32_t code = 32; code <= 0xFFFF; ++code) {
            const uint16_t glyph = m_pDoc->GetGlyphIndex(code, 0, m_nCodeKind, 0);
            if (GlyphCounts(glyph, marked, file))
                append(code, glyph);
        }
        if (m_nCodeKind == CodeKind::Unicode)
            for (const sfnt_cmap_Format12_Group& group : m_pDoc->m_cmap.format12.groups) {
                // The loop above has already asked for the codes up to 0xFFFF.
                if (group.startCharCode <= 0xFFFF)
                    continue;
                // 0x10FFFF is the last Unicode code point. The limit also ends the loop for a
                // group whose end is 0xFFFFFFFF, which the counter could never exceed.
                for (uint32_t code = group.startCharCode; code <= group.endCharCode && code <= 0x10FFFF; ++code) {
                    const uint16_t glyph = m_pDoc->GetGlyphIndex(code, 0, CodeKind::Unicode, 0);
                    if (GlyphCounts(glyph, marked, file))
                        append(code, glyph);
                }
            }
    }
    // Codes from the supplementary groups may come after larger ones; the
    // list is searched by bisection, so keep it ascending.
    if (!std::is_sorted(m_createdCodes.begin(), m_createdCodes.end())) {
        // Sorts positions rather than codes, so that both arrays can be rearranged alike: codes 5,
        // 3, 4 give the order 1, 2, 0, and the glyphs are copied in that order too.
        std::vector<size_t> order(m_createdCodes.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(),
                         [this](size_t a, size_t b) { return m_createdCodes[a] < m_createdCodes[b]; });
        std::vector<uint32_t> codes;
        std::vector<uint16_t> glyphs;
        for (size_t i : order) {
            codes.push_back(m_createdCodes[i]);
            glyphs.push_back(m_createdGlyphs[i]);
        }
        m_createdCodes = std::move(codes);
        m_createdGlyphs = std::move(glyphs);
    }
}

// Returns true only if the table has gained an entry. The code may come in another kind than the
// table's and is converted before the search.
bool CCharTableLayout::AddCreatedChar(int codeKind, uint32_t code, bool vertical)
{
    if (!m_pDoc || !m_bDispOnlyCreatedChar || (m_bDrawTextFileChar && !m_bListMode))
        return false;
    const uint16_t glyph =
        codeKind == CodeKind::Cid ? m_pDoc->GlyphOfCid(code) : m_pDoc->GetGlyphIndex(code, 0, codeKind, vertical);
    if (m_bDispVert) {
        // The vertical table takes only glyphs from m_vertTable, and outside CID only when the
        // caller's code stands for the vertical form.
        if (m_nCodeKind != CodeKind::Cid && !vertical)
            return false;
        const bool isVerticalForm = std::any_of(m_vertTable.begin(), m_vertTable.end(),
                                                [glyph](const tagTATEGAKISENYO& e) { return e.glyph == glyph; });
        if (!isVerticalForm)
            return false;
    } else if (vertical && m_nCodeKind != CodeKind::Cid) {
        // A horizontal code table has no place for a vertical form, as its code already means the
        // horizontal glyph. A CID names one glyph, so a CID table takes both.
        return false;
    }
    uint32_t tableCode = code;
    int fromKind = codeKind;
    if (codeKind != m_nCodeKind) {
        if (codeKind == CodeKind::Cid) {
            // A CID is turned into Unicode by way of its glyph first, and the conversions below
            // start from there. A glyph without a plain code is looked up again together with its
            // selector, of which only the base code is used.
            tableCode = m_pDoc->GlyphToUnicode(glyph);
            if (tableCode == 0) {
                uint32_t selector = 0;
                m_pDoc->GetGlyphUnicodeAndSelector(glyph, tableCode, selector);
            }
            fromKind = CodeKind::Unicode;
        }
        if (m_nCodeKind == CodeKind::ShiftJis)
            tableCode = ConvertCodeToSJIS(tableCode, fromKind, FontKind());
        else if (m_nCodeKind == CodeKind::Jis)
            tableCode = ConvertCodeToJIS(tableCode, fromKind, FontKind());
        else if (m_nCodeKind == CodeKind::Unicode)
            tableCode = ConvertCodeToUnicode(tableCode, fromKind, FontKind());
        else
            tableCode = m_pDoc->CidOfGlyph(glyph);
    }
    // 0 means that no code was found, except in a CID table, where CID 0 is a valid entry.
    if (tableCode == 0 && m_nCodeKind != CodeKind::Cid)
        return false;
    const auto at = std::lower_bound(m_createdCodes.begin(), m_createdCodes.end(), tableCode);
    if (at != m_createdCodes.end() && *at == tableCode)
        return false;
    // Taken before the insert, which invalidates the iterator. Adding 68 to the codes 65, 70 gives
    // index 1, and the glyph goes in at the same index.
    const auto index = at - m_createdCodes.begin();
    m_createdCodes.insert(at, tableCode);
    m_createdGlyphs.insert(m_createdGlyphs.begin() + index, glyph);
    return true;
}

bool CCharTableLayout::RemoveCreatedChar(uint16_t glyph)
{
    if (!m_bDispOnlyCreatedChar || (m_bDrawTextFileChar && !m_bListMode))
        return false;
    bool removed = false;
    // Runs backwards so that an erase shifts only entries already visited. A glyph can stand under
    // several codes, and all of them go.
    for (size_t i = m_createdGlyphs.size(); i-- > 0;)
        if (m_createdGlyphs[i] == glyph) {
            m_createdGlyphs.erase(m_createdGlyphs.begin() + ptrdiff_t(i));
            m_createdCodes.erase(m_createdCodes.begin() + ptrdiff_t(i));
            removed = true;
        }
    return removed;
}

// ---- Vertical forms ----

void CCharTableLayout::BuildVertTables()
{
    // Cleared first, so that fonts of the other kinds end with both tables empty.
    m_vertTable.clear();
    m_vertShown.clear();
    const int kind = FontKind();
    if (!m_pDoc || (kind != FontKind::Japanese && kind != FontKind::Kana && kind != FontKind::Identity))
        return;
    m_vertTable = BuildVertTable(*m_pDoc);
    BuildVertShown();
}

void CCharTableLayout::BuildVertShown()
{
    if (m_vertTable.empty() || !m_pDoc)
        return;
    // Depends on the code kind, unlike m_vertTable, so a change of kind needs only this step
    // again.
    m_vertShown = BuildVertShownList(m_vertTable, m_nCodeKind, *m_pDoc);
}

// ---- Text file ----

bool CCharTableLayout::LoadTextFile()
{
    return LoadTextFileChars(m_strTextFileCharFileName, m_textChars);
}

bool CCharTableLayout::KeepsTextChar(const CTextCharInfo& ch, const std::vector<uint16_t>& marked,
                                     FontFileView& file) const
{
    // Text characters are looked up as Unicode in their horizontal form, whatever the table shows.
    // m_pDoc must be set; LayoutText checks that before it uses this filter.
    return GlyphCounts(m_pDoc->GetGlyphIndex(ch.code, ch.selector, CodeKind::Unicode, 0), marked, file);
}

void CCharTableLayout::LayoutText()
{
    if (!m_bDispOnlyCreatedChar || !m_pDoc) {
        // No filter: every character takes part in the layout.
        m_textLines = LayoutTextLines(m_textChars, m_nColumns, nullptr);
        return;
    }
    const std::vector<uint16_t> marked = MarkedOrOpenGlyphs();
    FontFileView file;
    m_textLines = LayoutTextLines(m_textChars, m_nColumns,
                                  [&](const CTextCharInfo& ch) { return KeepsTextChar(ch, marked, file); });
}

// ---- List rows ----

void CCharTableLayout::BuildListRows()
{
    // The list control points at this vector, so its Rebuild has to follow.
    m_listItems.clear();
    if (!m_pDoc)
        return;
    const auto listed = [this](uint32_t code) {
        // Searches by bisection in the created codes, which must already be built for the current
        // code kind and sorted.
        return !m_bDispOnlyCreatedChar || std::binary_search(m_createdCodes.begin(), m_createdCodes.end(), code);
    };
    if (m_bDrawTextFileChar) {
        for (const CTextCharInfo& ch : m_textChars) {
            // Control characters such as line breaks get no row. Other characters get one for each
            // time they occur in the text.
            if (ch.code <= 31)
                continue;
            const uint16_t glyph = m_pDoc->GetGlyphIndex(ch.code, ch.selector, CodeKind::Unicode, 0);
            if (glyph == 0xFFFF)
                continue;
            // Compared by glyph, because the text is in Unicode while the created codes are in the
            // table's own kind. The glyphs are in code order, not sorted themselves, hence the
            // linear search.
            if (m_bDispOnlyCreatedChar
                && std::find(m_createdGlyphs.begin(), m_createdGlyphs.end(), glyph) == m_createdGlyphs.end())
                continue;
            m_listItems.emplace_back(ch.code, ch.selector);
        }
    } else if (m_bDispVert) {
        for (const tagTATEGAKISENYO& entry : m_vertShown)
            if (listed(VertEntryCode(entry, m_nCodeKind, *m_pDoc)))
                m_listItems.emplace_back(VertEntryCode(entry, m_nCodeKind, *m_pDoc), 0);
    } else if (m_nCodeKind == CodeKind::Unicode && !m_pDoc->m_cmap.format12.groups.empty()) {
        for (const sfnt_cmap_Format12_Group& group : m_pDoc->m_cmap.format12.groups)
            for (uint32_t code = std::max<uint32_t>(group.startCharCode, 32);
                 code <= group.endCharCode && code <= 0x10FFFF; ++code)
                if (listed(code))
                    m_listItems.emplace_back(code, 0);
    } else if (m_nCodeKind == CodeKind::Cid) {
        const uint32_t lastCid = m_pDoc->LastCid();
        // LastCid itself is included, and CIDs without a glyph are skipped.
        for (uint32_t cid = 0; cid <= lastCid; ++cid)
            if (m_pDoc->GlyphOfCid(cid) != 0xFFFF && listed(cid))
                m_listItems.emplace_back(cid, 0);
    } else {
        // Reached by the remaining code kinds and by Unicode fonts without format 12 groups. Each
        // code is tried, and those without a glyph give no row.
        for (uint32_t code = 32; code <= 0xFFFE; ++code)
            if (m_pDoc->GetGlyphIndex(code, 0, m_nCodeKind, 0) != 0xFFFF && listed(code))
                m_listItems.emplace_back(code, 0);
    }
}
