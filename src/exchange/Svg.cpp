/*
 * Turns an SVG document into figures made of line and cubic curve points. Read walks the XML
 * tokens and keeps in m_Open one entry per open element with the combined transform of its
 * enclosing groups. Each shape reader builds a figure in the shape's own coordinates and passes it
 * to AddFigure, which applies the transforms and checks the numbers. The first defect recorded by
 * Refuse ends the reading. The viewBox origin is subtracted at the very end, once every transform
 * has been applied.
 */
#include "exchange/Svg.h"

#include <QBuffer>
#include <QIODevice>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The distance of a control point from the curve's end, as a share of the radius, with which one
// cubic approximates a quarter circle.
constexpr double kCircleKappa = 0.5522847;
// One minus kCircleKappa: the same control point measured from the rectangle's corner instead of
// from the end of the curve.
constexpr double kRectCornerK = 0.4477153;

// An attribute as its Latin-1 bytes; an empty value counts as absent.
bool GetAttribute(const QXmlStreamAttributes& attributes, const char* name, QByteArray& value)
{
    value = attributes.value(QLatin1String(name)).toString().toLatin1();
    return !value.isEmpty();
}

// False leaves value untouched, which NumberOr0 relies on for its default of 0.
bool GetNumber(const QXmlStreamAttributes& attributes, const char* name, double& value)
{
    QByteArray text;
    if (!GetAttribute(attributes, name, text))
        return false;
    value = SvgLeadingNumber(text);
    return true;
}

double NumberOr0(const QXmlStreamAttributes& attributes, const char* name)
{
    double value = 0.0;
    GetNumber(attributes, name, value);
    return value;
}

// The leading decimal digits of a length ('100.7mm' gives 100), sign allowed.
double IntegerPart(const QByteArray& text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r'))
        ++i;
    double sign = 1.0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        sign = text[i++] == '-' ? -1.0 : 1.0;
    // Very long digit runs can reach infinity here; ReadSvgSize tests the resulting length with
    // isfinite.
    double value = 0.0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10 + (text[i] - '0');
    return sign * value;
}

bool SvgPointsFinite(const std::vector<CDBGlyphPoint>& points)
{
    return std::all_of(points.begin(), points.end(),
                       [](const CDBGlyphPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); });
}

// The attribute whose number made a shape's coordinates infinite: a path's
// or a polyline's one list, else the first attribute that reads as no finite
// number; empty when only their sum overflowed.
QString NonFiniteGeometryAttribute(const QString& element, const QXmlStreamAttributes& attributes)
{
    if (element == QLatin1String("path"))
        return QStringLiteral("d");
    if (element == QLatin1String("polyline") || element == QLatin1String("polygon"))
        return QStringLiteral("points");
    for (const QXmlStreamAttribute& attribute : attributes) {
        if (attribute.name() != QLatin1String("transform")
            && !std::isfinite(SvgLeadingNumber(attribute.value().toLatin1())))
            return attribute.name().toString();
    }
    return QString();
}

// Names arrive in lower case, hence "clippath". The contents of these elements are definitions
// used by other elements, not shapes drawn where they stand.
bool IsSkippedElement(const QString& name)
{
    return name == QLatin1String("pattern") || name == QLatin1String("clippath") || name == QLatin1String("marker");
}

} // namespace

bool CSVG::SplitUnit(const QString& length, QString& unit)
{
    // Walks back from the end to the last digit or point: "12.5mm" gives "mm", while "100" gives
    // an empty unit and false. The first character is never taken into the unit.
    qsizetype i = length.size();
    while (i > 1 && !length[i - 1].isDigit() && length[i - 1] != QLatin1Char('.'))
        --i;
    unit = length.mid(i);
    return !unit.isEmpty();
}

// The factors assume 90 pixels to the inch: a point is 90 / 72 = 1.25 and a millimetre 90 / 25.4 =
// 3.543307. Unknown units, "%" among them, count as pixels.
double CSVG::UnitToPixels(const QString& unit)
{
    if (unit == QLatin1String("pt"))
        return 1.25;
    if (unit == QLatin1String("pc"))
        return 15.0;
    if (unit == QLatin1String("mm"))
        return 3.543307;
    if (unit == QLatin1String("cm"))
        return 35.43307;
    if (unit == QLatin1String("in"))
        return 90.0;
    return 1.0;
}

bool CSVG::ReadDocument(const QByteArray& bytes)
{
    QBuffer buffer;
    // The data has to be set before opening, as QBuffer ignores setData while it is open.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return ReadDocument(buffer);
}

