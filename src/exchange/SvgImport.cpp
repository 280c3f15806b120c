#include "exchange/SvgImport.h"

#include "exchange/Svg.h"
#include "geometry/OutlineCleanup.h"
#include "geometry/OverlapRemoval.h"
#include "platform/FileErrors.h"
#include "platform/RegularFile.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <deque>
#include <optional>
#include <set>
#include <unordered_map>

namespace {

using Figure = std::vector<CDBGlyphPoint>;
// A figure being joined: joins prepend as often as they append.
using Chain = std::deque<CDBGlyphPoint>;

// Ends closer than this, in font units, meet.
constexpr double kMeet = 0.1;

// Points a drawing may bring to the join; beyond, it is refused. Far more
// than a glyph holds, and it keeps the joining and the direction fixing
// after an import within a fraction of a second.
constexpr size_t kMaxDrawingPoints = 262144;

bool Meet(const CDBGlyphPoint& a, const CDBGlyphPoint& b)
{
    return PointsNear(a, b, kMeet);
}

// Joins g onto f by the first of the four end-to-end rules that matches;
// false when none does.
bool JoinFigures(Chain& f, const Chain& g)
{
    if (Meet(f.front(), g.front())) {
        f.front().flags &= ~PointFlag::ContourStart;
        f.insert(f.begin(), g.rbegin(), g.rend() - 1);
        f.front().flags |= PointFlag::ContourStart;
    } else if (Meet(f.front(), g.back())) {
        f.front().flags &= ~PointFlag::ContourStart;
        f.insert(f.begin(), g.begin(), g.end() - 1);
    } else if (Meet(f.back(), g.front())) {
        f.insert(f.end(), g.begin() + 1, g.end());
    } else if (Meet(f.back(), g.back())) {
        f.insert(f.end(), g.rbegin() + 1, g.rend());
        f.back().flags &= ~PointFlag::ContourStart;
    } else {
        return false;
    }
    return true;
}

bool CanJoin(const Chain& f, const Chain& g)
{
    return Meet(f.front(), g.front()) || Meet(f.front(), g.back()) || Meet(f.back(), g.front())
        || Meet(f.back(), g.back());
}

// The open figures by the grid cells (kMeet wide) their ends lie in, so that
// the figures an end may meet are found among its neighbours instead of
// among all figures. An entry whose figure has since moved its ends or been
// used up stays until a search passes it; every candidate is checked.
class EndGrid {
public:
    void Add(const CDBGlyphPoint& end, size_t figure)
    {
        if (const auto key = Key(end.x, end.y))
            m_cells[*key].insert(figure);
    }
    // The smallest figure above `after` in the cells around p that `accept`s.
    template <typename Accept>
    std::optional<size_t> FirstAround(const CDBGlyphPoint& p, size_t after, Accept accept)
    {
        std::optional<size_t> best;
        if (!Cell(p.x) || !Cell(p.y))
            return best;
        for (int64_t dx = -1; dx <= 1; ++dx) {
            for (int64_t dy = -1; dy <= 1; ++dy) {
                const auto cell = m_cells.find(Pack(*Cell(p.x) + dx, *Cell(p.y) + dy));
                if (cell == m_cells.end())
                    continue;
                for (auto it = cell->second.upper_bound(after); it != cell->second.end();) {
                    if (best && *it >= *best)
                        break;
                    const int verdict = accept(*it);
                    if (verdict < 0) {
                        it = cell->second.erase(it);
                        continue;
                    }
                    if (verdict > 0) {
                        best = *it;
                        break;
                    }
                    ++it;
                }
            }
        }
        return best;
    }

private:
    static std::optional<int64_t> Cell(double v)
    {
        // Ends beyond this share the outermost cells, where the check sorts them.
        constexpr double kFar = 1e15;
        if (!std::isfinite(v))
            return std::nullopt;
        return int64_t(std::floor(std::clamp(v, -kFar, kFar) / kMeet));
    }
    static uint64_t Pack(int64_t x, int64_t y) { return uint64_t(x) * 0x9E3779B97F4A7C15ull ^ uint64_t(y); }
    std::optional<uint64_t> Key(double x, double y)
    {
        const auto cx = Cell(x), cy = Cell(y);
        if (!cx || !cy)
            return std::nullopt;
        return Pack(*cx, *cy);
    }
    std::unordered_map<uint64_t, std::set<size_t>> m_cells;
};

// Closes or joins the open figures. Each step takes the first open figure
// that closes or joins a later one (the first such), then starts again from
// the first figure; a step only changes figure i and removes a later one, so
// the figures before i stay as they were and the next search starts at i.
void JoinOpenFigures(std::vector<Chain>& open, std::vector<Figure>& closed)
{
    std::vector<bool> live(open.size(), true);
    EndGrid grid;
    for (size_t i = 0; i < open.size(); ++i) {
        grid.Add(open[i].front(), i);
        grid.Add(open[i].back(), i);
    }
    for (size_t i = 0; i < open.size();) {
        if (!live[i]) {
            ++i;
            continue;
        }
        Chain& f = open[i];
        if (Meet(f.front(), f.back())) {
            f.back().flags |= PointFlag::ContourEnd;
            closed.emplace_back(f.begin(), f.end());
            live[i] = false;
            ++i;
            continue;
        }
        // -1 drops a used-up entry, 1 accepts, 0 passes a stale one.
        const auto accept = [&](size_t j) { return !live[j] ? -1 : CanJoin(f, open[j]) ? 1 : 0; };
        std::optional<size_t> j = grid.FirstAround(f.front(), i, accept);
        if (const auto other = grid.FirstAround(f.back(), i, accept); other && (!j || *other < *j))
            j = other;
        if (!j) {
            ++i;
            continue;
        }
        JoinFigures(f, open[*j]);
        live[*j] = false;
        open[*j] = Chain();
        grid.Add(f.front(), i);
        grid.Add(f.back(), i);
    }
    std::vector<Chain> left;
    for (size_t i = 0; i < open.size(); ++i)
        if (live[i])
            left.push_back(std::move(open[i]));
    open = std::move(left);
}

// A value as the message quotes it: a long path or list cut short.
QString QuotedSvgValue(const QByteArray& value)
{
    constexpr qsizetype kShown = 40;
    const QString text = QString::fromUtf8(value).simplified();
    return QStringLiteral("\"%1\"").arg(text.size() > kShown ? text.left(kShown) + QStringLiteral("…") : text);
}

// What the defect is, in the words of the other refusals.
QString SvgDefectMessage(const SvgDefect& defect)
{
    const QString where = QStringLiteral("<%1> 要素").arg(defect.element);
    switch (defect.kind) {
    case SvgDefect::BadViewBox:
        return QStringLiteral("SVGファイルの %1の viewBox 属性 %2 が正しくないため、取り込めません。"
                              "viewBox には 4 つの数値を指定し、幅と高さは 0 より大きくしてください。")
            .arg(where, QuotedSvgValue(defect.value));
    case SvgDefect::BadLength:
        return QStringLiteral("SVGファイルの %1の %2 属性 %3 が正しい長さではないため、取り込めません。")
            .arg(where, defect.attribute, QuotedSvgValue(defect.value));
    case SvgDefect::SingularTransform:
        return QStringLiteral("SVGファイルの %1の transform 属性 %2 は図形をつぶすか有限の数値にならない変換のため、"
                              "取り込めません。")
            .arg(where, QuotedSvgValue(defect.value));
    case SvgDefect::NonFiniteNumber:
        if (defect.attribute.isEmpty())
            return QStringLiteral("SVGファイルの %1の座標が大きすぎて数値にならないため、取り込めません。").arg(where);
        return QStringLiteral("SVGファイルの %1の %2 属性の数値が大きすぎて座標にならないため、取り込めません。")
            .arg(where, defect.attribute);
    case SvgDefect::None: break;
    }
    return QString();
}

// Whether a double rounds (half away from zero) into a signed 16-bit coordinate.
bool FitsSvgCoordinate(double v)
{
    return std::isfinite(v) && v > -32768.5 && v < 32767.5;
}

} // namespace

