// The character table's painting: the layers of cells drawn into the back
// buffer in order (frames, open-glyph highlight, samples, glyphs with their
// corner marks, labels), each over the visible cells only.

#include "chartable/CharTableWnd.h"

#include "chartable/CharTableDialogBar.h"
#include "chartable/CharTableFonts.h"
#include "chartable/GlyphCellRenderer.h"
#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"
#include "platform/CodeSampleText.h"
#include "platform/Encodings.h"
#include "platform/FreeTypeFace.h"
#include "platform/ScreenDpi.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPaintEvent>
#include <QPainter>
#include <QRawFont>

#include <algorithm>

namespace {

const QColor kWhite(255, 255, 255);
const QColor kShadow(0x80, 0x80, 0x80);
const QColor kSeparator(0xC0, 0xC0, 0xC0);

// A line whose last point is not painted, as the frames were designed.
void Line(QPainter& painter, const QColor& colour, int x0, int y0, int x1, int y1)
{
    // A pen of width 0 is cosmetic: one device pixel wide whatever the scale of the painter.
    painter.setPen(QPen(colour, 0));
    // The single point of such a line is also its last point, so there is nothing to paint.
    if (x0 == x1 && y0 == y1)
        return;
    // drawLine paints both of its ends, so the end is pulled back one step towards the start: from
    // x 0 to x 9 the pixels 0 to 8 are painted. The frames pass horizontal and vertical lines,
    // where one of the two steps is 0.
    const int dx = x1 > x0 ? -1 : x1 < x0 ? 1 : 0;
    const int dy = y1 > y0 ? -1 : y1 < y0 ? 1 : 0;
    painter.drawLine(x0, y0, x1 + dx, y1 + dy);
}

// Four digits are a minimum, not a limit: 0x41 gives "0041" and 0x20000 gives "20000".
QString Hex4(uint32_t code)
{
    return QStringLiteral("%1").arg(code, 4, 16, QLatin1Char('0')).toUpper();
}

// Either flag is enough. DrawGlyphs then shows unmodified glyphs through the font face and skips
// the loading of outlines on demand.
bool IsInstalledDocument(const CKivrelDoc& doc)
{
    return doc.m_bInstalledFont || doc.m_bTemporaryInstalled;
}

} // namespace

// Repaints just the exposed part of the table into m_memBitmap and copies that part to the window,
// so half-drawn layers are not seen. The buffer is kept between paints and replaced when its
// logical size no longer matches the table.
void CCharTableWnd::paintEvent(QPaintEvent* event)
{
    const QRect table = TableRect();
    if (m_memBitmap.isNull() || m_memBitmap.deviceIndependentSize().toSize() != table.size()) {
        // The pixels of a new QImage are uninitialised. That does no harm, since the box is filled
        // with the back colour before it is drawn on, and nothing outside the box is copied.
        m_memBitmap = QImage(table.size() * devicePixelRatio(), QImage::Format_RGB32);
        m_memBitmap.setDevicePixelRatio(devicePixelRatio());
    }
    const int barHeight = m_dialogBar ? m_dialogBar->height() : 0;
    // The last rectangle starts below the dialog bar, which keeps the bar's strip out of the box.
    // Without a bar its top is 0.
    const QRect box = event->rect().intersected(table).intersected(QRect(0, barHeight, table.width(), table.height()));
    if (box.isEmpty())
        return;
    {
        // The inner block ends this painter before the image is used as the source for the
        // window's painter.
        QPainter memory(&m_memBitmap);
        memory.setClipRect(box);
        memory.fillRect(box, ColorFromRef(m_settings.crBack));
        // The layers use m_pDoc without testing it, so this check has to stay in front of them.
        // Without a document the table is plain back colour.
        if (m_pDoc)
            DrawTable(memory);
    }
    QPainter screen(this);
    // The target is in logical units but the source rectangle is in image pixels. At a ratio of 2,
    // a box at (10, 20) of 100 by 50 is read from (20, 40) at 200 by 100.
    screen.drawImage(box.topLeft(), m_memBitmap, QRectF(box.topLeft() * devicePixelRatio(), box.size() * devicePixelRatio()));
}

// Counts from the first row scrolled into view. With the grid top at 40, top row 3 and a row
// height of 30, row 5 starts at 40 + 2 * 30 = 100.
int CCharTableWnd::RowTop(int row) const
{
    return m_layout.m_nGridTop + (row - m_layout.m_nTopRow) * m_layout.GetRowHeight();
}

