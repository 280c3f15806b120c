/*
 * Index arithmetic for a pop-up grid, plus the wording of its tips. CellRect and HitTest both work
 * from the margins, cellWidth and RowHeight, so painting and mouse agree on where a cell lies.
 * SizeFor only fills its out parameters; columns, rows and count must be stored in the struct
 * before the other methods give useful results. Indices run left to right, then down.
 */
#include "chartable/SubCharTableGrid.h"

#include "model/UnicodeIVS.h"

#include <algorithm>
#include <cmath>

void SubCharTableGrid::SizeFor(int n, int& columns, int& rows)
{
    int s = int(std::sqrt(double(std::max(n, 0))));
    // Correct the floating root at exact squares either way.
    while ((s + 1) * (s + 1) <= n)
        ++s;
    while (s > 0 && s * s > n)
        --s;
    // 9 cells give 3 x 3, and 0 cells give 0 x 0.
    if (s * s == n) {
        columns = rows = s;
        return;
    }
    columns = s + 1;
    // For n = 5, s is 2 and 2 * 3 holds all five, so 3 columns and 2 rows; for n = 7 the six cells
    // are too few and a third row is added.
    rows = s * (s + 1) < n ? s + 1 : s;
}

QSize SubCharTableGrid::ClientSize() const
{
    return QSize(columns * cellWidth + 2 * marginX, rows * RowHeight() + 2 * marginY);
}

QRect SubCharTableGrid::CellRect(int index) const
{
    const int column = columns > 0 ? index % columns : 0;
    const int row = columns > 0 ? index / columns : 0;
    return QRect(marginX + column * cellWidth, marginY + row * RowHeight(), cellWidth, RowHeight());
}

QRect SubCharTableGrid::GlyphBand(int index) const
{
    const QRect cell = CellRect(index);
    return QRect(cell.left(), cell.top() + (showSample ? sampleHeight : 0), cellWidth, cellHeight);
}

int SubCharTableGrid::HitTest(int x, int y) const
{
    const QSize client = ClientSize();
    // Margins are refused before dividing, because a small negative offset would truncate to
    // column or row 0.
    if (x < marginX || x >= client.width() - marginX || y < marginY || y >= client.height() - marginY)
        return -1;
    const int column = (x - marginX) / std::max(1, cellWidth);
    if (column >= columns)
        return -1;
    const int index = column + (y - marginY) / std::max(1, RowHeight()) * columns;
    return index < count ? index : -1;
}

QPoint ClampPopupToScreen(QPoint pos, QSize outer, const QRect& screen)
{
    // x + width is one past the last pixel, unlike QRect::right(), so a window may end flush with
    // the edge.
    const int right = screen.x() + screen.width();
    const int bottom = screen.y() + screen.height();
    if (pos.x() + outer.width() > right)
        pos.setX(right - outer.width());
    if (pos.y() + outer.height() > bottom)
        pos.setY(bottom - outer.height());
    return pos;
}

namespace {

QString GridHex(uint32_t value)
{
    return QString::number(value, 16).toUpper();
}

} // namespace

QString GsubTipText(int cid, uint32_t unicode, uint32_t sequenceCode, uint32_t sequenceSelector, uint32_t shiftJis,
                    uint32_t jis)
{
    QString text = QStringLiteral("CID:%1\nUnicode:").arg(cid);
    // The glyph's own code wins over a variation sequence; the dashes appear only when both are 0.
    if (unicode != 0)
        text += GridHex(unicode) + u'\n';
    else if (sequenceCode != 0)
        text += GridHex(sequenceCode) + u' ' + GridHex(sequenceSelector) + u'\n';
    else
        text += QStringLiteral("----\n");
    text += QStringLiteral("SJIS:") + (shiftJis != 0 ? GridHex(shiftJis) : QStringLiteral("----")) + u'\n';
    text += QStringLiteral("JIS:") + (jis != 0 ? GridHex(jis) : QStringLiteral("----"));
    return text;
}

QString IvsTipText(uint32_t base, const CIVSVariationSelectorInfo& entry, uint32_t cid, uint32_t glyphUnicode)
{
    QString text = QStringLiteral("Unicode:%1 %2\n").arg(GridHex(base), GridHex(entry.selector));
    if (glyphUnicode != 0 && glyphUnicode != base)
        text += QStringLiteral("Unicode:%1\n").arg(GridHex(glyphUnicode));
    text += QStringLiteral("CID:%1").arg(cid);
    if (entry.isDefault)
        text += QStringLiteral("\nUnicode %1のデフォルト").arg(GridHex(base));
    return text;
}