std::vector<std::vector<CDBGlyphPoint>> ScaleAndJoinSvgFigures(const std::vector<CSVGFigure>& figures, double scale,
                                                               double ascent)
{
    std::vector<Figure> closed;
    std::vector<Chain> open;
    for (const CSVGFigure& source : figures) {
        if (source.points.empty())
            continue;
        Figure figure = source.points;
        for (CDBGlyphPoint& point : figure) {
            point.x = point.x * scale;
            point.y = ascent - point.y * scale;
        }
        if (figure.back().HasFlag(PointFlag::ContourEnd))
            closed.push_back(std::move(figure));
        else
            open.emplace_back(figure.begin(), figure.end());
    }
    JoinOpenFigures(open, closed);
    for (Chain& figure : open) {
        if (figure.size() <= 2)
            continue;
        figure.back().flags |= PointFlag::ContourEnd;
        closed.emplace_back(figure.begin(), figure.end());
    }
    return closed;
}

std::optional<SvgImportedOutline> ConvertSvgDrawing(const std::vector<CSVGFigure>& figures, double width,
                                                    double height, uint16_t ascent, uint16_t descent,
                                                    QString* refusal)
{
    const auto refuse = [refusal](const QString& message) {
        if (refusal)
            *refusal = message;
        return std::nullopt;
    };
    // A drawing without a height gives no scale at all.
    if (!(std::fabs(height) > 0) || !std::isfinite(height))
        return refuse(QStringLiteral("SVGファイルに図形の高さ (svg 要素の viewBox 属性または height 属性) がないため、"
                                     "取り込めません。"));
    const double scale = (double(ascent) + double(descent)) / height;
    size_t drawn = 0;
    for (const CSVGFigure& figure : figures)
        drawn += figure.points.size();
    if (drawn > kMaxDrawingPoints)
        return refuse(QStringLiteral("図形の点が多すぎるため、取り込めません。取り込める点は %1 個までです。")
                          .arg(kMaxDrawingPoints));
    SvgImportedOutline result;
    const double advance = std::trunc(width * scale);
    if (!std::isfinite(advance) || advance < 0 || advance > 65535)
        return refuse(QStringLiteral("図形の幅が文字幅の範囲 (0～65535) を超えるため、取り込めません。"));
    result.advanceWidth = uint16_t(advance);
    for (const Figure& figure : ScaleAndJoinSvgFigures(figures, scale, ascent)) {
        for (const CDBGlyphPoint& point : figure) {
            if (!FitsSvgCoordinate(point.x) || !FitsSvgCoordinate(point.y))
                return refuse(QStringLiteral("図形が座標の範囲 (-32768～32767) を超えるため、取り込めません。"));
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

std::optional<SvgImportedOutline> ReadSvgOutlineFile(const QString& path, uint16_t ascent, uint16_t descent,
                                                     QString* refusal)
{
    QFile file(path);
    FileException openError;
    if (!OpenRegularFile(file, QIODevice::ReadOnly, &openError)) {
        if (refusal)
            *refusal = GetFileOpenErrorText(openError);
        return std::nullopt;
    }
    CSVG svg;
    if (!svg.ReadDocument(file)) {
        if (svg.TooDeep() && refusal)
            *refusal = QStringLiteral("SVGファイルの要素の入れ子が深すぎるため、取り込めません。入れ子は %1 段までです。")
                           .arg(CSVG::kMaxDepth);
        else if (refusal)
            *refusal = SvgDefectMessage(svg.Defect());
        return std::nullopt;
    }
    return ConvertSvgDrawing(svg.Figures(), svg.Width(), svg.Height(), ascent, descent, refusal);
}
