/*
 * Turns SVG path data and arcs into outline points whose curves are all cubic, and transform lists
 * into matrices that map such points. PathDataReader takes a command letter, reads its numbers
 * through SvgReadNumber and SvgLeadingNumber, and appends to the caller's vector; arcs go on
 * through AddArc to ArcToBezier. Its commands share the current point, the subpath start and the
 * last letter, so their order matters. Transform lists all pass through ForEachTransformEntry,
 * which hands each complete entry to its user: one maps points, one composes a single matrix, one
 * checks that the entries can be undone.
 */
#include "exchange/SvgPathData.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>

namespace {

// The share of the way from an end of a quarter circle to the corner of its tangents at which a
// cubic's control point lies.
constexpr double kKappa = 0.5522847;
// Below this, distances, radii and divisors count as zero.
constexpr double kTiny = 1e-11;

bool IsPathBlank(char c)
{
    return c == '\t' || c == '\n' || c == '\r' || c == ' ';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsNumberStart(char c)
{
    return IsDigit(c) || c == '+' || c == '-' || c == '.';
}

// Zero is the reader's last letter before any command has been seen, and must not pass for one.
bool IsCommandLetter(char c)
{
    return c != 0 && QByteArray("MmZzLlHhVvCcSsQqTtAa").contains(c);
}

} // namespace

size_t SvgSkipSpaces(const QByteArray& text, size_t pos)
{
    while (pos < size_t(text.size()) && IsPathBlank(text[qsizetype(pos)]))
        ++pos;
    return pos;
}

// Takes the longest run that can still be one number and returns the place after it. Numbers may
// stand without a separator: "10-5" stops at the minus and gives 10, and "1.5.5" stops at the
// second point and gives 1.5, leaving ".5" for the next call. When no number stands at pos, the
// text comes back empty and pos unchanged.
size_t SvgReadNumber(const QByteArray& text, size_t pos, QByteArray& number)
{
    number.clear();
    bool dotSeen = false;
    char previous = 0;
    for (; pos < size_t(text.size()); ++pos) {
        const char c = text[qsizetype(pos)];
        bool allowed = false;
        if (IsDigit(c))
            allowed = true;
        else if (c == '.')
            allowed = !dotSeen && (previous == 0 || IsDigit(previous) || previous == '+' || previous == '-');
        else if (c == 'e' || c == 'E')
            allowed = IsDigit(previous) || previous == '.';
        else if (c == '+' || c == '-')
            allowed = previous == 0 || previous == 'e' || previous == 'E';
        if (!allowed)
            break;
        dotSeen = dotSeen || c == '.';
        number.append(c);
        previous = c;
    }
    return pos;
}

double SvgLeadingNumber(const QByteArray& text)
{
    const char* p = text.constData();
    const char* end = p + text.size();
    while (p < end && (IsPathBlank(*p) || *p == '\f' || *p == '\v'))
        ++p;
    // std::from_chars takes no leading plus, so the sign is read by hand and put back at the end.
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    // Only a digit or a point may begin the number: "inf" and "nan" read as 0.
    if (p == end || !(IsDigit(*p) || *p == '.'))
        return 0.0;
    double value = 0.0;
    const std::from_chars_result result = std::from_chars(p, end, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // Underflow (a negative exponent) reads as 0; overflow as an infinity
        // that the import refuses.
        const char* exponent = std::find_if(p, result.ptr, [](char c) { return c == 'e' || c == 'E'; });
        // "1e-400" gives 0 and "1e400" an infinity. The bound is tested first so that the
        // character after the exponent letter is read only inside the matched text.
        const bool tiny = exponent + 1 < result.ptr && exponent[1] == '-';
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (result.ec != std::errc()) {
        value = 0.0;
    }
    return negative ? -value : value;
}

namespace {

// Reads one "d" value. The state is the path reader's: the current point, the
// subpath start, whether that start is still to be added, the last explicit
// command letter and the previous quadratic control point.
class PathDataReader {
public:
    // Keeps references to all three arguments, so they must outlive the reader; the caller's
    // current point changes as the commands run.
    PathDataReader(const QByteArray& data, std::vector<CDBGlyphPoint>& points, CDBPoint& current)
        : m_data(data), m_points(points), m_cur(current)
    {
    }

    void Read()
    {
        const size_t n = size_t(m_data.size());
        // Each turn runs one command, repeats the last one or steps over one character. A command
        // whose numbers are incomplete ends the reading, and the points added before it stay.
        for (;;) {
            m_pos = SvgSkipSpaces(m_data, m_pos);
            if (m_pos < n && m_data[qsizetype(m_pos)] == ',')
                m_pos = SvgSkipSpaces(m_data, m_pos + 1);
            if (m_pos >= n)
                return;
            const char c = m_data[qsizetype(m_pos)];
            if (IsCommandLetter(c)) {
                ++m_pos;
                if (!RunCommand(c))
                    return;
                // Set only after the command has run, because S and T must still see the letter
                // before them.
                m_last = c;
            } else if (IsNumberStart(c) && IsCommandLetter(m_last) && m_last != 'Z' && m_last != 'z') {
                // Further pairs after a move are lines: "M0 0 10 10" moves to 0,0 and draws to
                // 10,10. The last letter stays M, so a third pair is a line as well.
                const char repeated = m_last == 'M' ? 'L' : m_last == 'm' ? 'l' : m_last;
                if (!RunCommand(repeated))
                    return;
            } else {
                ++m_pos;
                // An unknown letter replaces the last command, so the numbers after it are stepped
                // over instead of repeating an older command. A stray digit, sign, point or comma
                // leaves the last letter alone.
                if (!IsNumberStart(c) && c != ',')
                    m_last = c;
            }
        }
    }

private:
    // Reads the next number of a command; false when none stands there.
    bool Number(double& value, bool first)
    {
        // A comma is accepted between the numbers of a command but not before its first; the one
        // before a repeated command has already been taken by Read.
        if (!first) {
            m_pos = SvgSkipSpaces(m_data, m_pos);
            if (m_pos < size_t(m_data.size()) && m_data[qsizetype(m_pos)] == ',')
                ++m_pos;
        }
        m_pos = SvgSkipSpaces(m_data, m_pos);
        QByteArray text;
        m_pos = SvgReadNumber(m_data, m_pos, text);
        if (text.isEmpty())
            return false;
        value = SvgLeadingNumber(text);
        return true;
    }

    // On failure some values may be filled and the position has moved, so callers test the result
    // before they change the current point or add anything.
    bool Numbers(double* values, int count)
    {
        for (int i = 0; i < count; ++i)
            if (!Number(values[i], i == 0))
                return false;
        return true;
    }

    // The subpath start goes in before the first point a drawing command adds.
    void AddPendingStart()
    {
        // Waiting until something is drawn means that a move followed by another move leaves no
        // stray point. After Z it lets a drawing command without a new move begin a contour at the
        // old start.
        if (m_startPending) {
            m_points.emplace_back(m_start, PointFlag::OnCurveContourStart);
            m_startPending = false;
        }
    }

    void Add(double x, double y, uint16_t flags)
    {
        AddPendingStart();
        m_points.emplace_back(x, y, flags);
    }

    // Ends the subpath that the last point belongs to; answers its start point.
    CDBPoint CloseSubpath()
    {
        // The points must not be empty, or this index wraps around; both callers test for that.
        size_t start = m_points.size() - 1;
        while (start > 0 && !m_points[start].HasFlag(PointFlag::ContourStart))
            --start;
        const CDBPoint startPoint = m_points[start];
        const size_t last = m_points.size() - 1;
        // A last point that repeats the start is dropped when at least three points come before
        // it: 0,0 10,0 10,10 0,0 keeps three points, while 0,0 10,0 0,0 keeps all of its three.
        // After a curve the end flag then falls on the second control, which tells readers of the
        // outline that the curve runs back to the start.
        if (PointsNear(m_points[last], startPoint, kTiny) && last - start > 2)
            m_points.pop_back();
        m_points.back().flags |= PointFlag::ContourEnd;
        return startPoint;
    }

    void AddCubic(const CDBPoint& c1, const CDBPoint& c2, const CDBPoint& end)
    {
        Add(c1.x, c1.y, 0);
        Add(c2.x, c2.y, 0);
        Add(end.x, end.y, PointFlag::OnCurve);
    }

    // Raises the quadratic to a cubic that draws the same curve, each control lying two thirds of
    // the way from an end to q. For p 0,0, q 3,3 and e 6,0 the controls are 2,2 and 4,2. Keeping q
    // lets a following T mirror it.
    void AddQuadratic(const CDBPoint& p, const CDBPoint& q, const CDBPoint& e)
    {
        AddCubic({(p.x + 2 * q.x) / 3, (p.y + 2 * q.y) / 3}, {(2 * q.x + e.x) / 3, (2 * q.y + e.y) / 3}, e);
        m_prevQ = q;
    }

    // The last command seen is still the one before this command: a
    // repeated S or T sees its own letter.
    bool RunCommand(char command)
    {
        // A copy, because the cases below overwrite m_cur before they use the old point for
        // mirrored controls and arcs.
        const CDBPoint p = m_cur;
        const bool rel = command >= 'a' && command <= 'z';
        const double ox = rel ? p.x : 0.0;
        const double oy = rel ? p.y : 0.0;
        double v[7] = {};
        // Clears the ASCII case bit, so that both forms of a letter share one case; the relative
        // form differs only in the offsets ox and oy.
        const char upper = char(command & ~0x20);
        const char before = m_last;
        switch (upper) {
        case 'M':
            if (!Numbers(v, 2))
                return false;
            // A move closes an earlier subpath that is still open. The last subpath of the data
            // has no move after it and keeps its end unflagged unless a Z closes it.
            if (!m_points.empty() && !m_points.back().HasFlag(PointFlag::ContourEnd))
                CloseSubpath();
            m_cur = m_start = {v[0] + ox, v[1] + oy};
            m_startPending = true;
            return true;
        case 'Z':
            if (!m_points.empty())
                m_start = CloseSubpath();
            // The current point goes back to the start, so a relative command after Z counts from
            // there.
            m_cur = m_start;
            m_startPending = true;
            return true;
        case 'L':
            if (!Numbers(v, 2))
                return false;
            m_cur = {v[0] + ox, v[1] + oy};
            Add(m_cur.x, m_cur.y, PointFlag::OnCurve);
            return true;
        case 'H':
            if (!Numbers(v, 1))
                return false;
            m_cur = {v[0] + ox, p.y};
            Add(m_cur.x, m_cur.y, PointFlag::OnCurve);
            return true;
        case 'V':
            if (!Numbers(v, 1))
                return false;
            m_cur = {p.x, v[0] + oy};
            Add(m_cur.x, m_cur.y, PointFlag::OnCurve);
            return true;
        case 'C':
            if (!Numbers(v, 6))
                return false;
            m_cur = {v[4] + ox, v[5] + oy};
            AddCubic({v[0] + ox, v[1] + oy}, {v[2] + ox, v[3] + oy}, m_cur);
            return true;
        case 'S': {
            if (!Numbers(v, 4))
                return false;
            CDBPoint first = p;
            // After a cubic, the point before the last is its second control. Mirrored at the
            // current point it continues the curve smoothly: with p 10,0 and k 8,3 the first
            // control is 12,-3. After any other command the first control is the current point
            // itself.
            if (QByteArray("CcSs").contains(before) && before != 0 && m_points.size() >= 2) {
                const CDBPoint k = m_points[m_points.size() - 2];
                first = {2 * p.x - k.x, 2 * p.y - k.y};
            }
            m_cur = {v[2] + ox, v[3] + oy};
            AddCubic(first, {v[0] + ox, v[1] + oy}, m_cur);
            return true;
        }
        case 'Q':
            if (!Numbers(v, 4))
                return false;
            m_cur = {v[2] + ox, v[3] + oy};
            AddQuadratic(p, {v[0] + ox, v[1] + oy}, m_cur);
            return true;
        case 'T':
            if (!Numbers(v, 2))
                return false;
            m_cur = {v[0] + ox, v[1] + oy};
            // Without a quadratic before it, T has its control on the current point and so draws a
            // line. Keeping p as that control gives a further T the right point to mirror.
            if (before != 0 && QByteArray("QqTt").contains(before)) {
                AddQuadratic(p, {2 * p.x - m_prevQ.x, 2 * p.y - m_prevQ.y}, m_cur);
            } else {
                Add(m_cur.x, m_cur.y, PointFlag::OnCurve);
                m_prevQ = p;
            }
            return true;
        case 'A':
            if (!Numbers(v, 7))
                return false;
            m_cur = {v[5] + ox, v[6] + oy};
            AddArc(p, m_cur, v);
            return true;
        default:
            return true;
        }
    }

    void AddArc(const CDBPoint& p, const CDBPoint& e, const double* v);

    const QByteArray& m_data;
    std::vector<CDBGlyphPoint>& m_points;
    CDBPoint& m_cur;
    size_t m_pos = 0;
    CDBPoint m_start;
    bool m_startPending = true;
    char m_last = 0;
    CDBPoint m_prevQ;
};

// Rounding can bring a ratio just past 1 or -1, where acos would give NaN.
double ClampedAcos(double ratio)
{
    return std::acos(std::clamp(ratio, -1.0, 1.0));
}

// The endpoint-to-centre conversion of an arc; numbers are rx ry phi fA fS.
void PathDataReader::AddArc(const CDBPoint& p, const CDBPoint& e, const double* v)
{
    // An arc that ends where it starts draws nothing, and a pending subpath start stays pending.
    if (std::fabs(p.x - e.x) < kTiny && std::fabs(p.y - e.y) < kTiny)
        return;
    double rx = std::fabs(v[0]);
    double ry = std::fabs(v[1]);
    if (rx < kTiny || ry < kTiny) {
        Add(e.x, e.y, PointFlag::OnCurve);
        return;
    }
    const double phi = v[2] * M_PI / 180.0;
    const bool largeArc = std::trunc(v[3]) != 0;
    const bool sweep = std::trunc(v[4]) != 0;
    const double cosPhi = std::cos(phi), sinPhi = std::sin(phi);
    const double dx = (p.x - e.x) / 2, dy = (p.y - e.y) / 2;
    // Half the chord, turned into the ellipse's own axes.
    const double x1 = cosPhi * dx + sinPhi * dy;
    const double y1 = -sinPhi * dx + cosPhi * dy;
    const double lambda = x1 * x1 / (rx * rx) + y1 * y1 / (ry * ry);
    // Above 1 the radii are too short to span the chord, so both grow by the same factor until
    // they just do. With ends 10 apart and radii of 1, lambda is 25 and the radii become 5.
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
    const double num = rx * rx * ry * ry - den;
    // With s at 0 the centre is the middle of the chord. The max keeps a ratio that falls below 0
    // away from sqrt.
    double s = 0.0;
    if (std::fabs(den) >= kTiny && std::fabs(num / den) >= kTiny)
        s = std::sqrt(std::max(0.0, num / den));
    // Two ellipses of this size pass through both ends, with centres on opposite sides of the
    // chord; the two flags together choose the side.
    if (largeArc == sweep)
        s = -s;
    const double cxp = s * rx * y1 / ry;
    const double cyp = -s * ry * x1 / rx;
    const double cx = cosPhi * cxp - sinPhi * cyp + (p.x + e.x) / 2;
    const double cy = sinPhi * cxp + cosPhi * cyp + (p.y + e.y) / 2;
    // The directions from the centre to the start and to the end, with the ellipse scaled to a
    // unit circle; theta1 and dtheta are measured between them.
    const double ux = (x1 - cxp) / rx, uy = (y1 - cyp) / ry;
    const double vx = (-x1 - cxp) / rx, vy = (-y1 - cyp) / ry;
    const double lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
    if (lu < kTiny || lv < kTiny || !std::isfinite(cx) || !std::isfinite(cy)) {
        Add(e.x, e.y, PointFlag::OnCurve);
        return;
    }
    double theta1 = ClampedAcos(ux / lu);
    if (uy < 0)
        theta1 = -theta1;
    double dtheta = ClampedAcos((ux * vx + uy * vy) / (lu * lv));
    // acos gives only the size of the angle; the sign of the cross product gives its direction.
    if (ux * vy - uy * vx < 0)
        dtheta = -dtheta;
    // The angle must run the way the sweep flag asks, so a wrong sign is exchanged for the rest of
    // the turn: 90 degrees without sweep becomes -270.
    if (!sweep && dtheta > 0)
        dtheta -= 2 * M_PI;
    else if (sweep && dtheta < 0)
        dtheta += 2 * M_PI;
    // ArcToBezier appends to the points directly and not through Add, so the pending start has to
    // go in here.
    AddPendingStart();
    ArcToBezier(m_points, p.x, p.y, e.x, e.y, cx, cy, rx, ry, theta1, dtheta, phi);
}

} // namespace

// Appends to what the points already hold. The current point is both input and output: a relative
// command at the start of the data counts from it, and it is left at the last position reached.
void ReadSvgPathData(const QByteArray& data, std::vector<CDBGlyphPoint>& points, CDBPoint& current)
{
    PathDataReader(data, points, current).Read();
}

namespace {

// The angle t is counted on the unit circle before the radii stretch it and phi turns it, so it is
// not the angle seen from the centre when the radii differ.
CDBPoint EllipsePoint(double cx, double cy, double rx, double ry, double cosPhi, double sinPhi, double t)
{
    const double ex = rx * std::cos(t), ey = ry * std::sin(t);
    return {cx + cosPhi * ex - sinPhi * ey, cy + sinPhi * ex + cosPhi * ey};
}

} // namespace

// Splits the arc at the multiples of 90 degrees on the ellipse's own axes, so that on-curve points
// fall on the axis ends it passes. From 30 degrees over 120 there is one split at 90, giving the
// pieces 30 to 90 and 90 to 150. The start point is not added: the caller must have put it in
// already. Angles are in radians.
void ArcToBezier(std::vector<CDBGlyphPoint>& points, double x0, double y0, double x1, double y1, double cx, double cy,
                 double rx, double ry, double theta1, double dtheta, double phi)
{
    const double cosPhi = std::cos(phi), sinPhi = std::sin(phi);
    const double quarter = M_PI / 2;
    const double endAngle = theta1 + dtheta;
    std::vector<double> quarters;
    if (dtheta > 0) {
        // Starts at the first multiple strictly after theta1 and stops before the end angle, so no
        // piece has zero length. Four is the most a full turn can cross: from 30 degrees these are
        // 90, 180, 270 and 360.
        for (double k = std::floor(theta1 / quarter) + 1; k * quarter < endAngle && quarters.size() < 4; ++k)
            quarters.push_back(k * quarter);
    } else {
        for (double k = std::ceil(theta1 / quarter) - 1; k * quarter > endAngle && quarters.size() < 4; --k)
            quarters.push_back(k * quarter);
    }
    const double direction = dtheta > 0 ? 1.0 : -1.0;
    // The controls at a quarter angle, leaving and arriving in the sweep's direction.
    auto tangent = [&](double q) {
        const double tx = -rx * std::sin(q), ty = ry * std::cos(q);
        return CDBPoint(cosPhi * tx - sinPhi * ty, sinPhi * tx + cosPhi * ty);
    };
    auto cornerControls = [&](double a, double b, const CDBPoint& pa, const CDBPoint& pb) {
        // The tangents at both ends meet at the middle angle on an ellipse enlarged by 1/cos(h);
        // each control lies kKappa of the way from its end to that corner. On a unit circle from 0
        // to 90 degrees the corner is 1,1 and the controls are 1,0.5522847 and 0.5522847,1.
        const double h = (b - a) / 2, m = a + h;
        const double c = std::cos(h);
        CDBPoint k = pa;
        if (std::fabs(c) > kTiny)
            k = EllipsePoint(cx, cy, rx / c, ry / c, cosPhi, sinPhi, m);
        points.emplace_back(pa.x + kKappa * (k.x - pa.x), pa.y + kKappa * (k.y - pa.y), uint16_t(0));
        points.emplace_back(pb.x + kKappa * (k.x - pb.x), pb.y + kKappa * (k.y - pb.y), uint16_t(0));
        points.emplace_back(pb, PointFlag::OnCurve);
    };
    CDBPoint from(x0, y0);
    double fromAngle = theta1;
    for (size_t i = 0; i < quarters.size(); ++i) {
        const double q = quarters[i];
        const CDBPoint at = EllipsePoint(cx, cy, rx, ry, cosPhi, sinPhi, q);
        // The first piece may be shorter than a quarter and goes through the corner; the later
        // ones in this loop are full quarters, where the tangent scaled by kKappa gives the
        // control directly.
        if (i == 0) {
            cornerControls(fromAngle, q, from, at);
        } else {
            const CDBPoint t0 = tangent(fromAngle), t1 = tangent(q);
            points.emplace_back(from.x + direction * kKappa * t0.x, from.y + direction * kKappa * t0.y, uint16_t(0));
            points.emplace_back(at.x - direction * kKappa * t1.x, at.y - direction * kKappa * t1.y, uint16_t(0));
            points.emplace_back(at, PointFlag::OnCurve);
        }
        from = at;
        fromAngle = q;
    }
    // Finishes at the caller's own end point rather than a computed one, so the next segment joins
    // without a rounding gap. An arc that crosses no quarter angle is drawn by this call alone.
    cornerControls(fromAngle, endAngle, from, CDBPoint(x1, y1));
}

namespace {

enum class TransformKind { Matrix, Translate, Scale, Rotate, SkewX, SkewY };

struct TransformEntry {
    qsizetype at = 0;
    TransformKind kind = TransformKind::Translate;
    const char* keyword = "";
};

bool CountCompletes(TransformKind kind, size_t count)
{
    switch (kind) {
    case TransformKind::Matrix:
        return count == 6;
    case TransformKind::Translate:
    case TransformKind::Scale:
        return count == 1 || count == 2;
    case TransformKind::Rotate:
        return count == 1 || count == 3;
    default:
        return count == 1;
    }
}

size_t MostNumbers(TransformKind kind)
{
    switch (kind) {
    case TransformKind::Matrix:
        return 6;
    case TransformKind::Translate:
    case TransformKind::Scale:
        return 2;
    case TransformKind::Rotate:
        return 3;
    default:
        return 1;
    }
}

// Only Complete leaves numbers that may go to EntryMatrix; with the other two the entry is left
// out.
enum class ScanResult { Complete, NotApplied, Abandoned };

// Reads an entry's numbers from just after its '(' through the rest of the
// text. Exponents are not recognised here, unlike in path data.
ScanResult ScanEntry(const QByteArray& text, qsizetype pos, TransformKind kind, std::vector<double>& numbers)
{
    const bool matrix = kind == TransformKind::Matrix;
    QByteArray current;
    bool collecting = false;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (collecting) {
            if (IsDigit(c) || c == '.') {
                current.append(c);
                continue;
            }
            numbers.push_back(SvgLeadingNumber(current));
            collecting = false;
            // A sign ends one number and begins the next, so "10-5" gives 10 and -5.
            if (c == '+' || c == '-') {
                collecting = true;
                current = QByteArray(1, c);
                continue;
            }
            // A closing bracket right after a number must still reach the count test below; other
            // characters here only separate.
            if (c != ')')
                continue;
        } else if (IsPathBlank(c)) {
            continue;
        } else if (IsNumberStart(c)) {
            collecting = true;
            current = QByteArray(1, c);
            continue;
        } else if (c != ')') {
            if (matrix)
                return ScanResult::Abandoned;
            continue;
        }
        // A ')' after the numbers read so far.
        if (CountCompletes(kind, numbers.size()))
            return ScanResult::Complete;
        if (matrix || numbers.size() > MostNumbers(kind))
            return matrix ? ScanResult::Abandoned : ScanResult::NotApplied;
    }
    return matrix ? ScanResult::Abandoned : ScanResult::NotApplied;
}

// Needs a count that CountCompletes accepts, since the numbers are indexed without a check. A
// missing second translation is 0, and a missing second scale repeats the first.
SvgMatrix EntryMatrix(TransformKind kind, const std::vector<double>& n)
{
    const double toRadians = M_PI / 180.0;
    switch (kind) {
    case TransformKind::Matrix:
        return {n[0], n[1], n[2], n[3], n[4], n[5]};
    case TransformKind::Translate:
        return {1, 0, 0, 1, n[0], n.size() == 2 ? n[1] : 0.0};
    case TransformKind::Scale:
        return {n[0], 0, 0, n.size() == 2 ? n[1] : n[0], 0, 0};
    case TransformKind::Rotate: {
        const double a = n[0] * toRadians, co = std::cos(a), si = std::sin(a);
        const double px = n.size() == 3 ? n[1] : 0.0, py = n.size() == 3 ? n[2] : 0.0;
        // Turns about px,py by moving that point to the origin, rotating and moving back. For 90
        // degrees about 10,0 the last two entries are 10 and -10, and the point 10,0 stays in
        // place.
        return {co, si, -si, co, px - px * co + py * si, py - px * si - py * co};
    }
    case TransformKind::SkewX:
        return {1, 0, std::tan(n[0] * toRadians), 1, 0, 0};
    case TransformKind::SkewY:
        return {1, std::tan(n[0] * toRadians), 0, 1, 0, 0};
    }
    return {};
}

// The complete entries of a transform list in the order they apply: a
// matrix entry alone when there is one, else the rightmost entry first.
template <typename Use>
void ForEachTransformEntry(const QByteArray& transform, Use use)
{
    std::vector<double> numbers;
    const qsizetype matrixAt = transform.indexOf("matrix(");
    if (matrixAt >= 0) {
        if (ScanEntry(transform, matrixAt + 7, TransformKind::Matrix, numbers) == ScanResult::Complete)
            use(EntryMatrix(TransformKind::Matrix, numbers));
        return;
    }
    static const TransformEntry kKeywords[] = {
        {0, TransformKind::Translate, "translate("}, {0, TransformKind::Scale, "scale("},
        {0, TransformKind::Rotate, "rotate("},       {0, TransformKind::SkewX, "skewX("},
        {0, TransformKind::SkewY, "skewY("},
    };
    std::vector<TransformEntry> found;
    for (TransformEntry entry : kKeywords) {
        entry.at = transform.indexOf(entry.keyword);
        if (entry.at >= 0)
            found.push_back(entry);
    }
    // The rightmost entry works on the points first: "translate(10) scale(2)" takes x 3 to 6 and
    // then to 16.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.at > b.at; });
    for (const TransformEntry& entry : found) {
        numbers.clear();
        const qsizetype open = entry.at + qsizetype(qstrlen(entry.keyword));
        if (ScanEntry(transform, open, entry.kind, numbers) == ScanResult::Complete)
            use(EntryMatrix(entry.kind, numbers));
    }
}

} // namespace

// The result maps a point through `first` and then through `then`; swapping them changes the map.
// A scale by 2 followed by a move of 10 gives a = 2 and e = 10.
SvgMatrix ComposeSvgMatrices(const SvgMatrix& then, const SvgMatrix& first)
{
    const SvgMatrix& l = then;
    const SvgMatrix& r = first;
    return {l.a * r.a + l.c * r.b, l.b * r.a + l.d * r.b, l.a * r.c + l.c * r.d,
            l.b * r.c + l.d * r.d, l.a * r.e + l.c * r.f + l.e, l.b * r.e + l.d * r.f + l.f};
}

void MapSvgPoints(const SvgMatrix& m, std::vector<CDBGlyphPoint>& points)
{
    for (CDBGlyphPoint& point : points) {
        // Both old values are needed for the new y, after point.x has been overwritten.
        const double x = point.x, y = point.y;
        point.x = m.a * x + m.c * y + m.e;
        point.y = m.b * x + m.d * y + m.f;
    }
}

void ApplySvgTransform(const QByteArray& transform, std::vector<CDBGlyphPoint>& points)
{
    ForEachTransformEntry(transform, [&](const SvgMatrix& entry) { MapSvgPoints(entry, points); });
}

SvgMatrix SvgTransformMatrix(const QByteArray& transform)
{
    SvgMatrix composed;
    ForEachTransformEntry(transform,
                          [&](const SvgMatrix& entry) { composed = ComposeSvgMatrices(entry, composed); });
    return composed;
}

// Judges each entry by itself: all six values and the determinant must be finite, and the
// determinant not 0. "scale(0)" fails, and so does "matrix(1 2 2 4 0 0)", where 1*4 - 2*2 is 0. A
// list without a complete entry changes nothing and passes.
bool SvgTransformInvertible(const QByteArray& transform)
{
    bool invertible = true;
    ForEachTransformEntry(transform, [&](const SvgMatrix& m) {
        const double entries[] = {m.a, m.b, m.c, m.d, m.e, m.f, m.a * m.d - m.b * m.c};
        const bool finite = std::all_of(std::begin(entries), std::end(entries), [](double v) { return std::isfinite(v); });
        invertible = invertible && finite && entries[6] != 0;
    });
    return invertible;
}
