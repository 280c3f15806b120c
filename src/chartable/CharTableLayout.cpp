#include "chartable/CharTableLayout.h"

#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"
#include "platform/ScreenDpi.h"
#include "platform/SortedArrays.h"

#include <QPolygon>

#include <algorithm>

namespace {

constexpr int kRowsPerPlane = 4096;

QString CidLabel(uint32_t value, uint32_t count)
{
    const int width = count <= 100 ? 2 : count <= 1000 ? 3 : count <= 10000 ? 4 : 5;
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

QString HexLabel(uint32_t code)
{
    return QStringLiteral("%1").arg(code, 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace

// ---- Set-up ----

void CCharTableLayout::SetUpCodeTables()
{
    const bool privateUse = m_pDoc && m_pDoc->m_bHasE000;
    m_sjisRowStarts = BuildSjisRowStarts(privateUse);
    m_jisRowStarts = BuildJisRowStarts();
    m_bPlanePresent.fill(false);
    if (!m_pDoc)
        return;
    for (const sfnt_cmap_Format12_Group& group : m_pDoc->m_cmap.format12.groups) {
        const uint32_t plane = group.startCharCode >> 16;
        if (plane >= 1 && plane <= 17)
            m_bPlanePresent[plane - 1] = true;
    }
}

int CCharTableLayout::FontKind() const
{
    return m_pDoc ? m_pDoc->m_FontKind : FontKind::Latin;
}

int CCharTableLayout::GlyphCount() const
{
    return m_pDoc ? int(m_pDoc->m_CharData.size()) : 0;
}

int CCharTableLayout::CidCount() const
{
    return m_pDoc && !m_pDoc->m_CharData.empty() ? int(m_pDoc->LastCid()) + 1 : 0;
}

bool CCharTableLayout::IsType1Document() const
{
    return m_pDoc && m_pDoc->m_bType1Mode;
}

// ---- Layout ----

void CCharTableLayout::CalcColumns(int clientWidth)
{
    if (IsPerCellMode())
        m_nColumns = std::max(1, (clientWidth - m_nGridLeft) / std::max(1, m_nCellWidth));
    else
        m_nColumns = m_nCodeKind == CodeKind::Cid ? 10 : 16;
}

void CCharTableLayout::CalcRowCount()
{
    const auto packed = [this](size_t count) { return count == 0 ? 1 : int((count - 1) / size_t(m_nColumns)) + 1; };
    const bool wide = FontKind() != FontKind::Latin && FontKind() != FontKind::Symbol;
    if (m_bDrawTextFileChar)
        m_nRowCount = int(m_textLines.size());
    else if (m_bDispOnlyCreatedChar)
        m_nRowCount = packed(m_createdCodes.size());
    else if (m_bDispVert)
        m_nRowCount = packed(m_vertShown.size());
    else if (m_nCodeKind == CodeKind::ShiftJis)
        m_nRowCount = wide ? int(m_sjisRowStarts.size()) : 14;
    else if (m_nCodeKind == CodeKind::Jis)
        m_nRowCount = wide ? int(m_jisRowStarts.size()) : 14;
    else if (m_nCodeKind == CodeKind::Cid)
        m_nRowCount = (CidCount() + 9) / 10;
    else
        m_nRowCount = kRowsPerPlane * (1 + int(std::count(m_bPlanePresent.begin(), m_bPlanePresent.begin() + 15, true)));
}

void CCharTableLayout::CalcGridOrigin(int barHeight, int headerCharWidth, int headerLineHeight)
{
    if (IsPerCellMode()) {
        m_nGridLeft = 0;
        m_nGridTop = barHeight;
        return;
    }
    const int digits = m_nCodeKind == CodeKind::Cid && CidCount() > 10000 ? 6 : 5;
    m_nGridLeft = CScreenDpi::ScaleX(2) + headerCharWidth * digits;
    // The column headers need a line of their own under the bar.
    m_nGridTop = std::max(3 * headerLineHeight, barHeight + headerLineHeight + 6);
}

int CCharTableLayout::GetRowHeight() const
{
    int height = m_nCellHeight;
    if (m_bDispCode && IsPerCellMode())
        height += m_nCodeLabelHeight;
    if (m_bSampleBandShown)
        height += m_nSampleHeight;
    return std::max(1, height);
}

void CCharTableLayout::UpdateScrollBars(int cx, int cy, int& horizontalMax, int& verticalMax)
{
    const int cellWidth = std::max(1, m_nCellWidth);
    if (m_bDispOnlyCreatedChar || cx >= m_nGridLeft + m_nColumns * cellWidth) {
        m_nVisibleColumns = 0;
        m_nLeftColumn = 0;
        horizontalMax = 0;
    } else {
        m_nVisibleColumns = std::max(1, (cx - m_nGridLeft) / cellWidth);
        m_nLeftColumn = std::clamp(m_nLeftColumn, 0, std::max(0, m_nColumns - m_nVisibleColumns));
        horizontalMax = m_nColumns - 1;
    }
    const int height = GetRowHeight();
    if (cy < m_nGridTop + height * m_nRowCount) {
        m_nVisibleRows = std::max(1, (cy - m_nGridTop) / height);
        ClampTopRow();
        verticalMax = m_nRowCount - 1;
    } else {
        m_nVisibleRows = 0;
        m_nTopRow = 0;
        verticalMax = 0;
    }
}

void CCharTableLayout::ClampTopRow()
{
    m_nTopRow = std::clamp(m_nTopRow, 0, std::max(0, m_nRowCount - m_nVisibleRows));
}

// ---- Cells ----

bool CCharTableLayout::AnyPlanePresent() const
{
    return std::find(m_bPlanePresent.begin(), m_bPlanePresent.end(), true) != m_bPlanePresent.end();
}

int CCharTableLayout::PresentPlane(int k) const
{
    for (int p = 1; p <= 17; ++p)
        if (m_bPlanePresent[size_t(p - 1)] && --k == 0)
            return p;
    return -1;
}

uint32_t CCharTableLayout::UnicodeRowFirstCode(int row) const
{
    if (row < kRowsPerPlane)
        return uint32_t(row) * 16;
    const int plane = PresentPlane(row / kRowsPerPlane);
    if (plane < 0)
        return 0;
    return (uint32_t(plane) << 16) + uint32_t(row % kRowsPerPlane) * 16;
}

CharTableCell CCharTableLayout::CellAt(int column, int row) const
{
    CharTableCell cell;
    if (!m_pDoc || row < 0 || row >= m_nRowCount || column < 0 || column >= m_nColumns)
        return cell;
    const size_t index = size_t(row) * size_t(m_nColumns) + size_t(column);
    if (m_bDrawTextFileChar) {
        const CTextChar1LineInfo& line = m_textLines[size_t(row)];
        if (size_t(column) >= line.size())
            return cell;
        cell = {true, line[size_t(column)].code, line[size_t(column)].selector, 0};
        cell.glyph = m_pDoc->GetGlyphIndex(cell.code, cell.selector, CodeKind::Unicode, 0);
    } else if (m_bDispOnlyCreatedChar) {
        if (index >= m_createdCodes.size())
            return cell;
        cell = {true, m_createdCodes[index], 0, m_createdGlyphs[index]};
    } else if (m_bDispVert) {
        if (index >= m_vertShown.size())
            return cell;
        cell = {true, VertEntryCode(m_vertShown[index], m_nCodeKind, *m_pDoc), 0, m_vertShown[index].glyph};
    } else if (m_nCodeKind == CodeKind::Cid) {
        cell = {true, uint32_t(index), 0, m_pDoc->GlyphOfCid(uint32_t(std::min<size_t>(index, 0xFFFF)))};
    } else {
        uint32_t code = 0;
        if (m_nCodeKind == CodeKind::ShiftJis && size_t(row) < m_sjisRowStarts.size())
            code = m_sjisRowStarts[size_t(row)] + uint32_t(column);
        else if (m_nCodeKind == CodeKind::Jis && size_t(row) < m_jisRowStarts.size())
            code = m_jisRowStarts[size_t(row)] + uint32_t(column);
        else if (m_nCodeKind == CodeKind::Unicode)
            code = UnicodeRowFirstCode(row) + uint32_t(column);
        else
            return cell;
        cell = {true, code, 0, m_pDoc->GetGlyphIndex(code, 0, m_nCodeKind, 0)};
    }
    return cell;
}

bool CCharTableLayout::CellHasGlyph(int column, int row) const
{
    const CharTableCell cell = CellAt(column, row);
    if (!cell.present)
        return false;
    const bool gaiji = FontKind() == FontKind::Gaiji;
    if (m_bDrawTextFileChar) {
        if (!m_pDoc->HasGlyphForCode(cell.code, cell.selector, CodeKind::Unicode))
            return false;
    } else if (m_bDispOnlyCreatedChar) {
        if (m_nCodeKind != CodeKind::Cid && !m_pDoc->HasGlyphForCode(cell.code, 0, m_nCodeKind))
            return false;
    } else if (m_bDispVert) {
        return true;
    } else if (m_nCodeKind == CodeKind::Cid) {
        return int(cell.glyph) < GlyphCount() && (!gaiji || cell.glyph > 1);
    } else if (!m_pDoc->HasGlyphForCode(cell.code, 0, m_nCodeKind)) {
        return false;
    }
    const bool cidCodes = m_nCodeKind == CodeKind::Cid && !m_bDrawTextFileChar;
    return !(gaiji && !cidCodes && cell.code < 32);
}

bool CCharTableLayout::CellFromPoint(int x, int y, int& column, int& row) const
{
    if (x < m_nGridLeft || y < m_nGridTop)
        return false;
    column = (x - m_nGridLeft) / std::max(1, m_nCellWidth) + m_nLeftColumn;
    row = (y - m_nGridTop) / GetRowHeight() + m_nTopRow;
    return column < m_nColumns && row < m_nRowCount;
}

// ---- Scroll position ----

uint32_t CCharTableLayout::ListCodeAt(int index) const
{
    if (m_bDispOnlyCreatedChar)
        return m_createdCodes[size_t(index)];
    return VertEntryCode(m_vertShown[size_t(index)], m_nCodeKind, *m_pDoc);
}

uint32_t CCharTableLayout::GetRowFirstCode() const
{
    if (m_nTopRow < 0)
        return 0;
    const size_t first = size_t(m_nTopRow) * size_t(m_nColumns);
    if (m_bDrawTextFileChar) {
        if (size_t(m_nTopRow) >= m_textLines.size())
            return 0;
        for (const CTextCharInfo& ch : m_textLines[size_t(m_nTopRow)])
            if (ch.code != 0)
                return ch.code;
        return 0;
    }
    if (m_bDispOnlyCreatedChar)
        return first < m_createdCodes.size() ? m_createdCodes[first] : 0;
    if (m_bDispVert)
        return first < m_vertShown.size() ? VertEntryCode(m_vertShown[first], m_nCodeKind, *m_pDoc) : 0;
    if (m_nCodeKind == CodeKind::ShiftJis)
        return size_t(m_nTopRow) < m_sjisRowStarts.size() ? m_sjisRowStarts[size_t(m_nTopRow)] : 0;
    if (m_nCodeKind == CodeKind::Jis)
        return size_t(m_nTopRow) < m_jisRowStarts.size() ? m_jisRowStarts[size_t(m_nTopRow)] : 0;
    if (m_nCodeKind == CodeKind::Unicode)
        return UnicodeRowFirstCode(m_nTopRow);
    if (m_nCodeKind == CodeKind::Cid) {
        const int count = CidCount();
        return uint32_t(m_nTopRow * 10 < count ? m_nTopRow * 10 : std::max(0, count - 1));
    }
    return 0;
}

QString CCharTableLayout::GetTopRowLabel() const
{
    const bool cid = m_nCodeKind == CodeKind::Cid;
    if (m_bDrawTextFileChar) {
        if (m_nTopRow < 0 || size_t(m_nTopRow) >= m_textLines.size())
            return QString();
        for (const CTextCharInfo& ch : m_textLines[size_t(m_nTopRow)]) {
            if (cid) {
                const uint16_t glyph = m_pDoc->GetGlyphIndex(ch.code, 0, CodeKind::Unicode, 0);
                if (glyph != 0xFFFF)
                    return CidLabel(m_pDoc->CidOfGlyph(glyph), uint32_t(CidCount()));
                continue;
            }
            uint32_t code = ch.code;
            if (m_nCodeKind == CodeKind::ShiftJis)
                code = ConvertCodeToSJIS(ch.code, CodeKind::Unicode, FontKind());
            else if (m_nCodeKind == CodeKind::Jis)
                code = ConvertCodeToJIS(ch.code, CodeKind::Unicode, FontKind());
            if (code != 0)
                return HexLabel(code);
        }
        return QStringLiteral("    ");
    }
    if (m_bDispOnlyCreatedChar || m_bDispVert) {
        const size_t count = m_bDispOnlyCreatedChar ? m_createdCodes.size() : m_vertShown.size();
        if (count == 0)
            return QString();
        const size_t index = std::min(size_t(std::max(0, m_nColumns * m_nTopRow)), count - 1);
        const uint32_t code = ListCodeAt(int(index));
        return cid ? CidLabel(code, uint32_t(count)) : HexLabel(code);
    }
    if (cid)
        return CidLabel(uint32_t(m_nTopRow) * 10, uint32_t(CidCount()));
    const uint32_t code = GetRowFirstCode();
    if (code > 0xFFFF)
        return QString::number(code, 16).toUpper();
    return HexLabel(code);
}

int CCharTableLayout::RowOfListCode(uint32_t code, int count, const std::function<uint32_t(int)>& entry) const
{
    if (count > 0 && code < entry(0))
        return 0;
    if (m_nRowCount <= 1)
        return m_nRowCount - 1;
    for (int r = 0; r <= m_nRowCount - 2; ++r) {
        const uint32_t low = entry(std::min(r * m_nColumns, count - 1));
        const uint32_t high = entry(std::min((r + 1) * m_nColumns, count - 1));
        if (low <= code && code < high)
            return r;
    }
    return m_nRowCount - 1;
}

void CCharTableLayout::ScrollToCode(uint32_t code)
{
    int row = m_nRowCount - 1;
    if (m_bDrawTextFileChar) {
        row = -1;
        for (size_t line = 0; line < m_textLines.size(); ++line)
            for (const CTextCharInfo& ch : m_textLines[line])
                if (ch.code == code)
                    row = int(line);
        if (row < 0)
            return;
    } else if (m_bDispOnlyCreatedChar || m_bDispVert) {
        const int count = int(m_bDispOnlyCreatedChar ? m_createdCodes.size() : m_vertShown.size());
        if (count == 0)
            return;
        row = RowOfListCode(code, count, [this](int i) { return ListCodeAt(i); });
    } else if (m_nCodeKind == CodeKind::ShiftJis || m_nCodeKind == CodeKind::Jis) {
        const std::vector<uint16_t>& starts = m_nCodeKind == CodeKind::ShiftJis ? m_sjisRowStarts : m_jisRowStarts;
        for (int r = 0; r + 1 < m_nRowCount && size_t(r + 1) < starts.size(); ++r)
            if (starts[size_t(r)] <= code && code < starts[size_t(r + 1)]) {
                row = r;
                break;
            }
    } else if (m_nCodeKind == CodeKind::Unicode) {
        if (code < 0x10000) {
            row = int(code / 16);
        } else if (AnyPlanePresent()) {
            const int plane = int(std::min<uint32_t>(code >> 16, 17));
            const int planesBefore = int(std::count(m_bPlanePresent.begin(), m_bPlanePresent.begin() + plane, true));
            row = kRowsPerPlane * planesBefore + int((code & 0xFFFF) / 16);
        }
    } else if (m_nCodeKind == CodeKind::Cid) {
        row = int(code / 10);
    }
    m_nTopRow = std::min(std::max(row, 0), std::max(0, m_nRowCount - m_nVisibleRows));
}

// ---- Range combo ----

std::span<const CodeRangeName> CCharTableLayout::RangeNames() const
{
    if (m_nCodeKind == CodeKind::ShiftJis)
        return SjisRangeNames(m_pDoc && m_pDoc->m_bHasE000);
    if (m_nCodeKind == CodeKind::Jis)
        return JisRangeNames();
    if (m_nCodeKind == CodeKind::Unicode)
        return UnicodeRangeNames(AnyPlanePresent());
    return {};
}

int CCharTableLayout::RangeOfTopRow() const
{
    if (IsType1Document() || m_bDrawTextFileChar || m_nCodeKind == CodeKind::Cid)
        return -1;
    uint32_t code = 0;
    if (m_bDispOnlyCreatedChar) {
        if (!m_createdCodes.empty())
            code = m_createdCodes[std::min(size_t(std::max(0, m_nTopRow * m_nColumns)), m_createdCodes.size() - 1)];
    } else if (m_nCodeKind == CodeKind::Unicode) {
        code = UnicodeRowFirstCode(m_nTopRow);
    } else {
        code = GetRowFirstCode();
    }
    return FindCodeRange(RangeNames(), code);
}

// ---- Corner marks ----

bool HitsGsubMark(int x, int y, int left, int right, int bottom, int sx, int sy)
{
    (void)left;
    const QPolygon mark({QPoint(right, bottom), QPoint(right - sx, bottom), QPoint(right - sx, (2 * bottom - sy) / 2),
                         QPoint((2 * right - sx) / 2, bottom - sy), QPoint(right, bottom - sy)});
    return mark.containsPoint(QPoint(x, y), Qt::OddEvenFill);
}

bool HitsIVSMark(int x, int y, int left, int right, int bottom, int sx, int sy)
{
    (void)right;
    const QPolygon mark({QPoint(left, bottom), QPoint(left, bottom - sy), QPoint((sx + 2 * left) / 2, bottom - sy),
                         QPoint(left + sx, (2 * bottom - sy) / 2), QPoint(left + sx, bottom)});
    return mark.containsPoint(QPoint(x, y), Qt::OddEvenFill);
}