bool CSVG::ReadDocument(QIODevice& device)
{
    QXmlStreamReader reader(&device);
    // Prefixed names stay as written, so that "svg:path" matches no shape.
    reader.setNamespaceProcessing(false);
    if (!Read(reader))
        return false;
    // The shift comes after all transforms, which are defined in the document's coordinates;
    // moving the points earlier would make a scale or rotation act on the offset too. When Read
    // fails, the figures gathered so far stay unshifted.
    for (CSVGFigure& figure : m_Figures)
        for (CDBGlyphPoint& point : figure.points) {
            point.x -= m_ViewBoxOrigin.x;
            point.y -= m_ViewBoxOrigin.y;
        }
    return true;
}

// Returns true only for well-formed XML with at least one element and no defect. Every start
// element that is not skipped pushes one entry on m_Open and its end element pops it, so back() is
// the parent while a shape is being read.
bool CSVG::Read(QXmlStreamReader& reader)
{
    bool sawRoot = false;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (!m_Open.empty())
                m_Open.pop_back();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        sawRoot = true;
        // Bounds the stack before anything is pushed, so m_Open never holds more than kMaxDepth
        // entries.
        if (m_Open.size() >= size_t(kMaxDepth)) {
            m_bTooDeep = true;
            return false;
        }
        const QString name = reader.qualifiedName().toString().toLower();
        // Must be set before the shape readers run, since Refuse and AddFigure use it to name the
        // element at fault.
        m_Element = name;
        const QXmlStreamAttributes attributes = reader.attributes();
        QByteArray value;
        if (IsSkippedElement(name) ||
            (name == QLatin1String("g") && GetAttribute(attributes, "display", value) && value == "none")) {
            // This also consumes the matching end element, so nothing may be pushed here or the
            // stack would lose its balance.
            reader.skipCurrentElement();
            continue;
        }
        // The children see the enclosing groups' map, and this group's own
        // transform applied before it.
        OpenElement element = m_Open.empty() ? OpenElement() : m_Open.back();
        if (name == QLatin1String("svg"))
            ReadSvgSize(attributes);
        else if (name == QLatin1String("rect"))
            ReadRect(attributes);
        else if (name == QLatin1String("circle"))
            ReadCircle(attributes);
        else if (name == QLatin1String("ellipse"))
            ReadEllipse(attributes);
        else if (name == QLatin1String("line"))
            ReadLine(attributes);
        else if (name == QLatin1String("polyline") || name == QLatin1String("polygon"))
            ReadPolyline(attributes, name == QLatin1String("polygon"));
        else if (name == QLatin1String("path"))
            ReadPath(attributes);
        else if (name == QLatin1String("g") && GetAttribute(attributes, "transform", value)
                 && CheckTransform(name, value)) {
            // With translate(10,0) on the outer group and scale(2) on the inner, the point (1,1)
            // becomes (2,2) and then (12,2).
            element.groups = ComposeSvgMatrices(element.groups, SvgTransformMatrix(value));
            element.transformed = true;
        }
        // The readers return nothing, so this one test after the dispatch is where a refusal from
        // any of them stops the reading.
        if (m_Defect.kind != SvgDefect::None)
            return false;
        m_Open.push_back(element);
    }
    // The loop also ends on malformed XML, because atEnd is true after an error; hasError tells
    // the two apart.
    return !reader.hasError() && sawRoot;
}

// A viewBox takes precedence: once present it sets the size alone, and width and height are not
// looked at. Without one, an absent attribute leaves its member as it was.
void CSVG::ReadSvgSize(const QXmlStreamAttributes& attributes)
{
    QByteArray value;
    if (GetAttribute(attributes, "viewBox", value)) {
        // Commas and white space both separate the four numbers.
        QList<QByteArray> parts;
        for (const QByteArray& part : value.replace(',', ' ').simplified().split(' '))
            parts.append(part);
        // The box is kept in single precision: a number beyond it is no box.
        float numbers[4] = {};
        bool usable = parts.size() >= 4;
        for (qsizetype i = 0; i < 4 && i < parts.size(); ++i) {
            const double number = SvgLeadingNumber(parts[i]);
            // The flag stays false once a number fails, and NaN fails the comparison as well.
            // Numbers after the fourth are ignored.
            usable = usable && std::fabs(number) <= double(std::numeric_limits<float>::max());
            numbers[i] = usable ? float(number) : 0.0f;
        }
        // Written as !(x > 0) so that zero, negative values and NaN are refused together.
        if (!usable || !(numbers[2] > 0) || !(numbers[3] > 0)) {
            // The attribute is fetched again because replace() above has already changed value in
            // place.
            Refuse(SvgDefect::BadViewBox, QStringLiteral("viewBox"), attributes.value(QLatin1String("viewBox")).toUtf8());
            return;
        }
        m_ViewBoxOrigin = {numbers[0], numbers[1]};
        m_Width = numbers[2];
        m_Height = numbers[3];
        return;
    }
    auto length = [&](const char* name, double& target) {
        QByteArray text;
        if (!GetAttribute(attributes, name, text))
            return;
        QString unit;
        double factor = 1.0;
        if (SplitUnit(QString::fromLatin1(text), unit)) {
            unit = unit.toLower();
            if (unit != QLatin1String("px"))
                factor = UnitToPixels(unit);
        }
        // For example "10.7mm" gives 10 * 3.543307 = 35.43307, the fraction being dropped before
        // the unit is applied.
        target = IntegerPart(text) * factor;
        // A drawing needs a height to be scaled by; a width may be 0.
        const bool usable = std::isfinite(target) && (target > 0 || (target == 0 && qstrcmp(name, "width") == 0));
        if (!usable)
            Refuse(SvgDefect::BadLength, QString::fromLatin1(name), text);
    };
    length("width", m_Width);
    length("height", m_Height);
}