// A row is stacked as sample band, code label band, glyph band, and each band shown pushes the
// glyphs down. DrawFrames and DrawCodeLabels work out the same stacking on their own, so a change
// of order has to be made in all three.
int CCharTableWnd::GlyphBandTop(int row) const
{
    int top = RowTop(row);
    if (m_layout.m_bSampleBandShown)
        top += m_layout.m_nSampleHeight;
    if (m_layout.m_bDispCode && m_layout.IsPerCellMode())
        top += m_layout.m_nCodeLabelHeight;
    return top;
}

// Walks the cells from the scroll position, row by row, and hands each to the visitor with its
// column and row. Absent cells are visited too, so a visitor must test cell.present itself; its
// early return skips one cell, not the walk.
void CCharTableWnd::ForEachVisibleCell(const std::function<void(int, int, const CharTableCell&)>& visit) const
{
    const QRect table = TableRect();
    for (int row = std::max(0, m_layout.m_nTopRow); row < m_layout.m_nRowCount; ++row) {
        // Row tops grow downwards, so the first row at or past the lower edge ends the walk. A row
        // that is partly cut off is still visited.
        if (RowTop(row) >= table.height())
            break;
        for (int column = m_layout.m_nLeftColumn; column < m_layout.m_nColumns; ++column) {
            const int x = m_layout.m_nGridLeft + (column - m_layout.m_nLeftColumn) * m_layout.m_nCellWidth;
            if (x >= table.width())
                break;
            visit(column, row, m_layout.CellAt(column, row));
        }
    }
}

// Sets up the state the layers share, then calls them from back to front. Later layers paint over
// earlier ones, so the order of the calls decides what stays visible.
void CCharTableWnd::DrawTable(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The carousel replaces the whole grid, so none of the steps below apply to it.
    if (m_layout.m_bListMode) {
        DrawCarousel(painter);
        return;
    }
    // Must be set before the layers run: GlyphBandTop, DrawFrames and DrawCodeLabels read it to
    // place their bands.
    m_layout.m_bSampleBandShown = IsSampleBandShown();
    const QRect table = TableRect();
    const QRect previousClip = painter.clipBoundingRect().toRect();
    // The clip is narrowed to the grid's columns in the fixed layouts, but not for the
    // created-characters list or the text-file view.
    const bool clipsToGrid = !m_layout.m_bDispOnlyCreatedChar && !m_layout.m_bDrawTextFileChar;
    if (clipsToGrid)
        painter.setClipRect(QRect(m_layout.m_nGridLeft, m_layout.m_nGridTop,
                                  m_layout.m_nColumns * m_layout.m_nCellWidth, table.height()),
                            Qt::IntersectClip);
    DrawFrames(painter);
    DrawOpenGlyphCells(painter);
    if (IsShowSampleChecked())
        DrawSamples(painter);
    DrawGlyphs(painter);
    // The column and row headers lie above and to the left of the grid, outside the narrowed clip,
    // so the earlier clip has to be back before they are drawn.
    painter.setClipRect(previousClip);
    // A table has either headers along its edges or a code in each cell, never both.
    if (!m_layout.IsPerCellMode())
        DrawTableHeaders(painter);
    else if (m_layout.m_bDispCode)
        DrawCodeLabels(painter);
}

// ---- Frames ----

