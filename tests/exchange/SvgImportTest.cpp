// From a drawing to glyph contours (scale, join, close, round, refuse), and
// the exported file byte for byte.

#include "common/TestSupport.h"
#include "exchange/Svg.h"
#include "exchange/SvgExport.h"
#include "exchange/SvgImport.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

constexpr uint16_t kImportAscent = 880;
constexpr uint16_t kImportDescent = 120;

std::optional<SvgImportedOutline> Convert(const QByteArray& svgAttributes, const QByteArray& body,
                                          uint16_t ascent = kImportAscent, uint16_t descent = kImportDescent)
{
    CSVG svg;
    const QByteArray doc = "<svg " + svgAttributes + ">" + body + "</svg>";
    if (!svg.ReadDocument(doc))
        return std::nullopt;
    return ConvertSvgDrawing(svg.Figures(), svg.Width(), svg.Height(), ascent, descent);
}

std::vector<std::vector<CDBGlyphPoint>> JoinedImport(const QByteArray& body)
{
    CSVG svg;
    EXPECT_TRUE(svg.ReadDocument("<svg viewBox=\"0 0 1000 1000\">" + body + "</svg>"));
    return ScaleAndJoinSvgFigures(svg.Figures(), 1.0, kImportAscent);
}

std::vector<std::pair<int, int>> Coordinates(const std::vector<CGlyphPoint>& points)
{
    std::vector<std::pair<int, int>> xy;
    for (const CGlyphPoint& p : points)
        xy.emplace_back(p.x, p.y);
    return xy;
}

TEST(SvgImportConversion, TheDrawingFillsAscentPlusDescentWithItsTopOnTheAscent)
{
    const QByteArray rect = "<rect x=\"100\" y=\"100\" width=\"800\" height=\"800\"/>";
    const auto square = Convert("viewBox=\"0 0 1000 1000\"", rect);
    ASSERT_TRUE(square);
    const std::vector<std::pair<int, int>> corners = {{100, -20}, {100, 780}, {900, 780}, {900, -20}};
    EXPECT_EQ(Coordinates(square->points), corners);
    EXPECT_EQ(square->advanceWidth, 1000);
    for (const CGlyphPoint& p : square->points)
        EXPECT_TRUE(p.HasFlag(PointFlag::Selected));
    const auto half = Convert("viewBox=\"0 0 2000 2000\"", rect);
    ASSERT_TRUE(half);
    EXPECT_EQ(half->advanceWidth, 1000);
    EXPECT_EQ(half->points[1].x, 50);
    // Without a width the advance is 0.
    const auto noWidth = Convert("height=\"1000\"", rect);
    ASSERT_TRUE(noWidth);
    EXPECT_EQ(noWidth->advanceWidth, 0);
}

TEST(SvgImportConversion, HalvesRoundAwayFromZero)
{
    const auto outline = Convert("viewBox=\"0 0 1000 1000\"",
                                 "<path d=\"M-2.5 877.5 L2.5 882.5 L2.5 500 L-2.5 500 z\"/>");
    ASSERT_TRUE(outline);
    EXPECT_EQ(Coordinates(outline->points).at(0), std::make_pair(-3, 3));
    bool sawOpposite = false;
    for (const CGlyphPoint& p : outline->points)
        sawOpposite = sawOpposite || (p.x == 3 && p.y == -3);
    EXPECT_TRUE(sawOpposite);
}

TEST(SvgImportConversion, OpenFiguresJoinEndToEndOrCloseOrVanish)
{
    // Four lines end to end: one closed contour of five points before the clean-up.
    const QByteArray lines = "<line x1=\"0\" y1=\"0\" x2=\"100\" y2=\"0\"/><line x1=\"100\" y1=\"0\" x2=\"100\" y2=\"100\"/>"
                             "<line x1=\"100\" y1=\"100\" x2=\"0\" y2=\"100\"/><line x1=\"0\" y1=\"100\" x2=\"0\" y2=\"0\"/>";
    const auto square = JoinedImport(lines);
    ASSERT_EQ(square.size(), 1u);
    ASSERT_EQ(square[0].size(), 5u);
    EXPECT_EQ(square[0].back().flags & PointFlag::ContourEnd, PointFlag::ContourEnd);
    const auto cleaned = Convert("viewBox=\"0 0 1000 1000\"", lines);
    ASSERT_TRUE(cleaned);
    EXPECT_EQ(cleaned->points.size(), 4u);

    EXPECT_TRUE(JoinedImport("<line x1=\"0\" y1=\"0\" x2=\"100\" y2=\"0\"/>").empty());

    // Ends 0.05 apart close while joining, 0.2 apart in the final step; the last point stays.
    for (const char* gap : {"0.05", "0.2"}) {
        const auto closed = JoinedImport(QByteArray("<path d=\"M0 0 L100 0 L100 100 L") + gap + " 0\"/>");
        ASSERT_EQ(closed.size(), 1u) << gap;
        ASSERT_EQ(closed[0].size(), 4u) << gap;
        EXPECT_EQ(closed[0].back().flags, PointFlag::OnCurve | PointFlag::ContourEnd) << gap;
    }

    // Two paths ending at the same point: the second runs backwards after the
    // first, and the chain keeps one contour start, its first point.
    const auto chain = JoinedImport("<path d=\"M0 0 L100 0 L100 100\"/><path d=\"M50 200 L0 150 L100 100\"/>");
    ASSERT_EQ(chain.size(), 1u);
    ASSERT_EQ(chain[0].size(), 5u);
    EXPECT_EQ(chain[0][3].x, 0);
    EXPECT_EQ(chain[0][4].x, 50);
    int starts = 0;
    for (const CDBGlyphPoint& p : chain[0])
        starts += p.HasFlag(PointFlag::ContourStart) ? 1 : 0;
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(chain[0][0].HasFlag(PointFlag::ContourStart));
    EXPECT_TRUE(chain[0][4].HasFlag(PointFlag::ContourEnd));

    // A figure joined in front (its first point meeting the other's first).
    const auto front = JoinedImport("<path d=\"M100 0 L200 0 L200 100\"/><path d=\"M100 0 L0 0 L0 100\"/>");
    ASSERT_EQ(front.size(), 1u);
    ASSERT_EQ(front[0].size(), 5u);
    EXPECT_EQ(front[0][0].x, 0);
    EXPECT_TRUE(front[0][0].HasFlag(PointFlag::ContourStart));
}