void CSVG::Refuse(SvgDefect::Kind kind, const QString& attribute, const QByteArray& value)
{
    // Only the first defect is kept, so later refusals, such as a bad height after a bad width, do
    // not hide the original cause.
    if (m_Defect.kind == SvgDefect::None)
        m_Defect = SvgDefect{kind, m_Element, attribute, value};
}

bool CSVG::CheckTransform(const QString& element, const QByteArray& transform)
{
    // A matrix without an inverse would flatten the shape to a line or a point.
    if (SvgTransformInvertible(transform))
        return true;
    m_Element = element;
    Refuse(SvgDefect::SingularTransform, QStringLiteral("transform"), transform);
    return false;
}

// Every shape reader ends here. The shape's own transform is applied first and the enclosing
// groups' map second; swapping them would change the result whenever the two do not commute. A
// refused figure is not stored.
void CSVG::AddFigure(CSVGFigure figure, const QXmlStreamAttributes& attributes)
{
    // Checked before any transform, so that the defect can name the geometry attribute rather than
    // the transform.
    if (!SvgPointsFinite(figure.points)) {
        Refuse(SvgDefect::NonFiniteNumber, NonFiniteGeometryAttribute(m_Element, attributes));
        return;
    }
    QByteArray transform;
    if (GetAttribute(attributes, "transform", transform)) {
        if (!CheckTransform(m_Element, transform))
            return;
        ApplySvgTransform(transform, figure.points);
    }
    if (!m_Open.empty() && m_Open.back().transformed)
        MapSvgPoints(m_Open.back().groups, figure.points);
    // Finite numbers through finite maps may still overflow.
    if (!SvgPointsFinite(figure.points)) {
        Refuse(SvgDefect::NonFiniteNumber, QStringLiteral("transform"), transform);
        return;
    }
    m_Figures.push_back(std::move(figure));
}

void CSVG::ReadRect(const QXmlStreamAttributes& attributes)
{
    const double x = NumberOr0(attributes, "x"), y = NumberOr0(attributes, "y");
    double w = 0, h = 0;
    // A missing, zero or negative size means nothing is drawn; it is not a defect, and reading
    // goes on.
    if (!GetNumber(attributes, "width", w) || !GetNumber(attributes, "height", h) || !(w > 0) || !(h > 0))
        return;
    double rx = 0, ry = 0;
    const bool hasRx = GetNumber(attributes, "rx", rx);
    const bool hasRy = GetNumber(attributes, "ry", ry);
    if ((hasRx && rx < 0) || (hasRy && ry < 0))
        return;
    CSVGFigure figure;
    figure.kind = 0;
    auto add = [&](double px, double py, uint16_t flags) { figure.points.emplace_back(px, py, flags); };
    if (!hasRx && !hasRy) {
        add(x, y + h, 0x0101);
        add(x, y, 0x0001);
        add(x + w, y, 0x0001);
        add(x + w, y + h, 0x0201);
    } else {
        // A single given radius serves both axes, and it is copied before the limits below. With
        // width 100, height 20 and only rx = 30, the corners become 30 by 10.
        if (!hasRx)
            rx = ry;
        if (!hasRy)
            ry = rx;
        rx = std::min(rx, w / 2);
        ry = std::min(ry, h / 2);
        const double k = kRectCornerK;
        // Sixteen points: each corner is a curve with two control points between on-curve ends.
        // The last control point leads back to the first point, which is not repeated.
        add(x, y + h - ry, 0x0101);
        add(x, y + ry, 0x0001);
        add(x, y + k * ry, 0);
        add(x + k * rx, y, 0);
        add(x + rx, y, 0x0001);
        add(x + w - rx, y, 0x0001);
        add(x + w - k * rx, y, 0);
        add(x + w, y + k * ry, 0);
        add(x + w, y + ry, 0x0001);
        add(x + w, y + h - ry, 0x0001);
        add(x + w, y + h - k * ry, 0);
        add(x + w - k * rx, y + h, 0);
        add(x + w - rx, y + h, 0x0001);
        add(x + rx, y + h, 0x0001);
        add(x + k * rx, y + h, 0);
        add(x, y + h - k * ry, 0x0200);
    }
    AddFigure(std::move(figure), attributes);
}

