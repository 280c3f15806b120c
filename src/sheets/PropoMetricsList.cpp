/*
 * Turns a font's GPOS single adjustments into list rows and a tab-separated text file, and
 * computes where the preview draws a glyph. The list and the file build their rows with the same
 * helper, so they show the same values. The two preview functions share one scale rule and differ
 * in the axis along which they lay out the halves. All of it is plain calculation except the
 * export, which writes to disk.
 */
#include "sheets/PropoMetricsList.h"

#include "platform/StreamedExportFile.h"

#include <cmath>

namespace {

// Halfway values go away from zero.
int Round(double value)
{
    return int(std::lround(value));
}

PropoMetricsRow PropoMetricsRowOf(const GPOS_SingleAdjustment& entry, const std::function<QString(int)>& textOf,
                                  const std::function<int(int)>& cidOf)
{
    return {entry.glyph, cidOf(entry.glyph), textOf(entry.glyph), entry.placement, entry.advance};
}

double Scale(const PropoPreviewInput& in, int cellSize)
{
    const int em = in.ascent + in.descent;
    // Descent counts as a positive depth here. An empty em gives scale 0, which collapses the
    // boxes instead of dividing by zero.
    return em > 0 ? double(cellSize) / em : 0.0;
}

} // namespace

std::vector<PropoMetricsRow> PropoMetricsRows(const std::vector<GPOS_SingleAdjustment>& store,
                                              const std::function<QString(int)>& textOf,
                                              const std::function<int(int)>& cidOf)
{
    std::vector<PropoMetricsRow> rows;
    rows.reserve(store.size());
    for (const GPOS_SingleAdjustment& entry : store)
        rows.push_back(PropoMetricsRowOf(entry, textOf, cidOf));
    return rows;
}

QStringList PropoMetricsColumnTitles(bool vertical)
{
    if (vertical)
        return {QStringLiteral("CID"), QStringLiteral("文字"), QStringLiteral("Y方向位置増減量"),
                QStringLiteral("文字高さ増減量")};
    return {QStringLiteral("CID"), QStringLiteral("文字"), QStringLiteral("X方向位置増減量"),
            QStringLiteral("文字幅増減量")};
}

QString PropoMetricsFileHeader(bool vertical)
{
    return PropoMetricsColumnTitles(vertical).join(u'\t') + QStringLiteral("\r\n");
}

QString PropoMetricsFileLine(const PropoMetricsRow& row)
{
    return QStringLiteral("%1\t\"%2\"\t%3\t%4\r\n").arg(row.cid).arg(row.text).arg(row.placement).arg(row.advance);
}

bool ExportPropoMetricsList(const QString& path, bool vertical, const std::vector<GPOS_SingleAdjustment>& store,
                            const std::function<QString(int)>& textOf, const std::function<int(int)>& cidOf)
{
    StreamedExportFile file;
    if (!file.Open(path))
        return false;
    // The length is given because these are raw bytes, not text to convert. They must come before
    // the header.
    file.Append("\xFF\xFE", 2);
    file.AppendUtf16LE(PropoMetricsFileHeader(vertical));
    // Each line is made and appended in turn, so a large font needs no complete row list in
    // memory.
    for (const GPOS_SingleAdjustment& entry : store)
        file.AppendUtf16LE(PropoMetricsFileLine(PropoMetricsRowOf(entry, textOf, cidOf)));
    return file.Finish();
}

PropoPreviewLayout HorizontalPropoPreview(const PropoPreviewInput& in)
{
    const int h = in.client.height();
    // A tenth of the height is the margin above, between and below the two cells. Height 200 gives
    // margin 20 and cells of (200 - 60) / 2 = 70 pixels.
    const int m = int(h * 0.1);
    PropoPreviewLayout out;
    out.cellSize = (h - 3 * m) / 2;
    out.scale = Scale(in, out.cellSize);
    const double k = out.scale;
    const double x0 = in.offset;

    PropoPreviewPart& fixed = out.fixed;
    fixed.label = QRect(0, 0, in.offset, h / 2);
    fixed.cell = QPoint(in.offset, m);
    const double base = m + in.ascent * k;
    fixed.baseline = QLineF(x0, base, x0 + in.advance * k, base);
    fixed.advanceBox = QRectF(QPointF(x0, m), QPointF(x0 + in.advance * k, m + out.cellSize));

    PropoPreviewPart& propo = out.proportional;
    // The lower cell starts half a margin below the middle: for height 200 at 110, ending at 180.
    const double y1 = h / 2.0 + m / 2.0;
    // Taking h - h / 2 gives an odd pixel to the lower label, so the two labels leave no gap.
    propo.label = QRect(0, h / 2, in.offset, h - h / 2);
    propo.cell = QPoint(Round(x0 + in.placement * k), Round(y1));
    const double base1 = y1 + in.ascent * k;
    // Placement moves the glyph cell alone; the baseline and box still start at x0. At scale 0.07,
    // advance 1000 with delta -200 gives a box 56 pixels wide instead of 70.
    const double width = (in.advance + in.advanceDelta) * k;
    propo.baseline = QLineF(x0, base1, x0 + width, base1);
    propo.advanceBox = QRectF(QPointF(x0, y1), QPointF(x0 + width, y1 + out.cellSize));
    return out;
}

PropoPreviewLayout VerticalPropoPreview(const PropoPreviewInput& in)
{
    const int w = in.client.width();
    const int m = int(w * 0.1);
    PropoPreviewLayout out;
    out.cellSize = (w - 3 * m) / 2;
    out.scale = Scale(in, out.cellSize);
    const double k = out.scale;
    const double y0 = in.offset;
    // Top of the glyph cell when the vertical origin lies on y0. An origin equal to the ascent
    // puts the cell exactly at y0.
    const double t = (in.verticalOrigin - in.ascent) * k + y0;
    const double width = in.advance * k;

    PropoPreviewPart& fixed = out.fixed;
    fixed.label = QRect(0, 0, w / 2, in.offset);
    fixed.cell = QPoint(m, Round(t));
    fixed.advanceBox = QRectF(QPointF(m, y0), QPointF(m + width, y0 + in.advanceHeight * k));

    PropoPreviewPart& propo = out.proportional;
    const double x1 = w / 2.0 + m / 2.0;
    propo.label = QRect(w / 2, 0, w - w / 2, in.offset);
    // Font y grows upwards and screen y downwards, so a positive placement is subtracted and
    // raises the glyph.
    propo.cell = QPoint(Round(x1), Round(t - in.placement * k));
    propo.advanceBox =
        QRectF(QPointF(x1, y0), QPointF(x1 + width, y0 + (in.advanceHeight + in.advanceDelta) * k));
    return out;
}