void CCharTableWnd::DrawFrames(QPainter& painter)
{
    const int width = m_layout.m_nCellWidth;
    const int height = m_layout.GetRowHeight();
    const bool perCell = m_layout.IsPerCellMode();
    const int sample = m_layout.m_bSampleBandShown ? m_layout.m_nSampleHeight : 0;
    // The label band exists under the same two conditions as in GlyphBandTop.
    const int label = perCell && m_layout.m_bDispCode ? m_layout.m_nCodeLabelHeight : 0;
    ForEachVisibleCell([&](int column, int row, const CharTableCell& cell) {
        // In the per-cell modes an absent cell leaves a gap. The fixed tables frame absent cells
        // as well, so their grid stays whole.
        if (perCell && !cell.present)
            return;
        const int x = m_layout.m_nGridLeft + (column - m_layout.m_nLeftColumn) * width;
        const int y = RowTop(row);
        const int bottom = y + height;
        Line(painter, kWhite, x, y, x + width - 1, y);
        // A separator below each band shown above the glyph band. The bands are
        // told apart by their place, not their height: both may be as tall.
        const int sampleBottom = sample;
        const int labelBottom = sample + label;
        // Grey goes on the last line of the band and white on the first line of the next. With a
        // sample band of 20 and a label band of 12, grey is at y + 19 and y + 31, white at y + 20
        // and y + 32.
        for (const auto& [shown, below] : {std::pair{sample > 0, sampleBottom}, std::pair{label > 0, labelBottom}}) {
            if (!shown)
                continue;
            Line(painter, kSeparator, x, y + below - 1, x + width - 1, y + below - 1);
            Line(painter, kWhite, x, y + below, x + width - 1, y + below);
        }
        // The edges come after the separators, so the white left edge runs unbroken over their
        // first pixel. In a cell 40 wide and 50 high at (0, 0), this line covers x 1 to 39 at y 49
        // and the right edge covers y 1 to 49 at x 39; the top right pixel belongs to neither the
        // white nor the grey edges.
        Line(painter, kShadow, x + 1, bottom - 1, x + width, bottom - 1);
        Line(painter, kWhite, x, y, x, bottom);
        Line(painter, kShadow, x + width - 1, y + 1, x + width - 1, bottom);
    });
    painter.setPen(Qt::black);
}

// ---- Open glyphs ----

void CCharTableWnd::DrawOpenGlyphCells(QPainter& painter)
{
    // Stays empty when open glyphs are not to be shown, which ends the method before any painter
    // state is changed. The codes are asked for as Cid because they are compared with cell.glyph
    // below.
    std::vector<uint32_t> open;
    if (ShowsOpenGlyphs())
        m_pDoc->GetOpenGlyphCodes(open, CodeKind::Cid);
    if (open.empty())
        return;
    // binary_search in the visitor needs sorted input.
    std::sort(open.begin(), open.end());
    painter.setPen(QPen(kSeparator, 0));
    painter.setBrush(ColorFromRef(m_settings.crOpenBack));
    ForEachVisibleCell([&](int column, int row, const CharTableCell& cell) {
        if (!cell.present || cell.glyph == 0xFFFF || !std::binary_search(open.begin(), open.end(), uint32_t(cell.glyph)))
            return;
        const int x = m_layout.m_nGridLeft + (column - m_layout.m_nLeftColumn) * m_layout.m_nCellWidth;
        // An outlined drawRect covers one pixel more than its width and height. For a cell 40
        // wide, the 38 passed here fill x to x + 38 and leave the grey right edge at x + 39
        // visible.
        painter.drawRect(x, GlyphBandTop(row), m_layout.m_nCellWidth - 2, m_layout.m_nCellHeight - 2);
    });
    painter.setBrush(Qt::NoBrush);
}

// ---- Samples ----

QString CCharTableWnd::SampleText(const CharTableCell& cell) const
{
    const int kind = m_layout.m_nCodeKind;
    const int fontKind = m_layout.FontKind();
    // In the text-file view the code is already Unicode, whatever code kind the table shows, and a
    // selector of 0 means a character without a variation selector.
    if (m_layout.m_bDrawTextFileChar)
        return cell.selector != 0 ? CodePointsToUtf16(cell.code, cell.selector) : VisibleCodeText(cell.code);
    if (kind == CodeKind::ShiftJis || kind == CodeKind::Jis) {
        // A JIS table's single-byte rows hold the bytes themselves.
        const uint32_t sjis = ConvertCodeToSJIS(cell.code, kind, fontKind);
        // For a Latin font a listed code above 0xFF is no single byte, so its sample is found
        // through Unicode.
        if (m_layout.IsPerCellMode() && sjis > 0xFF && fontKind == FontKind::Latin)
            return VisibleCodeText(ConvertCodeToUnicode(cell.code, kind, fontKind));
        // A byte of a Latin or symbol font is its own character in every mode;
        // a listed code above 0xFF went to Unicode just above.
        const bool singleByteFont = fontKind == FontKind::Latin || fontKind == FontKind::Symbol;
        if (singleByteFont && (!m_layout.IsPerCellMode() || sjis <= 0xFF))
            return SingleByteFontByteText(sjis, fontKind);
        // Reached by fonts that are neither Latin nor symbol, and by a symbol font's listed code
        // above 0xFF.
        return ShiftJisCodeText(sjis);
    }
    // A symbol font's characters sit at 0xF020 to 0xF0FF here: 0xF041 gets a sample, 0x0041 an
    // empty string. DrawGlyphs leaves out the same codes in the fixed Unicode table.
    if (fontKind == FontKind::Symbol && (cell.code < 0xF020 || cell.code > 0xF0FF))
        return QString();
    return VisibleCodeText(cell.code);
}

