// The walk over the cells of a glyph sheet: one placement that advances
// columns, rows and pages the same way for every layout, and the three code
// walks that feed it.

#include "editor/PrintLayout.h"

#include <algorithm>

namespace {

struct CellGeometry {
    int size, pitch, rowPitch, textTop, textBottom;
};

CellGeometry cellGeometry(const PrintJobLayout& job)
{
    const PrintSettings& settings = job.settings;
    if (settings.printType == PrintSettings::kOutlinesPerPage)
        return {7000, 8000, 8200, 400, 800};
    if (settings.printType == PrintSettings::kOneOutlinePerPage) {
        const int width = job.frame.right - job.frame.left, height = job.frame.bottom - job.frame.top;
        const int box = std::max(0, std::min(width * 70 / 100, height * 70 / 100));
        return {box, 0, 0, 1000, 1400};
    }
    return settings.printSize == 1 ? CellGeometry{1800, 2200, 3000, 200, 700} : CellGeometry{900, 1120, 1500, 100, 500};
}

bool isCodeChart(const PrintSettings& settings)
{
    return settings.printType == PrintSettings::kCharacterList && !settings.fill &&
           settings.codeKind != PrintSettings::kCidOrder;
}

// CID order without packing lists every glyph id of the range, empty or not.
bool givesEveryGlyphACell(const PrintSettings& settings)
{
    return settings.codeKind == PrintSettings::kCidOrder && !settings.fill &&
           settings.printType == PrintSettings::kCharacterList;
}

bool isSpaceCode(uint32_t code, int codeKind)
{
    // A stored order the dialog does not know has no spaces of its own.
    if (codeKind < PrintSettings::kShiftJisOrder || codeKind >= PrintSettings::kCidOrder)
        return false;
    if (code == 0x20)
        return true;
    const uint32_t wideSpace[] = {0x8140, 0x2121, 0x3000};
    return code == wideSpace[codeKind];
}

// Codes that keep their column in a code chart but are never drawn.
bool isInvalidChartCode(uint32_t code, int codeKind, int fontKind)
{
    const bool oneByte = fontKind == 1 || fontKind == 2;
    if (codeKind == PrintSettings::kUnicodeOrder || oneByte)
        return code == 0x7F;
    const uint32_t low = code & 0xFF;
    if (code == 0xA0)
        return true;
    if (codeKind == PrintSettings::kShiftJisOrder)
        return low == 0x7F || low >= 0xFD;
    return (low == 0x20 && code != 0x20) || low == 0x7F;
}

// Columns, rows and pages, with the page and row tests of the sheets.
class Placement {
public:
    Placement(const PrintJobLayout& job, int page, int pageLimit, const std::function<void(const PrintCell&)>& visit)
        : m_job(job), m_geometry(cellGeometry(job)), m_grid(ComputePrintGrid(job)), m_visit(visit)
    {
        m_stopAfter = page > 0 ? page : INT32_MAX;
        if (pageLimit > 0)
            m_stopAfter = std::min(m_stopAfter, pageLimit);
        m_header = job.settings.printFontName ? 1000 : 0;
        m_footer = job.settings.printPageNumber ? 600 : 0;
        m_page = page;
    }

    int Columns() const { return m_grid.columns; }
    void SetColumn(int column) { m_column = column; }
    int Column() const { return m_column; }

    // False when the next page lies beyond the walk.
    bool NewRow()
    {
        ++m_row;
        m_column = 0;
        const PrintPageFrame& frame = m_job.frame;
        if (frame.top + m_row * m_geometry.rowPitch + m_geometry.textBottom + m_geometry.size + m_header + m_footer >
            frame.bottom)
            return NewPage();
        return true;
    }

    bool NewPage()
    {
        if (m_result.lastPage + 1 > m_stopAfter)
            return false;
        ++m_result.lastPage;
        m_result.lastPageHasCell = false;
        m_row = 0;
        m_column = 0;
        return true;
    }

    void Place(uint32_t code, uint16_t glyph, PrintCellKind kind)
    {
        PrintCell cell;
        cell.page = m_result.lastPage;
        cell.size = m_geometry.size;
        cell.textTop = m_geometry.textTop;
        cell.textBottom = m_geometry.textBottom;
        cell.code = code;
        cell.glyph = glyph;
        cell.kind = kind;
        if (m_job.settings.printType == PrintSettings::kOneOutlinePerPage) {
            const PrintPageFrame& frame = m_job.frame;
            cell.x = frame.left + (frame.right - frame.left - cell.size) / 2;
            cell.top = -(frame.top + (frame.bottom - frame.top - cell.size) / 2);
        } else {
            cell.x = m_grid.x0 + m_column * m_geometry.pitch;
            cell.top = -(m_job.frame.top + m_row * m_geometry.rowPitch) - m_header;
        }
        m_result.lastPageHasCell = true;
        m_result.glyphPlaced = m_result.glyphPlaced || kind == PrintCellKind::kGlyph;
        if (m_visit && (m_page == 0 || cell.page == m_page))
            m_visit(cell);
    }

    // After a packed cell: the next column, or a new row when it would not fit.
    bool Advance()
    {
        ++m_column;
        if (m_grid.x0 + m_column * m_geometry.pitch + m_geometry.size > m_job.frame.right)
            return NewRow();
        return true;
    }