void CSVG::ReadCircle(const QXmlStreamAttributes& attributes)
{
    double r = 0;
    if (!GetNumber(attributes, "r", r) || !(r > 0))
        return;
    ReadRoundEllipse(2, NumberOr0(attributes, "cx"), NumberOr0(attributes, "cy"), r, r, attributes);
}

void CSVG::ReadEllipse(const QXmlStreamAttributes& attributes)
{
    double rx = 0, ry = 0;
    if (!GetNumber(attributes, "rx", rx) || !GetNumber(attributes, "ry", ry) || !(rx > 0) || !(ry > 0))
        return;
    ReadRoundEllipse(3, NumberOr0(attributes, "cx"), NumberOr0(attributes, "cy"), rx, ry, attributes);
}

void CSVG::ReadRoundEllipse(int kind, double cx, double cy, double rx, double ry,
                            const QXmlStreamAttributes& attributes)
{
    // A radius of 100 puts the control points 55.22847 from the curve ends along each axis.
    const double kx = kCircleKappa * rx, ky = kCircleKappa * ry;
    CSVGFigure figure;
    figure.kind = kind;
    // Four quarter curves from the leftmost point; as in the rounded rectangle, the last control
    // point closes onto the first point without repeating it.
    figure.points = {
        {cx - rx, cy, 0x0101}, {cx - rx, cy + ky, 0}, {cx - kx, cy + ry, 0}, {cx, cy + ry, 0x0001},
        {cx + kx, cy + ry, 0}, {cx + rx, cy + ky, 0}, {cx + rx, cy, 0x0001}, {cx + rx, cy - ky, 0},
        {cx + kx, cy - ry, 0}, {cx, cy - ry, 0x0001}, {cx - kx, cy - ry, 0}, {cx - rx, cy - ky, 0x0200},
    };
    AddFigure(std::move(figure), attributes);
}

void CSVG::ReadLine(const QXmlStreamAttributes& attributes)
{
    CSVGFigure figure;
    figure.kind = 4;
    // Missing coordinates count as 0, so a line element always yields a two-point figure.
    figure.points = {{NumberOr0(attributes, "x1"), NumberOr0(attributes, "y1"), 0x0101},
                     {NumberOr0(attributes, "x2"), NumberOr0(attributes, "y2"), 0x0001}};
    AddFigure(std::move(figure), attributes);
}

// Reads coordinate pairs until one cannot be completed and keeps those before it. A polygon
// differs only in having its last point marked as the contour's end.
void CSVG::ReadPolyline(const QXmlStreamAttributes& attributes, bool polygon)
{
    QByteArray text;
    GetAttribute(attributes, "points", text);
    const size_t n = size_t(text.size());
    // Blanks, one optional comma and blanks, then a number.
    auto next = [&](size_t& pos, double& value) {
        pos = SvgSkipSpaces(text, pos);
        if (pos < n && text[qsizetype(pos)] == ',')
            pos = SvgSkipSpaces(text, pos + 1);
        QByteArray number;
        pos = SvgReadNumber(text, pos, number);
        value = SvgLeadingNumber(number);
        return !number.isEmpty();
    };
    CSVGFigure figure;
    figure.kind = 5;
    size_t pos = 0;
    CDBPoint first;
    bool held = false;
    while (pos < n) {
        double x = 0, y = 0;
        if (!next(pos, x) || !next(pos, y))
            break;
        // The first point is held back until a second one arrives, so a lone point never enters
        // the figure. For "0,0 10,0 10" the point (0,0) is held, (10,0) stores both, and the
        // unpaired 10 ends the loop.
        if (!held && figure.points.empty()) {
            first = {x, y};
            held = true;
            continue;
        }
        if (held) {
            figure.points.emplace_back(first, PointFlag::OnCurveContourStart);
            held = false;
        }
        figure.points.emplace_back(x, y, PointFlag::OnCurve);
    }
    if (figure.points.size() < 2)
        return;
    if (polygon)
        figure.points.back().flags |= PointFlag::ContourEnd;
    AddFigure(std::move(figure), attributes);
}

void CSVG::ReadPath(const QXmlStreamAttributes& attributes)
{
    QByteArray data;
    if (!GetAttribute(attributes, "d", data))
        return;
    CSVGFigure figure;
    figure.kind = 1;
    // Each path starts from the origin again; otherwise a path opening with a relative command
    // would continue from where the previous one ended.
    m_Current = {};
    ReadSvgPathData(data, figure.points, m_Current);
    AddFigure(std::move(figure), attributes);
}
