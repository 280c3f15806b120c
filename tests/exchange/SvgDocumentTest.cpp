// The SVG document reader: the drawing's size, the shapes it converts, which
// elements it reads and leaves out, and the group transforms around a shape.

#include "exchange/Svg.h"
#include "exchange/SvgPathData.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

namespace {

// Builds small drawings as text, reads them with CSVG and checks the size, the figures and the
// point flags that come out. Doc wraps a body in an svg element with the given attributes and Read
// parses it, so a test states only what differs from an empty drawing. Points stay in the
// drawing's own direction, with y growing downwards; turning them into glyph coordinates is not
// part of these tests. Refused documents are checked by calling ReadDocument directly, since Read
// expects success.
QByteArray Doc(const char* svgAttributes, const char* body)
{
    return QByteArray("<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" ") + svgAttributes + ">" +
           body + "</svg>";
}

CSVG Read(const QByteArray& bytes)
{
    CSVG svg;
    // EXPECT and not ASSERT, because an ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(svg.ReadDocument(bytes)) << bytes.constData();
    return svg;
}

struct SizeCase {
    const char* attributes;
    double width, height;
};

TEST(SvgDocument, TheDrawingSizeComesFromTheViewBoxElseTheLengths)
{
    // A viewBox wins over the lengths. Otherwise units are scaled to 90 to the inch: 72pt is 72 *
    // 1.25 = 90 and 10PC is 10 * 15 = 150, with the unit's case ignored. A plain 100.7 gives 100,
    // a percentage gives its number, and an absent length gives 0.
    const SizeCase cases[] = {
        {"viewBox=\"0 0 1000 1000\" width=\"100mm\"", 1000, 1000},
        {"width=\"72pt\" height=\"1in\"", 90, 90},
        {"width=\"100.7\" height=\"10PC\"", 100, 150},
        {"width=\"50%\" height=\"2cm\"", 50, 2 * 35.43307},
        {"width=\"10mm\" height=\"7px\"", 35.43307, 7},
        // Commas separate the viewBox numbers as well as blanks.
        {"viewBox=\"0,0,1000,800\"", 1000, 800},
        {"viewBox=\"0, 0 ,500\t400\"", 500, 400},
        {"height=\"20\"", 0, 20},
        {"", 0, 0},
    };
    for (const SizeCase& c : cases) {
        const CSVG svg = Read(Doc(c.attributes, ""));
        EXPECT_NEAR(svg.Width(), c.width, 1e-4) << c.attributes;
        EXPECT_NEAR(svg.Height(), c.height, 1e-4) << c.attributes;
    }
}

TEST(SvgDocument, TheViewBoxOriginMovesEveryPoint)
{
    // The origin (10, 20) is subtracted, so the line's start lands on (0, 0) and its end x on 30 -
    // 10 = 20.
    const CSVG svg = Read(Doc("viewBox=\"10 20 100 100\"", "<line x1=\"10\" y1=\"20\" x2=\"30\" y2=\"40\"/>"));
    ASSERT_EQ(svg.Figures().size(), 1u);
    EXPECT_EQ(svg.Figures()[0].points[0].x, 0);
    EXPECT_EQ(svg.Figures()[0].points[0].y, 0);
    EXPECT_EQ(svg.Figures()[0].points[1].x, 20);
}

// The flags of a drawing's figures run together in one list; an empty list therefore says that
// there are no points, not that there is no figure.
struct ShapeCase {
    const char* element;
    std::vector<uint16_t> flags;
};

TEST(SvgDocument, ShapesGiveTheirContoursOrNothing)
{
    // 0x101 opens a contour on the curve, 1 is a further on-curve point, 0 a control point, and
    // 0x200 marks the contour's last point. Both shapes end on a control point, since the last
    // curve closes onto the start, which is not repeated.
    const std::vector<uint16_t> rounded = {0x101, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0x200};
    const std::vector<uint16_t> ellipse = {0x101, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0x200};
    // A single radius serves for both directions and a radius of 0 still yields the rounded form,
    // while a negative one drops the rectangle. Open shapes carry no end mark, the unpaired 7 in
    // the point list is ignored, and an element with a namespace prefix is not read.
    const ShapeCase cases[] = {
        {"<rect x=\"1\" y=\"2\" width=\"10\" height=\"4\"/>", {0x101, 1, 1, 0x201}},
        {"<rect width=\"10\" height=\"4\" rx=\"3\"/>", rounded},
        {"<rect width=\"10\" height=\"4\" ry=\"2\"/>", rounded},
        {"<rect width=\"10\" height=\"4\" rx=\"0\"/>", rounded},
        {"<rect width=\"10\" height=\"4\" rx=\"-1\"/>", {}},
        {"<rect width=\"10\"/>", {}},
        {"<rect width=\"10\" height=\"0\"/>", {}},
        {"<circle r=\"5\"/>", ellipse},
        {"<circle r=\"0\"/>", {}},
        {"<circle cx=\"5\"/>", {}},
        {"<ellipse rx=\"5\" ry=\"3\"/>", ellipse},
        {"<ellipse rx=\"5\"/>", {}},
        {"<line x2=\"5\"/>", {0x101, 1}},
        {"<polygon points=\"0,0 10,0 10,10\"/>", {0x101, 1, 0x201}},
        {"<polyline points=\"0,0 10,0 10,10\"/>", {0x101, 1, 1}},
        {"<polyline points=\"0 0,10 0 , 10 10 7\"/>", {0x101, 1, 1}},
        {"<polyline points=\"5 5\"/>", {}},
        {"<path d=\"M0 0 L10 0 L10 10z\"/>", {0x101, 1, 0x201}},
        {"<path d=\"\"/>", {}},
        {"<svg:path d=\"M0 0 L10 0 L10 10z\"/>", {}},
    };
    for (const ShapeCase& c : cases) {
        // The prefix is declared so that the svg:path case is well-formed XML and is passed over
        // for its name, not refused as a document.
        const CSVG svg = Read(Doc("xmlns:svg=\"http://www.w3.org/2000/svg\"", c.element));
        std::vector<uint16_t> flags;
        for (const CSVGFigure& figure : svg.Figures())
            for (const CDBGlyphPoint& point : figure.points)
                flags.push_back(point.flags);
        EXPECT_EQ(flags, c.flags) << c.element;
    }
}

TEST(SvgDocument, RoundedRectCornersTakeTheClampedRadii)
{
    // rx 3 gives ry 3, clamped to half the height: rx' = 3, ry' = 2.
    const CSVG svg = Read(Doc("", "<rect width=\"10\" height=\"4\" rx=\"3\"/>"));
    const auto& p = svg.Figures().at(0).points;
    EXPECT_DOUBLE_EQ(p[0].y, 4 - 2.0);
    EXPECT_DOUBLE_EQ(p[4].x, 3.0);
    // The factor is 1 - 0.5522847, the usual circle approximation by cubic curves: the control
    // points lie this share of the radius away from the rectangle's corner, here on the top edge
    // and in the next line on the left edge.
    EXPECT_DOUBLE_EQ(p[3].x, 0.4477153 * 3);
    EXPECT_DOUBLE_EQ(p[2].y, 0.4477153 * 2);
    // A path with a "d" that holds no points still makes a (pointless) figure.
    EXPECT_EQ(Read(Doc("", "<path d=\"M5 5\"/>")).Figures().size(), 1u);
}

struct VisibilityCase {
    const char* body;
    size_t figures;
};

TEST(SvgDocument, HiddenAndReferencedElementsAreLeftOutOrRead)
{
    const char* rect = "<rect width=\"1\" height=\"1\"/>";
    auto in = [&](const char* open, const char* close) { return QByteArray(open) + rect + close; };
    // The display attribute hides a whole subtree, but display inside a style attribute has no
    // effect. Content of defs, symbol and unknown elements is read like that of a group.
    const std::pair<QByteArray, size_t> cases[] = {
        {in("<g display=\"none\"><g>", "</g></g>"), 0},
        {in("<g style=\"display:none\">", "</g>"), 1},
        {in("<defs>", "</defs>"), 1},
        {in("<symbol>", "</symbol>"), 1},
        {in("<clipPath>", "</clipPath>"), 0},
        {in("<pattern>", "</pattern>"), 0},
        {in("<marker>", "</marker>"), 0},
        {in("<a><switch><unknown>", "</unknown></switch></a>"), 1},
        // After a skipped element the walk goes on with its siblings.
        {in("<clipPath><rect width=\"2\" height=\"2\"/></clipPath>", ""), 1},
    };
    for (const auto& [body, figures] : cases)
        EXPECT_EQ(Read(Doc("", body.constData())).Figures().size(), figures) << body.constData();
}

TEST(SvgDocument, GroupTransformsApplyInnermostFirstAndOnlyInsideTheirGroup)
{
    const CSVG svg = Read(Doc("", "<g transform=\"translate(10 0)\"><g transform=\"scale(2)\">"
                                  "<rect width=\"1\" height=\"1\"/></g></g>"
                                  "<rect width=\"1\" height=\"1\" transform=\"translate(0 5)\"/>"
                                  "<svg transform=\"scale(3)\"><defs transform=\"scale(3)\">"
                                  "<line x1=\"1\" x2=\"2\"/></defs></svg>"));
    ASSERT_EQ(svg.Figures().size(), 3u);
    const auto& nested = svg.Figures()[0].points;
    EXPECT_EQ(nested[1].x, 10);
    // The right edge 1 is doubled, then moved: 1 * 2 + 10 = 12. The opposite order would give (1 +
    // 10) * 2 = 22.
    EXPECT_EQ(nested[2].x, 12);
    EXPECT_EQ(nested[0].y, 2);
    const auto& after = svg.Figures()[1].points;
    EXPECT_EQ(after[2].x, 1);
    EXPECT_EQ(after[0].y, 6);
    // A transform on other elements than shapes and groups is not applied.
    EXPECT_EQ(svg.Figures()[2].points[1].x, 2);
}

// The groups' transforms are composed once per group, in the order the
// shape's points would pass through them one by one.
TEST(SvgDocument, ComposedGroupTransformsMapLikeTheTransformsOneByOne)
{
    const char* const transforms[] = {"translate(10 -4)", "rotate(30 5 5)", "skewX(10)", "scale(2 3)",
                                      "matrix(1 0.5 -0.25 2 7 8)", "skewY(-15) translate(3)", "rotate(-90)"};
    QByteArray body;
    // Opened in list order, so the first transform is the outermost and the last one is nearest to
    // the rectangle.
    for (const char* transform : transforms)
        body += QByteArray("<g transform=\"") + transform + "\">";
    body += "<rect x=\"1\" y=\"2\" width=\"3\" height=\"4\" transform=\"translate(0.5 0)\"/>";
    for (size_t i = 0; i < std::size(transforms); ++i)
        body += "</g>";
    const CSVG svg = Read(Doc("", body.constData()));
    ASSERT_EQ(svg.Figures().size(), 1u);

    // The contour the reader makes of the rectangle before any transform: it starts at the lower
    // left corner, y = 2 + 4 = 6, and goes up the left side first.
    std::vector<CDBGlyphPoint> expected{{1, 6, 0x0101}, {1, 2, 0x0001}, {4, 2, 0x0001}, {4, 6, 0x0201}};
    ApplySvgTransform("translate(0.5 0)", expected);
    // Runs from the last index down to 0, innermost group first; testing before the decrement
    // keeps the unsigned index from wrapping.
    for (size_t i = std::size(transforms); i-- > 0;)
        ApplySvgTransform(transforms[i], expected);
    const auto& points = svg.Figures()[0].points;
    ASSERT_EQ(points.size(), expected.size());
    for (size_t i = 0; i < points.size(); ++i) {
        // A tolerance is needed because a composed matrix rounds differently from seven separate
        // steps.
        EXPECT_NEAR(points[i].x, expected[i].x, 1e-9) << i;
        EXPECT_NEAR(points[i].y, expected[i].y, 1e-9) << i;
    }
}

// Each group shifts by 1, so the shape's x position tells how many group transforms reached it.
QByteArray NestedGroups(int groups)
{
    QByteArray body;
    for (int i = 0; i < groups; ++i)
        body += "<g transform=\"translate(1 0)\">";
    body += "<rect width=\"1\" height=\"1\"/>";
    for (int i = 0; i < groups; ++i)
        body += "</g>";
    return Doc("viewBox=\"0 0 1000 1000\"", body.constData());
}

// Elements nest up to kMaxDepth levels, the svg element and the shape
// included; deeper drawings are refused, however deep they go.
TEST(SvgDocument, NestingPastTheLimitIsRefused)
{
    // The svg element and the rectangle take two of the levels, and the rest is left for groups.
    const int deepest = CSVG::kMaxDepth - 2;
    const CSVG svg = Read(NestedGroups(deepest));
    ASSERT_EQ(svg.Figures().size(), 1u);
    // The right edge, 1, plus one unit per group.
    EXPECT_EQ(svg.Figures()[0].points[2].x, deepest + 1);
    EXPECT_FALSE(svg.TooDeep());
    // One group too many checks the exact boundary; 10000 checks that far deeper input ends in the
    // same orderly refusal.
    for (const int groups : {deepest + 1, 10000}) {
        CSVG refused;
        EXPECT_FALSE(refused.ReadDocument(NestedGroups(groups))) << groups;
        EXPECT_TRUE(refused.TooDeep()) << groups;
    }
}

TEST(SvgDocument, MalformedXmlIsRefused)
{
    // In turn: a tag closed out of order, no content, text without markup, and a second root
    // element after the first.
    for (const char* bytes : {"<svg><rect width=\"1\" height=\"1\"></svg>", "", "not xml",
                              "<svg><path d=\"M0 0\"/></svg><svg/>"}) {
        CSVG svg;
        EXPECT_FALSE(svg.ReadDocument(QByteArray(bytes))) << bytes;
    }
}

} // namespace