QString CCharTableWnd::GlyphCharacterText(uint16_t glyph) const
{
    // A code still 0 after the call means the glyph has no character, and the empty string then
    // draws nothing.
    uint32_t code = 0;
    uint32_t selector = 0;
    m_pDoc->GetGlyphUnicodeAndSelector(glyph, code, selector);
    return code != 0 ? CodePointsToUtf16(code, selector) : QString();
}

// Draws each cell's sample in one of three ways: as a glyph picked by number, as a character
// turned by 90 degrees for vertical display, or as upright text. Font, clip and transform are
// changed per cell and put back before the next.
void CCharTableWnd::DrawSamples(QPainter& painter)
{
    const bool cid = m_layout.m_nCodeKind == CodeKind::Cid;
    if (cid && (m_layout.FontKind() != FontKind::Japanese || !m_bSamplePSOpenType))
        return;
    // With this set, the sample shares the glyph's band and size and lies beneath the glyph, which
    // DrawGlyphs paints later. Otherwise it has its own band at the top of the row.
    const bool same = m_settings.bSameFrameSampleGlyph;
    const QString sampleFace = m_layout.FontKind() == FontKind::Latin ? QStringLiteral("Arial") : m_strSampleFontName;
    QFont font(ResolveFontFamily(sampleFace));
    // Qt does not accept a pixel size of 0 or less, hence the lower bound of 1.
    font.setPixelSize(std::max(1, CScreenDpi::PointsToPixels(same ? m_settings.nFontSize : m_settings.nSampleSize)));
    font.setStyleStrategy(m_bAntialias ? QFont::PreferAntialias : QFont::NoAntialias);
    painter.setFont(font);
    // Where the font and the sample face are both Adobe-Japan1 fonts, a
    // glyph's sample is the face's glyph of its CID; any other face draws the
    // glyph's character.
    const bool byNumber = cid && !m_layout.m_bDrawTextFileChar && SamplesByCid();
    const std::vector<uint16_t> sampleGlyphs = byNumber ? SampleGlyphsByCid() : std::vector<uint16_t>();
    const bool rotated = m_layout.m_bDispVert && !byNumber && !m_layout.m_bDrawTextFileChar;
    const QRawFont raw = byNumber ? QRawFont::fromFont(font) : QRawFont();
    // Filled just for the shared band, where open glyphs have their own sample colour. In the
    // separate band it stays empty and each lookup fails.
    std::vector<uint32_t> open;
    if (same)
        m_pDoc->GetOpenGlyphCodes(open, CodeKind::Cid);
    std::sort(open.begin(), open.end());
    const int sx = CScreenDpi::ScaleX(2);
    const int sy = CScreenDpi::ScaleY(2);
    const int width = m_layout.m_nCellWidth;
    ForEachVisibleCell([&](int column, int row, const CharTableCell& cell) {
        // In a fixed code table a code without a glyph gets no sample. The per-cell modes still
        // show one, since there the cell was listed for its code.
        if (!cell.present || (!m_layout.IsPerCellMode() && !cid && cell.glyph == 0xFFFF))
            return;
        if (cid && !m_layout.IsPerCellMode() && int(cell.glyph) >= m_layout.GlyphCount())
            return;
        const bool isOpen = std::binary_search(open.begin(), open.end(), uint32_t(cell.glyph));
        painter.setPen(ColorFromRef(same ? (isOpen ? m_settings.crOpenSample : m_settings.crSample) : m_settings.crSampleOther));
        const int x = m_layout.m_nGridLeft + (column - m_layout.m_nLeftColumn) * width;
        const int top = same ? GlyphBandTop(row) : RowTop(row);
        const int bandHeight = same ? m_layout.m_nCellHeight : m_layout.m_nSampleHeight;
        // Without the save and restore, the clips would shrink to nothing and the rotations add up
        // from cell to cell.
        painter.save();
        painter.setClipRect(QRect(x, top, width, bandHeight), Qt::IntersectClip);
        const int baseline = top + sy + m_nSampleBaseline;
        // Glyph 0 doubles as "nothing to draw", for numbers past the end of the list as well as
        // for entries that are 0.
        const uint16_t glyph = byNumber && cell.glyph < sampleGlyphs.size() ? sampleGlyphs[cell.glyph] : 0;
        if (byNumber && glyph == 0) {
            // The sample face has no glyph of that CID.
        } else if (byNumber) {
            QGlyphRun run;
            run.setRawFont(raw);
            run.setGlyphIndexes({glyph});
            run.setPositions({QPointF(0, 0)});
            const qreal advance = raw.advancesForGlyphIndexes({glyph}).value(0).x();
            // In the shared band the sample starts at x + sx, the same left edge DrawGlyphs uses.
            // In its own band it is centred: an advance of 24 in a width of 40 starts at x + 8.
            painter.drawGlyphRun(QPointF(same ? x + sx : x + (width - advance) / 2, baseline), run);
        } else if (rotated) {
            // Each character in the face that draws it.
            const uint32_t code = CellUnicode(cell);
            const QString text = code != 0 ? CodePointsToUtf16(code, 0) : QString();
            painter.setFont(m_sampleFaces.FontFor(sampleFace, font, text));
            const QFontMetrics metrics = painter.fontMetrics();
            const int ascent = metrics.ascent();
            const int descent = metrics.descent();
            const int extent = ascent + descent;
            // After the clockwise turn the text runs down, its ascent points right and its descent
            // left, so the origin lies one descent in from the left side. With width 60, ascent 18
            // and descent 6 the offset is 30 - 12 + 6 = 24, and the character spans x + 18 to x +
            // 42, centred on x + 30.
            painter.translate(x + (same ? sx : width / 2 - extent / 2) + descent, top + sy);
            painter.rotate(90);
            painter.drawText(QPointF(0, 0), text);
        } else {
            const QString text = cid && !m_layout.m_bDrawTextFileChar ? GlyphCharacterText(cell.glyph) : SampleText(cell);
            const QFont textFont = m_sampleFaces.FontFor(sampleFace, font, text);
            painter.setFont(textFont);
            const std::optional<QGlyphRun> sequence = m_sampleFaces.VariationSequenceRun(textFont, text);
            // When a variation sequence has its own glyph run, that run is what gets drawn, so
            // centring uses its advance and not the width of the string.
            const int textWidth = sequence ? GlyphRunAdvance(*sequence) : painter.fontMetrics().horizontalAdvance(text);
            const QPointF at(same ? x + sx : x + width / 2 - textWidth / 2, baseline);
            if (sequence)
                painter.drawGlyphRun(at, *sequence);
            else
                painter.drawText(at, text);
        }
        painter.restore();
    });
}

