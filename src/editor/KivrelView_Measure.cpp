// The measuring line: the ruler tool's measurement and the dimensions of
// guide lines, with a dot at every crossing and the distances between them.

#include "editor/KivrelView.h"

#include "editor/GlyphViewColours.h"
#include "editor/MeasureLinePlan.h"
#include "model/KivrelDoc.h"
#include "platform/ScreenDpi.h"

#include <QPainter>

namespace {

const QColor kLineColour = ColorFromRef(ViewColour::kMeasureLine);
const QColor kAzure = ColorFromRef(ViewColour::kAzure);
const QColor kMeasureGrey = ColorFromRef(ViewColour::kMeasureLabel);

} // namespace

void CKivrelView::DrawMeasureLine(QPainter& painter, CDBPoint s, CDBPoint e, const std::vector<CGlyphPoint>& outline,
                                  bool drawLine, bool showStart, bool showAngle, bool extended)
{
    const MeasurePlan plan = PlanMeasureLine(s, e, outline, extended);
    const auto client = [&](CDBPoint p) { return LogicalToClient(Logical(p.x), Logical(p.y)); };
    // The dots keep the pen of the line: the line's colour when it is drawn.
    QPen dotPen(Qt::black);
    if (drawLine) {
        dotPen = QPen(kLineColour, 1);
        painter.setPen(dotPen);
        painter.drawLine(client(s), client(e));
    }
    const QFont font = MeasureLabelFont();
    const CDBPoint& from = plan.from;
    const CDBPoint& to = plan.to;
    if (showStart) {
        // On the side away from the line.
        const int x = Logical(from.x) + (to.x >= from.x ? -CScreenDpi::ScaleX(30) : CScreenDpi::ScaleX(30));
        const int y = Logical(from.y) + (to.y >= from.y ? -CScreenDpi::ScaleY(10) : CScreenDpi::ScaleY(10));
        const QPoint c = LogicalToClient(x, y);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QRect(c.x() - CScreenDpi::ScaleX(50), c.y() - CScreenDpi::ScaleY(8), CScreenDpi::ScaleX(100),
                               CScreenDpi::ScaleY(16)),
                         Qt::AlignCenter | Qt::TextSingleLine,
                         QStringLiteral("(%1,%2)").arg(RoundToInt(from.x)).arg(RoundToInt(from.y)));
    }
    // Point by point: the distance to the next point, then the point's dot,
    // so that a dot lies over the label before it.
    const std::vector<MeasureLabel> labels = MeasureDistanceLabels(plan.points);
    const int r = CScreenDpi::ScaleX(2);
    for (size_t i = 0; i < plan.points.size(); ++i) {
        for (const MeasureLabel& label : labels)
            if (label.from == i)
                DrawLabelBox(painter, QPoint(Logical(label.at.x), Logical(label.at.y)), label.text, font, kMeasureGrey);
        painter.setBrush(kAzure);
        painter.setPen(dotPen);
        const QPoint c = client(plan.points[i]);
        painter.drawEllipse(QRect(c.x() - r, c.y() - r, 2 * r + 1, 2 * r + 1));
    }
    if (showAngle) {
        const int x = Logical(to.x) + (to.x >= from.x ? CScreenDpi::ScaleX(30) : -CScreenDpi::ScaleX(30));
        const int y = Logical(to.y) + (to.y >= from.y ? CScreenDpi::ScaleY(20) : -CScreenDpi::ScaleY(20));
        DrawLabelBox(painter, QPoint(x, y), MeasureAngleLabel(from, to), font, kMeasureGrey);
    }
}

void CKivrelView::DrawGuideLineDimensions(QPainter& painter)
{
    const CKivrelDoc* doc = GetKivrelDoc();
    const CCharData* record = ShownRecord();
    if (!doc || !record)
        return;
    const int W = CurrentDrawState().advanceWidth;
    const auto measure = [&](const std::vector<CGuideLine>& lines, bool horizontal) {
        for (const CGuideLine& line : lines) {
            if (!line.showDimension)
                continue;
            const auto [p, q] = GuideDimensionEnds(line, horizontal, doc->m_Ascent, doc->m_Descent, W);
            DrawMeasureLine(painter, p, q, record->m_Outline, false, false, false, true);
        }
    };
    measure(m_GuideLines.horizontal, true);
    measure(m_GuideLines.vertical, false);
}
