// Path data, numbers and transform lists of the SVG reader, as tables of
// cases: each text against the points and flags it must give.

#include "exchange/SvgPathData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct P {
    double x;
    double y;
    uint16_t flags;
};

std::vector<CDBGlyphPoint> ReadPath(const char* d)
{
    std::vector<CDBGlyphPoint> points;
    CDBPoint current;
    ReadSvgPathData(QByteArray(d), points, current);
    return points;
}

void ExpectPoints(const std::vector<CDBGlyphPoint>& got, const std::vector<P>& want, const char* label)
{
    ASSERT_EQ(got.size(), want.size()) << label;
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 0.001) << label << " point " << i;
        EXPECT_NEAR(got[i].y, want[i].y, 0.001) << label << " point " << i;
        EXPECT_EQ(got[i].flags, want[i].flags) << label << " point " << i;
    }
}

struct PathCase {
    const char* d;
    std::vector<P> points;
};

TEST(SvgPathData, PathStringsGiveTheirPointsAndFlags)
{
    const double t = 20.0 / 3, s = 40.0 / 3;
    const PathCase cases[] = {
        {"M10 20L30 40", {{10, 20, 0x101}, {30, 40, 1}}},
        {"M 10,20 L 30,40", {{10, 20, 0x101}, {30, 40, 1}}},
        // Pairs repeated after M are linetos.
        {"M0 0 10 0 10 10z", {{0, 0, 0x101}, {10, 0, 1}, {10, 10, 0x201}}},
        // The repeated start three places after it is removed on closing...
        {"M0 0 L10 0 L10 10 L0 0 Z", {{0, 0, 0x101}, {10, 0, 1}, {10, 10, 0x201}}},
        // ...but not two places after it.
        {"M0 0 L10 0 L0 0 Z", {{0, 0, 0x101}, {10, 0, 1}, {0, 0, 0x201}}},
        // A new moveto ends the subpath before it, even without Z.
        {"M 0,0 10,10 M 20,20 30,20", {{0, 0, 0x101}, {10, 10, 0x201}, {20, 20, 0x101}, {30, 20, 1}}},
        {"M0 0 L10 0", {{0, 0, 0x101}, {10, 0, 1}}},
        // A missing number ends the path with what was read.
        {"M0 0 L10 0 L", {{0, 0, 0x101}, {10, 0, 1}}},
        {"M0 0 L10 0 L 5", {{0, 0, 0x101}, {10, 0, 1}}},
        {"m 5 5 l 10 0", {{5, 5, 0x101}, {15, 5, 1}}},
        {"M0 0 H10 V10 h-10 v-10z", {{0, 0, 0x101}, {10, 0, 1}, {10, 10, 1}, {0, 10, 0x201}}},
        {"M0 0 Q 10 10 20 0 T 40 0",
         {{0, 0, 0x101}, {t, t, 0}, {s, t, 0}, {20, 0, 1}, {80.0 / 3, -t, 0}, {100.0 / 3, -t, 0}, {40, 0, 1}}},
        {"M0 0 q 10 10 20 0 t 20 0",
         {{0, 0, 0x101}, {t, t, 0}, {s, t, 0}, {20, 0, 1}, {80.0 / 3, -t, 0}, {100.0 / 3, -t, 0}, {40, 0, 1}}},
        // T with no quadratic before it is a straight segment.
        {"M0 0 T 10 10", {{0, 0, 0x101}, {10, 10, 1}}},
        {"M0 0 C 0 5 5 10 10 10 S 20 5 20 0",
         {{0, 0, 0x101}, {0, 5, 0}, {5, 10, 0}, {10, 10, 1}, {15, 10, 0}, {20, 5, 0}, {20, 0, 1}}},
        // S with no cubic before it starts its curve at the current point.
        {"M0 0 S 10 10 20 0", {{0, 0, 0x101}, {0, 0, 0}, {10, 10, 0}, {20, 0, 1}}},
        {"M1e2 0 L 1.5.5 10-5", {{100, 0, 0x101}, {1.5, 0.5, 1}, {10, -5, 1}}},
        // A drawing command first starts its subpath at (0, 0).
        {"L 10 0", {{0, 0, 0x101}, {10, 0, 1}}},
        // Bytes after an unrecognised letter are passed over up to the next command.
        {"M0 0 X 5 5 L 10 0", {{0, 0, 0x101}, {10, 0, 1}}},
        {"M0 0 L10 0 , ", {{0, 0, 0x101}, {10, 0, 1}}},
        // An arc ending at its start adds nothing; one with rx 0 only its end.
        {"M5 5 A 10 10 0 0 1 5 5", {}},
        {"M0 0 A 0 10 0 0 1 20 0", {{0, 0, 0x101}, {20, 0, 1}}},
    };
    for (const PathCase& c : cases)
        ExpectPoints(ReadPath(c.d), c.points, c.d);
}

TEST(SvgPathData, ArcsBecomeQuarterPiecesWithStandardControls)
{
    // A half circle through the quarter angle: two pieces.
    const auto half = ReadPath("M0 0 A 10 10 0 0 1 20 0");
    ASSERT_EQ(half.size(), 7u);
    const double k = 0.5522847 * 10;
    ExpectPoints(half, {{0, 0, 0x101}, {0, -k, 0}, {10 - k, -10, 0}, {10, -10, 1}, {10 + k, -10, 0}, {20, -k, 0},
                        {20, 0, 1}},
                 "half");
    // A full turn in two half arcs: four quarters, every point finite.
    const auto full = ReadPath("M0 0 A 10 10 0 1 0 20 0 A 10 10 0 1 0 0 0 Z");
    ASSERT_EQ(full.size(), 13u - 1);
    for (const CDBGlyphPoint& p : full) {
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
        EXPECT_LE(std::hypot(p.x - 10, p.y), 10 * std::hypot(1.0, 0.5522847) + 1e-6);
    }
    EXPECT_EQ(full.back().flags & 0x0200, 0x0200);
}

