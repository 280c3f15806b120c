/*
 * Turns an outline into the bytes of an enhanced metafile. The points are first split into figures
 * at their contour end flags, and each figure into alternating runs of lines and curves. The
 * header goes out first, then the mapping and drawing state, then a move and the runs of each
 * figure, since a run starts at the current position left by the record before it. Total size and
 * record count are known only at the end and are patched into the header.
 */
#include "formats/EmfWriter.h"

#include "formats/LittleEndian.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr uint32_t kAnisotropic = 8;
constexpr uint32_t kWinding = 2;
// The high bit marks a stock object, so selecting it needs no created handle and the handle table
// keeps just its reserved entry.
constexpr uint32_t kNullBrush = 0x80000005;
constexpr uint32_t kBlackPen = 0x80000007;
constexpr int kExtent = 0x7FFF;
// The em box is shown 4 inches high, in hundredths of a millimetre.
constexpr double kEmFrame = 10160;
// Must equal the bytes WriteHeader writes before the description, because it is also stored as the
// description's offset.
constexpr int kEmfHeaderSize = 108;
// A reference screen of 96 dots per inch.
constexpr int kDevicePixelsX = 1920;
constexpr int kDevicePixelsY = 1080;

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
};

enum class Run { none, lines, curves };

// A run leaves out the point it starts from: that is `start` for the first run and the previous
// run's last point after that.
struct Figure {
    CGlyphPoint start;
    std::vector<std::pair<Run, std::vector<CGlyphPoint>>> runs;
};

// Extends the last run while the kind stays the same, so consecutive segments share one record. It
// is called with at least one point, so no run is ever empty.
void AddToRun(Figure& figure, Run kind, std::initializer_list<CGlyphPoint> points)
{
    if (figure.runs.empty() || figure.runs.back().first != kind)
        figure.runs.push_back({kind, {}});
    auto& run = figure.runs.back().second;
    run.insert(run.end(), points);
}

// One contour from `first` to `last` as a figure: lines between on-curve
// points, cubic curves over two control points, and the closing segment when
// the contour carries its end flag.
Figure MakeFigure(const std::vector<CGlyphPoint>& points, size_t first, size_t last)
{
    Figure figure;
    figure.start = points[first];
    std::vector<CGlyphPoint> pending;
    auto reach = [&](const CGlyphPoint& target) {
        // Exactly two waiting control points make a curve; with any other number they are dropped
        // and a line goes to the target.
        if (pending.size() == 2)
            AddToRun(figure, Run::curves, {pending[0], pending[1], target});
        else
            AddToRun(figure, Run::lines, {target});
        pending.clear();
    };
    for (size_t i = first + 1; i <= last; ++i) {
        if (points[i].IsOnCurve())
            reach(points[i]);
        else
            pending.push_back(points[i]);
    }
    // Control points still waiting here belong to the closing curve: start A, then B and C
    // off-curve with the end flag on C, gives the curve B, C, A. An on-curve end already at the
    // start needs no closing line.
    if (points[last].HasFlag(PointFlag::ContourEnd)) {
        const CGlyphPoint& end = points[last];
        const bool atStart = end.IsOnCurve() && end.x == figure.start.x && end.y == figure.start.y;
        if (!atStart || !pending.empty())
            reach(figure.start);
    }
    return figure;
}

std::vector<Figure> MakeFigures(const std::vector<CGlyphPoint>& points)
{
    std::vector<Figure> figures;
    size_t first = 0;
    while (first < points.size()) {
        size_t last = first;
        // A last contour without an end flag stops at the last point and stays open.
        while (last + 1 < points.size() && !points[last].HasFlag(PointFlag::ContourEnd))
            ++last;
        figures.push_back(MakeFigure(points, first, last));
        first = last + 1;
    }
    return figures;
}

bool BoundsOf(const std::vector<CGlyphPoint>& points, Box& box)
{
    if (points.empty())
        return false;
    auto [minX, maxX] = std::minmax_element(points.begin(), points.end(),
                                            [](const auto& a, const auto& b) { return a.x < b.x; });
    auto [minY, maxY] = std::minmax_element(points.begin(), points.end(),
                                            [](const auto& a, const auto& b) { return a.y < b.y; });
    // The box is in font units, so top holds the smallest y and bottom the largest. WriteHeader
    // negates and swaps them: y from -200 to 800 becomes -800 to 200.
    box = {minX->x, minY->y, maxX->x, maxY->y};
    return box.right > box.left && box.bottom > box.top;
}

void WriteBox(LittleEndianWriter& out, const Box& box)
{
    out.s32(box.left);
    out.s32(box.top);
    out.s32(box.right);
    out.s32(box.bottom);
}