TEST(SvgImportConversion, DrawingsThatDoNotFitAreRefused)
{
    const QByteArray rect = "<rect width=\"10\" height=\"10\"/>";
    const std::pair<QByteArray, QByteArray> refused[] = {
        {"width=\"100\"", rect},                                     // no height: no scale
        {"viewBox=\"0 0 100 0\"", rect},                             // height 0
        {"viewBox=\"0 0 1000 1000\"", "<rect width=\"40000\" height=\"10\"/>"},
        {"viewBox=\"0 0 1000 1000\"", "<rect x=\"-33000\" width=\"10\" height=\"10\"/>"},
        {"viewBox=\"0 0 1000 1000\"", "<path d=\"M0 0 L1e999 0 L5 5z\"/>"},
        {"viewBox=\"0 0 70000 1000\"", rect},                        // advance beyond 65535
        {"viewBox=\"0 0 -10 1000\"", rect},                          // negative advance
    };
    for (const auto& [attributes, body] : refused)
        EXPECT_FALSE(Convert(attributes, body)) << attributes.constData() << body.constData();
    // Just inside the range still fits.
    EXPECT_TRUE(Convert("viewBox=\"0 0 65535 1000\"", "<rect x=\"-32768\" y=\"0\" width=\"65535\" height=\"10\"/>"));
}

// The first figure joins the first later figure it meets, and only after it
// can close does the next figure's turn come.
TEST(SvgImportConversion, AFigureJoinsTheFirstLaterFigureItMeets)
{
    // Figures 1 and 2 both start where figure 0 ends: 1 is taken, and 2 then
    // joins the chain's far end only if it meets it, which it does not.
    const auto joined = JoinedImport("<path d=\"M0 0 L100 0\"/><path d=\"M100 0 L100 100\"/>"
                               "<path d=\"M100 0 L200 50 L300 0\"/>");
    ASSERT_EQ(joined.size(), 2u);
    ASSERT_EQ(joined[0].size(), 3u);
    EXPECT_EQ(joined[0][2].y, kImportAscent - 100);
    EXPECT_EQ(joined[1].size(), 3u);
}

// 4,500 lines of one chain, listed last piece first, join into one contour
// at once.
TEST(SvgImportConversion, ALongChainOfOpenLinesJoinsAtOnce)
{
    const auto outline = ReadSvgOutlineFile(FixturePath(QStringLiteral("svg-open-lines.svg")), kImportAscent, kImportDescent);
    ASSERT_TRUE(outline);
    int starts = 0;
    for (const CGlyphPoint& p : outline->points)
        starts += p.HasFlag(PointFlag::ContourStart) ? 1 : 0;
    EXPECT_EQ(starts, 1);
    EXPECT_GT(outline->points.size(), 4000u);
}

TEST(SvgImportConversion, ADrawingOfTooManyPointsIsRefused)
{
    CSVGFigure figure;
    figure.kind = 5;
    for (int i = 0; i <= 262144; ++i)
        figure.points.emplace_back(i % 1000, i / 1000, i == 0 ? PointFlag::OnCurveContourStart : PointFlag::OnCurve);
    EXPECT_FALSE(ConvertSvgDrawing({figure}, 1000, 1000, kImportAscent, kImportDescent));
    figure.points.resize(1000);
    EXPECT_TRUE(ConvertSvgDrawing({figure}, 1000, 1000, kImportAscent, kImportDescent));
}

struct ExportCase {
    std::vector<CGlyphPoint> outline;
    const char* pathData;
};

TEST(SvgExport, TheFileIsWrittenByteForByte)
{
    const ExportCase cases[] = {
        {{{0, 0, 0x101}, {500, 0, 1}, {500, 500, 1}, {0, 500, 0x201}}, "M0,880 L500,880 L500,380 L0,380 z "},
        {{{0, 0, 0x101}, {100, 0, 0}, {200, 100, 0}, {200, 200, 1}, {200, 300, 0}, {0, 300, 0x200}},
         "M0,880 C100,880 200,780 200,680 C200,580 0,580 0,880 z "},
        {{}, ""},
        {{{7, 8, 0x301}}, "M7,872 z "},
    };
    for (const ExportCase& c : cases) {
        const QByteArray expected =
            QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                       "<!-- Generator: Quandel System Kivrel for Windows -->\r\n"
                       "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
                       "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\r\n"
                       "<svg version=\"1.1\" xmlns=\"http://www.w3.org/2000/svg\" x=\"0px\" y=\"0px\" "
                       "width=\"1000px\" height=\"1000px\" viewBox=\"0 0 1000 1000\">\r\n"
                       "<path fill=\"#000000\" d=\"") +
            c.pathData + "\"/>\r\n</svg>\r\n";
        EXPECT_EQ(MakeSvgFileText(c.outline, 1000, kImportAscent, kImportDescent), expected) << c.pathData;
    }
    // A lone trailing control point ends the walk.
    EXPECT_EQ(MakeSvgPathData({{0, 0, 0x101}, {10, 0, 1}, {20, 0, 0}}, 0), QByteArray("M0,0 L10,0 "));
}

} // namespace