TEST(SvgPathData, RadiiTooSmallGrowAndNoArcEverGivesNaN)
{
    // Radii too small for the chord grow to a half ellipse; ratios at ±1
    // stay inside arccos.
    struct ArcCase {
        const char* d;
        double endX, endY;
    };
    const ArcCase cases[] = {{"M0 0 A 1 1 0 0 1 20 0", 20, 0},     {"M0 0 A 5 5 30 1 1 20 0", 20, 0},
                             {"M0 0 a 1e-9 1 0 0 0 1 1", 1, 1},   {"M0 0 A 10 10 0 0 0 0 20", 0, 20},
                             {"M0 0 A 3 7 90 1 0 -6 0", -6, 0},   {"M0 0 A 1e-300 1e-300 0 0 1 2 0", 2, 0}};
    for (const ArcCase& c : cases) {
        const auto points = ReadPath(c.d);
        ASSERT_FALSE(points.empty()) << c.d;
        for (const CDBGlyphPoint& p : points)
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << c.d;
        EXPECT_EQ(points.back().x, c.endX) << c.d;
        EXPECT_EQ(points.back().y, c.endY) << c.d;
    }
    const auto grown = ReadPath("M0 0 A 1 1 0 0 1 20 0");
    EXPECT_NEAR(grown[3].x, 10, 1e-9);
    EXPECT_NEAR(grown[3].y, -10, 1e-9);
}

struct NumberCase {
    const char* text;
    size_t start;
    const char* number;
    size_t next;
};

TEST(SvgPathData, TheNumberScannerStopsWhereTheNextNumberBegins)
{
    const NumberCase cases[] = {
        {"1.5.5", 0, "1.5", 3}, {"10-5", 0, "10", 2}, {"1e-2x", 0, "1e-2", 4}, {"-.5e+3", 0, "-.5e+3", 6},
        {"abc", 0, "", 0},      {"  7", 0, "", 0},    {"1,2", 2, "2", 3},
    };
    for (const NumberCase& c : cases) {
        QByteArray number;
        EXPECT_EQ(SvgReadNumber(QByteArray(c.text), c.start, number), c.next) << c.text;
        EXPECT_EQ(number, QByteArray(c.number)) << c.text;
    }
    EXPECT_EQ(SvgSkipSpaces(QByteArray(" \t\r\n,5"), 0), 4u);
    EXPECT_EQ(SvgLeadingNumber("1e"), 1.0);
    EXPECT_EQ(SvgLeadingNumber("10mm"), 10.0);
    EXPECT_EQ(SvgLeadingNumber("inf"), 0.0);
    EXPECT_TRUE(std::isinf(SvgLeadingNumber("1e999")));
}

struct TransformCase {
    const char* transform;
    double x, y;
    double wantX, wantY;
};

TEST(SvgPathData, TransformListsMapPointsAsTheirRulesSay)
{
    const double c30 = std::cos(M_PI / 6), s30 = std::sin(M_PI / 6);
    const TransformCase cases[] = {
        {"translate(10)", 1, 1, 11, 1},
        {"translate(10 )", 1, 1, 11, 1},
        {"scale(2)", 1, 3, 2, 6},
        {"scale(2,3)", 1, 1, 2, 3},
        // The rightmost entry applies first.
        {"translate(5 0) scale(2)", 1, 1, 7, 2},
        {"matrix(1 0 0 1 5 5) translate(100 100)", 0, 0, 5, 5},
        {"matrix(1,0,0,1,5,5)", 0, 0, 5, 5},
        // A ',' after a blank abandons a matrix list.
        {"matrix(1 , 0 , 0 , 1 , 5 , 5)", 0, 0, 0, 0},
        // Exponents are not read: the entry gets three numbers and is dropped.
        {"translate(1e2 5)", 0, 0, 0, 0},
        {"rotate(90)", 1, 0, 0, 1},
        {"rotate(90 10 10)", 10, 0, 20, 10},
        // The rotate entry borrows the translate's number: 30° about (10, 5);
        // the translate applies as well, before it.
        {"rotate(30 10) translate(5)", 0, 0, 10 + (5 - 10) * c30 - (0 - 5) * s30, 5 + (5 - 10) * s30 + (0 - 5) * c30},
        {"skewX(45)", 0, 2, 2, 2},
        {"skewY(45)", 2, 0, 2, 2},
        {"translate (5)", 1, 1, 1, 1},
        {"translate(1 2 3)", 0, 0, 0, 0},
        {"translate(5", 0, 0, 0, 0},
    };
    for (const TransformCase& c : cases) {
        std::vector<CDBGlyphPoint> points = {{c.x, c.y, 1}};
        ApplySvgTransform(QByteArray(c.transform), points);
        EXPECT_NEAR(points[0].x, c.wantX, 1e-9) << c.transform;
        EXPECT_NEAR(points[0].y, c.wantY, 1e-9) << c.transform;
    }
}

} // namespace