void WriteHeader(LittleEndianWriter& out, const Box& bounds, int emHeight)
{
    const double height = emHeight > 0 ? emHeight : 1000;
    // With an em of 1000, a drawing 500 units wide gets a frame width of 500 * 10160 / 1000 =
    // 5080.
    const Box frame {0, 0, int(uint32_t((bounds.right - bounds.left) * kEmFrame / height)),
                     int(uint32_t((bounds.bottom - bounds.top) * kEmFrame / height))};
    static constexpr char16_t kText[] = u"AppName\0Image Description\0";
    // The explicit length keeps the embedded zeros and the literal's own terminator: 8 + 18 + 1 =
    // 27 characters.
    const std::u16string description(kText, sizeof kText / sizeof kText[0]);
    const uint32_t descriptionChars = uint32_t(description.size());
    out.u32(EmfRecord::Header);
    // The record size is rounded up to a multiple of 4: 27 characters take 54 bytes, padded to 56,
    // giving 164.
    out.u32(kEmfHeaderSize + ((descriptionChars * 2 + 3) & ~3u));
    // Device units: y runs downwards there.
    WriteBox(out, {bounds.left, -bounds.bottom, bounds.right, -bounds.top});
    WriteBox(out, frame);
    out.u32(EmfRecord::Signature);
    out.u32(0x10000);
    out.u32(0); // total size, filled in at the end
    out.u32(0); // record count, filled in at the end
    out.u16(1); // handle table: the reserved entry only
    out.u16(0);
    out.u32(descriptionChars);
    out.u32(kEmfHeaderSize);
    out.u32(0); // palette entries
    out.s32(kDevicePixelsX);
    out.s32(kDevicePixelsY);
    // Millimetres at 96 dots per inch: 1920 * 254 / 960 = 508. The later pair gives the same size
    // in micrometres.
    out.s32(kDevicePixelsX * 254 / 960);
    out.s32(kDevicePixelsY * 254 / 960);
    out.u32(0); // pixel format size and offset, no OpenGL
    out.u32(0);
    out.u32(0);
    out.s32(kDevicePixelsX * 254000 / 960);
    out.s32(kDevicePixelsY * 254000 / 960);
    for (char16_t c : description)
        out.u16(c);
    if (descriptionChars % 2)
        out.u16(0);
}

void WriteRecord(LittleEndianWriter& out, uint32_t type, std::initializer_list<uint32_t> values)
{
    out.u32(type);
    out.u32(uint32_t(8 + 4 * values.size()));
    for (uint32_t v : values)
        out.u32(v);
}

void WriteRun(LittleEndianWriter& out, Run kind, const std::vector<CGlyphPoint>& run, const CGlyphPoint& from)
{
    // Starts from the current position, which bounds the drawn run but is not among its points.
    Box box {from.x, from.y, from.x, from.y};
    for (const CGlyphPoint& p : run)
        box = {std::min<int>(box.left, p.x), std::min<int>(box.top, p.y), std::max<int>(box.right, p.x),
               std::max<int>(box.bottom, p.y)};
    out.u32(kind == Run::lines ? EmfRecord::PolylineTo16 : EmfRecord::PolyBezierTo16);
    // Type, size, box and count take 28 bytes and each point 4, so one curve of three points makes
    // a 40-byte record.
    out.u32(uint32_t(28 + 4 * run.size()));
    WriteBox(out, box);
    out.u32(uint32_t(run.size()));
    for (const CGlyphPoint& p : run) {
        out.s16(p.x);
        out.s16(p.y);
    }
}

} // namespace

QByteArray WriteOutlineEmf(const std::vector<CGlyphPoint>& points, int ascent, int descent)
{
    Box bounds;
    if (!BoundsOf(points, bounds))
        return {};
    LittleEndianWriter out;
    WriteHeader(out, bounds, ascent + descent);
    // Starts at 1 for the header; runs bypass the lambda and are counted separately.
    uint32_t records = 1;
    auto record = [&](uint32_t type, std::initializer_list<uint32_t> values) {
        WriteRecord(out, type, values);
        ++records;
    };
    record(EmfRecord::SetMapMode, {kAnisotropic});
    record(EmfRecord::SetWindowExtEx, {kExtent, kExtent});
    // Equal extents with the vertical one negated keep the scale at 1:1 and turn y upwards.
    record(EmfRecord::SetViewportExtEx, {kExtent, uint32_t(-kExtent)});
    record(EmfRecord::SelectObject, {kNullBrush});
    record(EmfRecord::SelectObject, {kBlackPen});
    record(EmfRecord::SetPolyFillMode, {kWinding});
    for (const Figure& figure : MakeFigures(points)) {
        record(EmfRecord::MoveToEx, {uint32_t(int32_t(figure.start.x)), uint32_t(int32_t(figure.start.y))});
        CGlyphPoint from = figure.start;
        for (const auto& [kind, run] : figure.runs) {
            WriteRun(out, kind, run, from);
            ++records;
            from = run.back();
        }
    }
    // The last value repeats this record's own size, 8 + 3 * 4 = 20.
    record(EmfRecord::Eof, {0, 16, 20});
    // Offsets 48 and 52 are the two zero fields left by WriteHeader; both must be patched after
    // the last record is written and counted.
    out.u32At(48, uint32_t(out.size()));
    out.u32At(52, records);
    return out.take();
}
