#include "exchange/SvgImport.h"

#include "exchange/Svg.h"
#include "geometry/OutlineCleanup.h"
#include "geometry/OverlapRemoval.h"

#include <QFile>

#include <algorithm>
#include <cmath>

namespace {

using Figure = std::vector<CDBGlyphPoint>;

// Ends closer than this, in font units, meet.
constexpr double kMeet = 0.1;

bool Meet(const CDBGlyphPoint& a, const CDBGlyphPoint& b)
{
    return PointsNear(a, b, kMeet);
}

Figure Reversed(const Figure& figure)
{
    return Figure(figure.rbegin(), figure.rend());
}

// Joins g onto f by the first of the four end-to-end rules that matches;
// false when none does.
bool JoinFigures(Figure& f, const Figure& g)
{
    if (Meet(f.front(), g.front())) {
        Figure joined = Reversed(g);
        joined.pop_back();
        joined.front().flags |= PointFlag::ContourStart;
        f.front().flags &= ~PointFlag::ContourStart;
        joined.insert(joined.end(), f.begin(), f.end());
        f = std::move(joined);
    } else if (Meet(f.front(), g.back())) {
        Figure joined(g.begin(), g.end() - 1);
        f.front().flags &= ~PointFlag::ContourStart;
        joined.insert(joined.end(), f.begin(), f.end());
        f = std::move(joined);
    } else if (Meet(f.back(), g.front())) {
        f.insert(f.end(), g.begin() + 1, g.end());
    } else if (Meet(f.back(), g.back())) {
        const Figure reversed = Reversed(g);
        f.insert(f.end(), reversed.begin() + 1, reversed.end());
        f.back().flags &= ~PointFlag::ContourStart;
    } else {
        return false;
    }
    return true;
}

// One step of joining: closes or joins one open figure; false when nothing
// could be closed or joined. After every change the passes start again from
// the first open figure.
bool JoinStep(std::vector<Figure>& open, std::vector<Figure>& closed)
{
    for (size_t i = 0; i < open.size(); ++i) {
        Figure& f = open[i];
        if (Meet(f.front(), f.back())) {
            f.back().flags |= PointFlag::ContourEnd;
            closed.push_back(std::move(f));
            open.erase(open.begin() + qsizetype(i));
            return true;
        }
        for (size_t j = i + 1; j < open.size(); ++j) {
            if (JoinFigures(f, open[j])) {
                open.erase(open.begin() + qsizetype(j));
                return true;
            }
        }
    }
    return false;
}

// Whether a double rounds (half away from zero) into a signed 16-bit coordinate.
bool FitsCoordinate(double v)
{
    return std::isfinite(v) && v > -32768.5 && v < 32767.5;
}

} // namespace

std::vector<std::vector<CDBGlyphPoint>> ScaleAndJoinSvgFigures(const std::vector<CSVGFigure>& figures, double scale,
                                                               double ascent)
{
    std::vector<Figure> closed, open;
    for (const CSVGFigure& source : figures) {
        if (source.points.empty())
            continue;
        Figure figure = source.points;
        for (CDBGlyphPoint& point : figure) {
            point.x = point.x * scale;
            point.y = ascent - point.y * scale;
        }
        (figure.back().HasFlag(PointFlag::ContourEnd) ? closed : open).push_back(std::move(figure));
    }
    while (!open.empty() && JoinStep(open, closed)) {
    }
    for (Figure& figure : open) {
        if (figure.size() <= 2)
            continue;
        figure.back().flags |= PointFlag::ContourEnd;
        closed.push_back(std::move(figure));
    }
    return closed;
}

std::optional<SvgImportedOutline> ConvertSvgDrawing(const std::vector<CSVGFigure>& figures, double width,
                                                    double height, uint16_t ascent, uint16_t descent)
{
    // A drawing without a height gives no scale at all.
    if (!(std::fabs(height) > 0) || !std::isfinite(height))
        return std::nullopt;
    const double scale = (double(ascent) + double(descent)) / height;
    SvgImportedOutline result;
    const double advance = std::trunc(width * scale);
    if (!std::isfinite(advance) || advance < 0 || advance > 65535)
        return std::nullopt;
    result.advanceWidth = uint16_t(advance);
    for (const Figure& figure : ScaleAndJoinSvgFigures(figures, scale, ascent)) {
        for (const CDBGlyphPoint& point : figure) {
            if (!FitsCoordinate(point.x) || !FitsCoordinate(point.y))
                return std::nullopt;
            CGlyphPoint converted = ToGlyphPoint(point);
            converted.flags |= PointFlag::Selected;
            result.points.push_back(converted);
        }
    }
    RemoveDegenerateCurves(result.points);
    RemoveDuplicateContourPoints(result.points);
    RemoveTinyContours(result.points);
    MarkSmoothPoints(result.points);
    return result;
}

std::optional<SvgImportedOutline> ReadSvgOutlineFile(const QString& path, uint16_t ascent, uint16_t descent)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    CSVG svg;
    if (!svg.ReadDocument(file))
        return std::nullopt;
    return ConvertSvgDrawing(svg.Figures(), svg.Width(), svg.Height(), ascent, descent);
}
