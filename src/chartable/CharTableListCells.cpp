#include "chartable/CharTableListCells.h"

#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"

namespace {

constexpr uint16_t kNone = 0xFFFF;

QString Hex(uint32_t value)
{
    return QString::number(value, 16).toUpper();
}

template <typename T>
int Sign(T a, T b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

} // namespace

std::vector<ListColumn> CCharTableListCells::Columns() const
{
    std::vector<ListColumn> columns;
    if (m_nCodeKind == CodeKind::Cid)
        columns = {ListColumn::Glyph, ListColumn::Code};
    else
        columns = {ListColumn::Code, ListColumn::Glyph};
    if (m_bVert)
        columns.push_back(ListColumn::Horizontal);
    columns.insert(columns.end(), {ListColumn::Character, ListColumn::Width, ListColumn::LeftBearing});
    if (HasVerticalMetrics())
        columns.insert(columns.end(), {ListColumn::Height, ListColumn::TopBearing});
    return columns;
}

QStringList CCharTableListCells::ColumnTitles() const
{
    QStringList titles;
    for (ListColumn column : Columns()) {
        switch (column) {
        case ListColumn::Code:
            titles << (m_nCodeKind == CodeKind::ShiftJis ? QStringLiteral("シフトJIS")
                       : m_nCodeKind == CodeKind::Jis    ? QStringLiteral("JIS")
                                                         : QStringLiteral("Unicode"));
            break;
        case ListColumn::Glyph: titles << QStringLiteral("CID"); break;
        case ListColumn::Horizontal: titles << QStringLiteral("横書き用CID"); break;
        case ListColumn::Character: titles << QStringLiteral("文字"); break;
        case ListColumn::Width: titles << QStringLiteral("文字幅"); break;
        case ListColumn::LeftBearing: titles << QStringLiteral("左ｻｲﾄﾞﾍﾞｱﾘﾝｸﾞ"); break;
        case ListColumn::Height: titles << QStringLiteral("文字高さ"); break;
        case ListColumn::TopBearing: titles << QStringLiteral("上ｻｲﾄﾞﾍﾞｱﾘﾝｸﾞ"); break;
        }
    }
    return titles;
}

int CCharTableListCells::ColumnWidth(ListColumn column)
{
    return column == ListColumn::LeftBearing || column == ListColumn::TopBearing ? 120 : 100;
}

bool CCharTableListCells::HasVerticalMetrics() const
{
    return m_pDoc && !m_pDoc->m_vmtx.vMetrics.empty();
}

int CCharTableListCells::RowCount() const
{
    return m_pItems ? int(m_pItems->size()) : 0;
}

bool CCharTableListCells::ValidRow(int row) const
{
    return m_pDoc && row >= 0 && row < RowCount();
}

int CCharTableListCells::LookupKind() const
{
    return m_bTextFile ? CodeKind::Unicode : m_nCodeKind;
}

uint16_t CCharTableListCells::RowGlyph(int row) const
{
    if (!ValidRow(row))
        return kNone;
    const CCharCode& item = (*m_pItems)[size_t(row)];
    if (m_nCodeKind == CodeKind::Cid && !m_bTextFile)
        return m_pDoc->GlyphOfCid(item.code);
    return m_pDoc->GetGlyphIndex(item.code, item.selector, LookupKind(), m_bVert ? 1 : 0);
}

uint16_t CCharTableListCells::SortGlyph(int row) const
{
    uint16_t glyph = RowGlyph(row);
    // A Unicode row in vertical mode without a vertical form still sorts by its own glyph.
    if (glyph == kNone && ValidRow(row) && m_bVert && m_nCodeKind == CodeKind::Unicode) {
        const CCharCode& item = (*m_pItems)[size_t(row)];
        glyph = m_pDoc->GetGlyphIndex(item.code, item.selector, LookupKind(), 0);
    }
    return glyph;
}

uint16_t CCharTableListCells::VerticalFormOrGlyph(int row, uint16_t glyph) const
{
    if (m_nCodeKind == CodeKind::Cid && !m_bTextFile)
        return glyph;
    const CCharCode& item = (*m_pItems)[size_t(row)];
    const uint16_t vertical = m_pDoc->GetGlyphIndex(item.code, item.selector, LookupKind(), 1);
    return vertical != kNone ? vertical : glyph;
}

void CCharTableListCells::ShownCode(int row, uint16_t glyph, uint32_t& code, uint32_t& selector) const
{
    const CCharCode& item = (*m_pItems)[size_t(row)];
    code = item.code;
    selector = item.selector;
    if (m_bTextFile) {
        if (m_nCodeKind == CodeKind::ShiftJis)
            code = ConvertCodeToSJIS(item.code, CodeKind::Unicode, m_pDoc->m_FontKind);
        else if (m_nCodeKind == CodeKind::Jis)
            code = ConvertCodeToJIS(item.code, CodeKind::Unicode, m_pDoc->m_FontKind);
    } else if (m_nCodeKind == CodeKind::Cid) {
        m_pDoc->GetGlyphUnicodeAndSelector(glyph, code, selector);
    }
}

QString CCharTableListCells::CodeText(int row, uint16_t glyph) const
{
    uint32_t code = 0;
    uint32_t selector = 0;
    ShownCode(row, glyph, code, selector);
    if (code == 0)
        return {};
    if (selector != 0)
        return Hex(code) + u' ' + Hex(selector);
    if (m_bVert && m_nCodeKind == CodeKind::Unicode) {
        const uint32_t own = m_pDoc->GlyphToUnicode(glyph);
        if (own != code && own != 0)
            return QStringLiteral("%1 (%2)").arg(Hex(code), Hex(own));
    } else if (m_bVert && m_nCodeKind == CodeKind::Cid) {
        const uint16_t horizontal = m_pDoc->GetHorizontalFromVert(glyph);
        const uint32_t unicode = horizontal != kNone ? m_pDoc->GlyphToUnicode(horizontal) : 0;
        if (unicode != code && unicode != 0)
            return QStringLiteral("%1 (%2)").arg(Hex(unicode), Hex(code));
    }
    return Hex(code);
}

uint32_t CCharTableListCells::CharacterOf(int row, uint16_t glyph, uint32_t* selector) const
{
    uint32_t code = 0;
    uint32_t sel = 0;
    if (m_nCodeKind == CodeKind::Cid) {
        m_pDoc->GetGlyphUnicodeAndSelector(glyph, code, sel);
    } else {
        const CCharCode& item = (*m_pItems)[size_t(row)];
        code = ConvertCodeToUnicode(item.code, LookupKind(), m_pDoc->m_FontKind);
    }
    if (selector)
        *selector = sel;
    return code;
}

bool CCharTableListCells::IsGlyphModified(uint16_t glyph) const
{
    return glyph < m_pDoc->m_CharData.size() && m_pDoc->m_CharData[glyph].m_bModified != 0;
}

uint32_t CCharTableListCells::HorizontalCid(uint16_t glyph) const
{
    const uint16_t horizontal = m_pDoc->GetHorizontalFromVert(glyph);
    return horizontal == kNone ? 0x10000 : m_pDoc->CidOfGlyph(horizontal);
}

int CCharTableListCells::LeftBearing(uint16_t glyph) const
{
    // A glyph the decoder refused shows empty, and is saved as the file
    // holds it, with the bearings that go with its bytes.
    if (const UndecodedCharString* kept = m_pDoc->KeptUndecodedCharString(glyph))
        return kept->leftSideBearing;
    if (IsGlyphModified(glyph)) {
        int16_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
        m_pDoc->GetGlyphBBox(glyph, xMin, yMin, xMax, yMax);
        return xMin;
    }
    return m_pDoc->GetLeftSideBearing(glyph);
}

int CCharTableListCells::TopBearing(int row, uint16_t glyph) const
{
    // A changed glyph's top side bearing is measured from the origin the
    // save measures it from: a font without VORG has no default origin.
    if (const UndecodedCharString* kept = m_pDoc->KeptUndecodedCharString(glyph))
        return int16_t(m_pDoc->TopSideBearingOrigin(glyph) - kept->top);
    if (IsGlyphModified(glyph)) {
        int16_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
        m_pDoc->GetGlyphBBox(glyph, xMin, yMin, xMax, yMax);
        return int16_t(m_pDoc->TopSideBearingOrigin(glyph) - yMax);
    }
    return m_pDoc->GetTopSideBearing(VerticalFormOrGlyph(row, glyph));
}

QString CCharTableListCells::GetCellText(int row, ListColumn column) const
{
    const uint16_t glyph = RowGlyph(row);
    if (glyph == kNone)
        return {};
    switch (column) {
    case ListColumn::Glyph: return QString::number(m_pDoc->CidOfGlyph(glyph));
    case ListColumn::Code: return CodeText(row, glyph);
    case ListColumn::Horizontal: {
        const uint16_t horizontal = m_pDoc->GetHorizontalFromVert(glyph);
        return horizontal == kNone ? QString() : QString::number(m_pDoc->CidOfGlyph(horizontal));
    }
    case ListColumn::Character: {
        const char32_t unicode = CharacterOf(row, glyph, nullptr);
        return unicode == 0 ? QString() : QString::fromUcs4(&unicode, 1);
    }
    case ListColumn::Width: return QString::number(m_pDoc->GetAdvanceWidth(glyph));
    case ListColumn::LeftBearing: return QString::number(LeftBearing(glyph));
    case ListColumn::Height: return QString::number(m_pDoc->GetAdvanceHeight(VerticalFormOrGlyph(row, glyph)));
    case ListColumn::TopBearing: return QString::number(TopBearing(row, glyph));
    }
    return {};
}

uint32_t CCharTableListCells::CodeSortKey(int row, uint16_t glyph) const
{
    const CCharCode& item = (*m_pItems)[size_t(row)];
    if (m_bTextFile) {
        uint32_t code = item.code;
        if (m_nCodeKind == CodeKind::ShiftJis)
            code = ConvertCodeToSJIS(item.code, CodeKind::Unicode, m_pDoc->m_FontKind);
        else if (m_nCodeKind == CodeKind::Jis)
            code = ConvertCodeToJIS(item.code, CodeKind::Unicode, m_pDoc->m_FontKind);
        // Characters without a code in the kind sort after all others.
        return code == 0 ? 0xFFFF : code;
    }
    if (m_nCodeKind != CodeKind::Cid)
        return item.code;
    uint32_t code = 0;
    uint32_t selector = 0;
    m_pDoc->GetGlyphUnicodeAndSelector(glyph, code, selector);
    if (m_bVert) {
        const uint16_t horizontal = m_pDoc->GetHorizontalFromVert(glyph);
        const uint32_t unicode = horizontal != kNone ? m_pDoc->GlyphToUnicode(horizontal) : 0;
        if (unicode != 0)
            code = unicode;
    }
    return code;
}

int CCharTableListCells::Compare(int rowA, int rowB, ListColumn column) const
{
    if (!ValidRow(rowA) || !ValidRow(rowB))
        return 0;
    const uint16_t a = SortGlyph(rowA);
    const uint16_t b = SortGlyph(rowB);
    if (a == kNone || b == kNone)
        return 0;
    switch (column) {
    case ListColumn::Glyph: return Sign(m_pDoc->CidOfGlyph(a), m_pDoc->CidOfGlyph(b));
    case ListColumn::Code: {
        const int byCode = Sign(CodeSortKey(rowA, a), CodeSortKey(rowB, b));
        return byCode != 0 ? byCode : Sign((*m_pItems)[size_t(rowA)].selector, (*m_pItems)[size_t(rowB)].selector);
    }
    case ListColumn::Horizontal: return Sign(HorizontalCid(a), HorizontalCid(b));
    case ListColumn::Character: {
        uint32_t selA = 0, selB = 0;
        const int byCode = Sign(CharacterOf(rowA, a, &selA), CharacterOf(rowB, b, &selB));
        return byCode != 0 || m_nCodeKind != CodeKind::Cid ? byCode : Sign(selA, selB);
    }
    case ListColumn::Width: return Sign(m_pDoc->GetAdvanceWidth(a), m_pDoc->GetAdvanceWidth(b));
    case ListColumn::LeftBearing: return Sign(LeftBearing(a), LeftBearing(b));
    case ListColumn::Height:
        return Sign(m_pDoc->GetAdvanceHeight(VerticalFormOrGlyph(rowA, a)),
                    m_pDoc->GetAdvanceHeight(VerticalFormOrGlyph(rowB, b)));
    case ListColumn::TopBearing: return Sign(TopBearing(rowA, a), TopBearing(rowB, b));
    }
    return 0;
}