// ---- Glyphs ----

uint32_t CCharTableWnd::CellUnicode(const CharTableCell& cell) const
{
    const int kind = m_layout.m_nCodeKind;
    if (m_layout.m_bDrawTextFileChar)
        return cell.code;
    if (kind == CodeKind::Cid && m_layout.m_bDispVert && !m_layout.m_bDispOnlyCreatedChar) {
        // In a vertical Cid table the character is looked up through the horizontal counterpart of
        // the glyph. A glyph without one, reported as 0xFFFF, has no character here.
        const uint16_t horizontal = m_pDoc->GetHorizontalFromVert(cell.glyph);
        return horizontal != 0xFFFF ? m_pDoc->GlyphToUnicode(horizontal) : 0;
    }
    if (kind == CodeKind::Cid) {
        uint32_t code = 0;
        uint32_t selector = 0;
        m_pDoc->GetGlyphUnicodeAndSelector(cell.glyph, code, selector);
        return code;
    }
    if (kind == CodeKind::Unicode)
        return cell.code;
    return ConvertCodeToUnicode(cell.code, kind, m_layout.FontKind());
}

// Fills a small block in the middle of the glyph band. In a cell of 40 by 40 the margins are 18,
// and as this QRect includes both corner points, the block covers 18 to 21, four pixels each way.
void CCharTableWnd::DrawEmptyCodeMark(QPainter& painter, int x, int g)
{
    const int w = m_layout.m_nCellWidth;
    const int h = m_layout.m_nCellHeight;
    const int dx = w * 9 / 20;
    const int dy = h * 9 / 20;
    painter.fillRect(QRect(QPoint(x + dx, g + dy), QPoint(x + w - dx - 1, g + h - dy - 1)), ColorFromRef(m_settings.crChar));
}