    void Fail() { m_result.loadFailed = true; }
    const PrintWalkResult& Result() const { return m_result; }
    bool PageHasCell() const { return m_result.lastPageHasCell; }

private:
    const PrintJobLayout& m_job;
    CellGeometry m_geometry;
    PrintGrid m_grid;
    const std::function<void(const PrintCell&)>& m_visit;
    PrintWalkResult m_result;
    int m_page = 0;
    int m_stopAfter = INT32_MAX;
    int m_header = 0, m_footer = 0;
    int m_row = 0, m_column = 0;
};

enum class Pick { kSkip, kPrint, kFail };

// Whether a code of a packed or outline sheet gets a cell, and which.
Pick pickPacked(const PrintJobLayout& job, uint32_t code, uint16_t& glyph, PrintCellKind& kind)
{
    const PrintSettings& settings = job.settings;
    glyph = job.font.glyphOf ? job.font.glyphOf(code) : kNoPrintGlyph;
    const bool everyGlyph = givesEveryGlyphACell(settings);
    const bool space = isSpaceCode(code, settings.codeKind);
    if (glyph == kNoPrintGlyph) {
        kind = PrintCellKind::kEmpty;
        return space ? Pick::kPrint : Pick::kSkip;
    }
    const std::optional<bool> outline = job.font.hasOutline ? job.font.hasOutline(glyph) : std::optional<bool>(false);
    if (!outline)
        return Pick::kFail;
    kind = *outline ? PrintCellKind::kGlyph : PrintCellKind::kEmpty;
    return *outline || space || everyGlyph ? Pick::kPrint : Pick::kSkip;
}

void walkPacked(const PrintJobLayout& job, Placement& placement)
{
    const bool onePerPage = job.settings.printType == PrintSettings::kOneOutlinePerPage;
    for (int64_t code = job.range.first; code <= job.range.last; ++code) {
        uint16_t glyph = kNoPrintGlyph;
        PrintCellKind kind = PrintCellKind::kEmpty;
        const Pick pick = pickPacked(job, uint32_t(code), glyph, kind);
        if (pick == Pick::kFail)
            return placement.Fail();
        if (pick == Pick::kSkip)
            continue;
        if (onePerPage) {
            if (placement.PageHasCell() && !placement.NewPage())
                return;
            placement.Place(uint32_t(code), glyph, kind);
            continue;
        }
        placement.Place(uint32_t(code), glyph, kind);
        if (!placement.Advance())
            return;
    }
}

void walkCodeChart(const PrintJobLayout& job, Placement& placement)
{
    const int columns = placement.Columns();
    bool started = false;
    for (uint32_t row : job.rows) {
        for (uint32_t code = row; code < row + 16; ++code) {
            if (int64_t(code) < job.range.first)
                continue;
            if (int64_t(code) > job.range.last)
                return;
            if (!started) {
                placement.SetColumn(columns > 1 ? int(code % uint32_t(columns)) : 0);
                started = true;
            } else if (code % uint32_t(columns) == 0 && !placement.NewRow()) {
                return;
            }
            if (!isInvalidChartCode(code, job.settings.codeKind, job.font.fontKind)) {
                const uint16_t glyph = job.font.glyphOf ? job.font.glyphOf(code) : kNoPrintGlyph;
                PrintCellKind kind = PrintCellKind::kMissing;
                if (glyph != kNoPrintGlyph) {
                    const std::optional<bool> outline =
                        job.font.hasOutline ? job.font.hasOutline(glyph) : std::optional<bool>(false);
                    if (!outline)
                        return placement.Fail();
                    kind = *outline ? PrintCellKind::kGlyph : PrintCellKind::kEmpty;
                }
                placement.Place(code, glyph, kind);
            }
            placement.SetColumn(placement.Column() + 1);
        }
    }
}

} // namespace

PrintGrid ComputePrintGrid(const PrintJobLayout& job)
{
    const CellGeometry geometry = cellGeometry(job);
    PrintGrid grid;
    if (geometry.pitch <= 0) {
        grid.x0 = job.frame.left;
        return grid;
    }
    const int width = job.frame.right - job.frame.left;
    // Margins may leave no room for a cell: one column still, since the code
    // chart places codes by their value modulo the columns.
    grid.columns = std::max(1, (width - geometry.size) / geometry.pitch + 1);
    if (isCodeChart(job.settings)) {
        int chart = 1;
        while (chart * 2 <= std::min(grid.columns, 16))
            chart *= 2;
        grid.columns = chart;
    }
    grid.x0 = job.frame.left + ((job.frame.right - (grid.columns - 1) * geometry.pitch) - job.frame.left - geometry.size) / 2;
    return grid;
}

PrintWalkResult WalkPrintCells(const PrintJobLayout& job, int page, int pageLimit,
                               const std::function<void(const PrintCell&)>& visit)
{
    Placement placement(job, page, pageLimit, visit);
    if (job.range.last >= job.range.first) {
        if (isCodeChart(job.settings))
            walkCodeChart(job, placement);
        else
            walkPacked(job, placement);
    }
    return placement.Result();
}

int CountPrintPages(const PrintJobLayout& job, int pageLimit)
{
    const PrintWalkResult result = WalkPrintCells(job, 0, pageLimit, {});
    if (result.loadFailed)
        return -1;
    // Sheets that leave out empty glyphs still give the spaces of the order a
    // blank cell each; blank cells alone are nothing to print, whatever the
    // order. A walk cut short by the page limit may stop before the first
    // glyph: the whole range decides.
    if (!result.glyphPlaced && !isCodeChart(job.settings) && !givesEveryGlyphACell(job.settings)) {
        const PrintWalkResult whole = pageLimit > 0 ? WalkPrintCells(job, 0, 0, {}) : result;
        if (whole.loadFailed)
            return -1;
        if (!whole.glyphPlaced)
            return 0;
    }
    return result.lastPage - (result.lastPageHasCell ? 0 : 1);
}