// Paints filled triangles in the lower corners of the glyph band: on the right for glyphs with
// alternates, on the left for characters with variation selectors. A cell can carry both.
void CCharTableWnd::DrawCellMarks(QPainter& painter, const CharTableCell& cell, int x, int g)
{
    const int w = m_layout.m_nCellWidth;
    const int h = m_layout.m_nCellHeight;
    const int tx = CScreenDpi::ScaleX(10);
    const int ty = CScreenDpi::ScaleY(10);
    painter.setPen(Qt::NoPen);
    // The bounds test has to come before the record is read, as cell.glyph can be 0xFFFF.
    if (ShowsGsubAlternateMarks() && cell.glyph < m_pDoc->m_CharData.size()
        && !m_pDoc->m_CharData[cell.glyph].m_Alternates.empty()) {
        painter.setBrush(ColorFromRef(m_settings.crGsubAlltMark));
        painter.drawPolygon(QPolygon({QPoint(x + w - tx, g + h), QPoint(x + w, g + h - ty), QPoint(x + w, g + h)}));
    }
    const uint32_t base = CellUnicode(cell);
    std::vector<CIVSVariationSelectorInfo> selectors;
    if (ShowsIVSMarks() && base != 0 && m_pDoc->GetIVSSelectors(base, selectors)) {
        painter.setBrush(ColorFromRef(m_settings.crIVSMark));
        painter.drawPolygon(QPolygon({QPoint(x, g + h), QPoint(x, g + h - ty), QPoint(x + tx, g + h)}));
    }
    painter.setBrush(Qt::NoBrush);
}

// Decides for each cell whether it stays blank, gets the empty mark, or shows a glyph, and whether
// that glyph comes from the document's outline or from the font face.
void CCharTableWnd::DrawGlyphs(QPainter& painter)
{
    const bool installed = IsInstalledDocument(*m_pDoc);
    // Outlines are loaded on demand for a document that has a file and is not an installed font.
    const bool lazy = !installed && !m_pDoc->GetPathName().isEmpty();
    const bool plain = !m_layout.IsPerCellMode();
    const int kind = m_layout.m_nCodeKind;
    const bool symbol = m_layout.FontKind() == FontKind::Symbol;
    // Tells whether a missing outline is loaded by the cell's code or by its glyph index.
    const bool codeAddressed = (plain && kind != CodeKind::Cid) || m_layout.m_bDrawTextFileChar
        || (m_layout.m_bDispOnlyCreatedChar && kind != CodeKind::Cid && m_layout.m_bDispVert);
    const int sx = CScreenDpi::ScaleX(2);
    const int sy = CScreenDpi::ScaleY(2);
    // One view serves the whole walk and is handed to every load.
    FontFileView file;
    ForEachVisibleCell([&](int column, int row, const CharTableCell& cell) {
        if (!cell.present)
            return;
        const int x = m_layout.m_nGridLeft + (column - m_layout.m_nLeftColumn) * m_layout.m_nCellWidth;
        const int g = GlyphBandTop(row);
        if (plain && kind == CodeKind::Unicode && symbol && (cell.code < 0xF020 || cell.code > 0xF0FF))
            return;
        const bool beyondGlyphs = cell.glyph == 0xFFFF || cell.glyph >= m_pDoc->m_CharData.size();
        if (beyondGlyphs) {
            // In the fixed tables and the text-file view a code without a glyph is marked as
            // empty; in the other lists the cell stays blank.
            if (plain || m_layout.m_bDrawTextFileChar)
                DrawEmptyCodeMark(painter, x, g);
            return;
        }
        // Control codes 0 to 31 show no glyph in the fixed code tables. The test comes after the
        // one for missing glyphs, so a control code without a glyph still gets the empty mark.
        if (plain && kind != CodeKind::Cid && cell.code <= 31)
            return;
        CCharData& record = m_pDoc->m_CharData[cell.glyph];
        // A record already marked as loaded is not asked for again. In the text-file view the code
        // passed on is Unicode whatever the table's code kind.
        if (lazy && !record.m_bOutlineLoaded) {
            if (codeAddressed)
                m_pDoc->LoadCodeRange(file, m_layout.m_bDrawTextFileChar ? CodeKind::Unicode : kind, cell.code, 512, 0);
            else
                m_pDoc->LoadGlyphRange(file, cell.glyph, 512);
        }
        // An installed font's glyph is drawn from its own outline once it has been modified,
        // because the font face does not know of the edit.
        const bool ownShape = !installed || record.m_bModified;
        if (ownShape) {
            // An edited outline may reach past the em box; it stays in its cell.
            painter.save();
            // One pixel less each way keeps the outline off the grey right edge at x + width - 1.
            painter.setClipRect(QRect(x, g, m_layout.m_nCellWidth - 1, m_layout.m_nCellHeight - 1), Qt::IntersectClip);
            DrawGlyphOutlineInCell(painter, &record.m_Outline.Expanded(), x + sx, g + sy, m_bAntialias, m_pDoc, m_layout.m_nCellHeight,
                                   m_settings.crChar, true);
            painter.restore();
        }
        // The marks lie over an own outline but under an installed glyph's image, which is drawn
        // after them.
        DrawCellMarks(painter, cell, x, g);
        if (!ownShape)
            DrawInstalledGlyph(painter, cell.glyph, x + sx, g + sy);
    });
}

// Opens the font at the first call and keeps it in m_installedFace, which owns it; later calls
// return the same face while that member is set. A temporarily installed document uses its
// temporary file if it has a path for one.
FreeTypeFace& CCharTableWnd::DocumentFace()
{
    if (!m_installedFace) {
        m_installedFace = std::make_unique<FreeTypeFace>();
        const QString path = m_pDoc->m_bTemporaryInstalled && !m_pDoc->m_strTempFontPath.isEmpty()
            ? m_pDoc->m_strTempFontPath
            : m_pDoc->GetPathName();
        m_installedFace->open(path, int(m_pDoc->m_ttc.faceIndex));
    }
    return *m_installedFace;
}

// The installed face's own rendering of the glyph, by glyph index, on the
// cell's baseline: what the system shows of a glyph not edited here.
void CCharTableWnd::DrawInstalledGlyph(QPainter& painter, uint16_t glyph, int x, int y)
{
    const QImage image = RenderInstalledGlyph(DocumentFace(), glyph, CScreenDpi::PointsToPixels(m_settings.nFontSize),
                                              m_bAntialias, ColorFromRef(m_settings.crChar));
    if (image.isNull())
        return;
    // The image's offset holds its distance right of the origin and up from the baseline to its
    // top. With y 100, a baseline of 30 and an offset of (2, 25), the image goes to x + 2 and 105.
    painter.drawImage(QPoint(x + image.offset().x(), y + m_nGlyphBaseline - image.offset().y()), image);
}

// ---- Labels ----

void CCharTableWnd::DrawTableHeaders(QPainter& painter)
{
    painter.setFont(m_headerFont);
    const int h = QFontMetrics(m_headerFont).lineSpacing();
    const int width = m_layout.m_nCellWidth;
    const QRect table = TableRect();
    // Paints the text in white, then in black over it. Widening the rectangle by 2 moves centred
    // text by 1, so the white shows as a thin edge to the lower right.
    auto engraved = [&painter](const QRect& rect, const QString& text, int dx, int dy) {
        painter.setPen(kWhite);
        painter.drawText(rect.adjusted(0, 0, dx, dy), Qt::AlignCenter | Qt::TextSingleLine, text);
        painter.setPen(Qt::black);
        painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, text);
    };
    for (int column = m_layout.m_nLeftColumn; column < m_layout.m_nColumns; ++column) {
        const int x = m_layout.m_nGridLeft + (column - m_layout.m_nLeftColumn) * width;
        if (x >= table.width())
            break;
        // Columns are numbered in hexadecimal, so column 10 is headed "A".
        engraved(QRect(x, m_layout.m_nGridTop - h - 6, width, h + 6), QString::number(column, 16).toUpper(), 2, 2);
    }
    const int sx = CScreenDpi::ScaleX(2);
    const int rowHeight = m_layout.GetRowHeight();
    const uint32_t count = uint32_t(m_layout.CidCount());
    for (int row = std::max(0, m_layout.m_nTopRow); row < m_layout.m_nRowCount && RowTop(row) < table.height(); ++row) {
        QString label;
        // The two row-start lists are indexed by row without a check, so the layout's row count
        // must not exceed the length of the list in use.
        switch (m_layout.m_nCodeKind) {
        case CodeKind::ShiftJis:
            label = Hex4(m_layout.m_sjisRowStarts[size_t(row)]);
            break;
        case CodeKind::Jis:
            label = Hex4(m_layout.m_jisRowStarts[size_t(row)]);
            break;
        case CodeKind::Unicode:
            label = Hex4(m_layout.UnicodeRowFirstCode(row));
            break;
        default: {
            // The width is taken from the highest number, count - 1, so that all labels are
            // equally long: 100 glyphs end at 99 and need 2 digits. With a count of 500, row 7
            // reads "070".
            const int digits = count < 101 ? 2 : count < 1001 ? 3 : count < 10001 ? 4 : 5;
            label = QStringLiteral("%1").arg(row * 10, digits, 10, QLatin1Char('0'));
        }
        }
        engraved(QRect(sx, RowTop(row), m_layout.m_nGridLeft - 2 - sx, rowHeight), label, CScreenDpi::ScaleX(2),
                 CScreenDpi::ScaleY(2));
    }
}

// Writes each present cell's code into the band between sample and glyph. The text-file view holds
// Unicode and has to be converted to the table's code kind first.
void CCharTableWnd::DrawCodeLabels(QPainter& painter)
{
    painter.setFont(m_codeLabelFont);
    painter.setPen(ColorFromRef(m_settings.crChar));
    const int kind = m_layout.m_nCodeKind;
    const int height = m_layout.m_nCodeLabelHeight;
    ForEachVisibleCell([&](int column, int row, const CharTableCell& cell) {
        if (!cell.present)
            return;
        const int x = m_layout.m_nGridLeft + (column - m_layout.m_nLeftColumn) * m_layout.m_nCellWidth;
        const int top = RowTop(row) + (m_layout.m_bSampleBandShown ? m_layout.m_nSampleHeight : 0);
        const QRect band(x, top, m_layout.m_nCellWidth, height);
        const auto centred = Qt::AlignCenter | Qt::TextSingleLine;
        // Here the cell's code is already of the table's kind: decimal for Cid, hexadecimal for
        // the rest.
        if (!m_layout.m_bDrawTextFileChar) {
            painter.drawText(band, centred, kind == CodeKind::Cid ? QString::number(cell.code) : Hex4(cell.code));
            return;
        }
        if (kind == CodeKind::Cid) {
            if (cell.glyph != 0xFFFF)
                painter.drawText(band, centred, QString::number(m_pDoc->CidOfGlyph(cell.glyph)));
            return;
        }
        const int fontKind = m_layout.FontKind();
        const uint32_t code = kind == CodeKind::ShiftJis ? ConvertCodeToSJIS(cell.code, CodeKind::Unicode, fontKind)
            : kind == CodeKind::Jis                     ? ConvertCodeToJIS(cell.code, CodeKind::Unicode, fontKind)
                                                        : cell.code;
        // A code of 0 leaves the label blank, whether it came from a conversion or from the cell
        // itself.
        if (code == 0)
            return;
        if (cell.selector == 0) {
            painter.drawText(band, centred, Hex4(code));
            return;
        }
        painter.setFont(m_smallLabelFont);
        const QString selector = QString::number(cell.selector, 16).toUpper();
        // Code and selector share a line in cells at least 80 wide. In narrower ones the band is
        // split: a height of 21 gives 10 to the code and 11 to the selector.
        if (m_layout.m_nCellWidth > 79) {
            painter.drawText(band, centred, Hex4(code) + QLatin1Char(' ') + selector);
        } else {
            // This name hides the outer position of the same name, which is why the lines below
            // take it from band.top().
            const auto top = Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine;
            painter.drawText(QRect(x, band.top() + 1, band.width(), height / 2), top, Hex4(code));
            painter.drawText(QRect(x + 1, band.top() + height / 2, band.width() - 1, height - height / 2), top, selector);
        }
        // The font is set once before the walk, so the next cell depends on it being put back.
        painter.setFont(m_codeLabelFont);
    });
}
