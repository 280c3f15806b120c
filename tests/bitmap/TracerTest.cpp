// The pixel-contour tracer: contours of small shapes point by point, the
// lattice relation between contours and black pixels, progress drawing and a
// stop from a command run while the trace pumps events, and the neighbour
// words read across word boundaries.

#include "bitmap/BitmapTestSupport.h"
#include "bitmap/FontBmpInfo.h"
#include "bitmap/MonochromeImageLoad.h"
#include "common/TestSupport.h"

#include <QTimer>
#include <set>
#include <tuple>
#include <gtest/gtest.h>

namespace {

struct Traced {
    bool ok = false;
    std::vector<std::vector<CGlyphPoint>> contours;
    std::vector<CGlyphPoint> outline;
};

Traced TraceImage(const CDib& image)
{
    CFontBmpInfo tracer;
    Traced result;
    result.ok = tracer.Trace(image, false);
    result.outline = tracer.GetContours();
    result.contours = SplitContours(result.outline);
    return result;
}

class StepRecorder final : public TraceProgressView {
public:
    void DrawTraceStep(int x0, int row0, int x1, int row1) override
    {
        EXPECT_LE(std::max(std::abs(x1 - x0), std::abs(row1 - row0)), 1);
        ++steps;
    }
    int steps = 0;
};

CDib HollowSquare()
{
    return MonoImage({"#######", "#######", "##...##", "##...##", "##...##", "#######", "#######"});
}

} // namespace

TEST(TracerShapes, WhiteSinglePixelAndPairGiveNoContour)
{
    for (const CDib& image : {BlankMono(5, 4), MonoImage({".....", "..#..", "....."}),
                              MonoImage({".....", ".##..", "....."}), MonoImage({".....", ".#...", "..#.."})}) {
        const Traced traced = TraceImage(image);
        EXPECT_TRUE(traced.ok);
        EXPECT_TRUE(traced.outline.empty());
    }
}

TEST(TracerShapes, FilledSquareGivesEightPointsFlaggedStartToEnd)
{
    CFontBmpInfo tracer;
    StepRecorder recorder;
    tracer.SetProgressView(&recorder);
    ASSERT_TRUE(tracer.Trace(MonoImage({".....", ".###.", ".###.", ".###.", "....."}), false));
    const auto& points = tracer.GetContours();
    ASSERT_EQ(points.size(), 8u);
    EXPECT_EQ(points.front(), CGlyphPoint(1, 1, 0x101));
    for (size_t i = 1; i + 1 < points.size(); ++i)
        EXPECT_EQ(points[i].flags, 0x001);
    EXPECT_EQ(points.back().flags, 0x201);
    // Seven moves to new pixels and the one back to the start.
    EXPECT_EQ(recorder.steps, 8);
}

TEST(TracerShapes, SquareWithHoleGivesOuterAndInnerContours)
{
    const Traced traced = TraceImage(HollowSquare());
    ASSERT_TRUE(traced.ok);
    ASSERT_EQ(traced.contours.size(), 2u);
    ASSERT_EQ(traced.contours[0].size(), 24u);
    EXPECT_EQ(traced.contours[0].front(), CGlyphPoint(0, 0, 0x101));
    ASSERT_EQ(traced.contours[1].size(), 12u);
    EXPECT_EQ(traced.contours[1].front(), CGlyphPoint(5, 2, 0x101));
    // The inner contour cuts the hole's corners: it never visits them.
    for (const CGlyphPoint& p : traced.contours[1])
        EXPECT_FALSE((p.x == 1 || p.x == 5) && (p.y == 1 || p.y == 5));
}

TEST(TracerShapes, OnePixelRingGivesItsOuterContourOnly)
{
    const Traced traced = TraceImage(MonoImage({"#####", "#...#", "#...#", "#...#", "#####"}));
    ASSERT_EQ(traced.contours.size(), 1u);
    EXPECT_EQ(traced.contours[0].size(), 16u);
}

TEST(TracerShapes, EveryContourIsClosedThroughNeighbours)
{
    const Traced traced = TraceImage(MonoImage({
        "..##....##..",
        ".####..####.",
        "######.#.##.",
        ".##.#..####.",
        "..#.....##..",
        "....###.....",
    }));
    ASSERT_FALSE(traced.contours.empty());
    for (const auto& contour : traced.contours) {
        EXPECT_EQ(contour.front().flags & 0x300, 0x100);
        EXPECT_EQ(contour.back().flags & 0x300, 0x200);
        for (size_t i = 0; i < contour.size(); ++i) {
            const CGlyphPoint& p = contour[i];
            const CGlyphPoint& q = contour[(i + 1) % contour.size()];
            EXPECT_LE(std::max(std::abs(p.x - q.x), std::abs(p.y - q.y)), 1);
        }
    }
}

// A contour that runs into an earlier contour's start and goes on the way
// that one went repeats it: the earlier copy is removed, so no step between
// two pixels is followed twice.
TEST(TracerShapes, NoBoundaryIsFollowedTwice)
{
    const CDib images[] = {
        MonoImage({".##...", "#.####", "..#.##", "#..###", "###.#.", "#.###."}),
        MonoImage({"..##.#", "##..#.", "#.#...", "####..", "#.#.##", "##..#."}),
    };
    for (const CDib& image : images) {
        CFontBmpInfo tracer;
        ASSERT_TRUE(tracer.Trace(image, false));
        std::set<std::tuple<int, int, int, int>> steps;
        for (const auto& contour : SplitContours(tracer.GetRawTrace()))
            for (size_t i = 0; i < contour.size(); ++i) {
                const CGlyphPoint& p = contour[i];
                const CGlyphPoint& q = contour[(i + 1) % contour.size()];
                EXPECT_TRUE(steps.insert({p.x, p.y, q.x, q.y}).second) << p.x << "," << p.y << " to " << q.x << "," << q.y;
            }
    }
}

struct LatticeCase {
    const char* what;
    CDib (*image)();
    int64_t contourPixels; // |sum of areas| + points / 2
    int64_t black;
};

class TracerLattice : public ::testing::TestWithParam<LatticeCase> {};

// Points at pixel centres enclose, by the lattice relation, as many pixels
// as are black, up to one pixel per contour.
TEST_P(TracerLattice, ContoursEncloseTheBlackPixels)
{
    const CDib image = GetParam().image();
    const Traced traced = TraceImage(image);
    ASSERT_TRUE(traced.ok);
    EXPECT_EQ(CountBlack(image), GetParam().black);
    EXPECT_DOUBLE_EQ(LatticePixelCount(traced.outline), double(GetParam().contourPixels));
    EXPECT_LE(std::abs(LatticePixelCount(traced.outline) - double(GetParam().black)),
              double(traced.contours.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, TracerLattice,
    ::testing::Values(LatticeCase{"square", [] { return MonoImage({"###", "###", "###"}); }, 8, 9},
                      LatticeCase{"hollow", HollowSquare, 40, 40},
                      // A run one pixel high: out and back along its centres,
                      // alone and with ink hanging off its middle in the next
                      // row only. Neither had a start, and went untraced.
                      LatticeCase{"run", [] { return MonoImage({".......", ".#####.", "......."}); }, 4, 5},
                      LatticeCase{"runWithInkHangingOffIt",
                                  [] { return MonoImage({".......", ".#####.", "...#...", "...#..."}); }, 6, 7}),
    [](const auto& info) { return std::string(info.param.what); });

class TracerLatticeOnImages : public ::testing::TestWithParam<const char*> {};

// On large scans the relation holds within 1 %. (Small dithered pictures do
// not: a ring one pixel wide has no inner contour, so its hole counts as ink.)
TEST_P(TracerLatticeOnImages, ContoursEncloseTheBlackPixelsWithinOnePercent)
{
    const CDib image = ReadBmpBytes(ReadImageFile(GetParam()));
    ASSERT_EQ(image.BitCount(), 1);
    const Traced traced = TraceImage(image);
    ASSERT_TRUE(traced.ok);
    const double black = double(CountBlack(image));
    ASSERT_GT(black, 0);
    const double enclosed = LatticePixelCount(traced.outline);
    RecordProperty("black", int(black));
    RecordProperty("enclosed", int(enclosed));
    EXPECT_NEAR(enclosed / black, 1.0, 0.01) << GetParam() << ": " << enclosed << " of " << black << " in "
                                             << traced.contours.size();
}

INSTANTIATE_TEST_SUITE_P(Files, TracerLatticeOnImages,
                         ::testing::Values("trace-kanji.bmp", "trace-page.bmp"));

TEST(TracerStop, StopFromAPumpedCommandGivesFalseAndNoContours)
{
    CDib image = BlankMono(300, 300);
    for (int r = 10; r < 290; ++r)
        for (int x = 10; x < 290; ++x)
            if ((x / 3 + r / 3) % 2 == 0)
                image.SetBlack(x, r, true);
    CFontBmpInfo tracer;
    ASSERT_TRUE(tracer.Trace(image, true));
    ASSERT_FALSE(tracer.GetContours().empty());

    QTimer::singleShot(0, [&] { tracer.Stop(); });
    EXPECT_FALSE(tracer.Trace(image, true));
    EXPECT_TRUE(tracer.GetContours().empty());
}

namespace {

// Images whose boundaries once took the tracer minutes and gigabytes: each is
// traced or refused for its point count, at once.
struct LimitCase {
    const char* name;
    bool traced;
};

class TracerLimits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(TracerLimits, FineImagesAreTracedOrRefusedForTheirPointCount)
{
    const LimitCase c = GetParam();
    CDib image;
    QString error;
    ASSERT_TRUE(LoadImageAsMonochrome(FixturePath(QString::fromLatin1(c.name)), image, error, true))
        << error.toStdString();
    CFontBmpInfo tracer;
    EXPECT_EQ(tracer.Trace(image, false), c.traced);
    EXPECT_EQ(tracer.TooManyPoints(), !c.traced);
    EXPECT_LE(tracer.GetRawTrace().size(), CFontBmpInfo::kMaxTracePoints);
    if (c.traced)
        EXPECT_FALSE(tracer.GetContours().empty());
    else
        EXPECT_TRUE(tracer.GetContours().empty());
}

INSTANTIATE_TEST_SUITE_P(Files, TracerLimits,
                         ::testing::Values(LimitCase{"checker-8192.png", false}, LimitCase{"checker-8192.bmp", false},
                                           LimitCase{"checker-32767x2.bmp", true},
                                           LimitCase{"noise-256.bmp", true}),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

// The count that refuses an image before its trace: black pixels with a
// white pixel beside, above or below, across word boundaries and the edges.
TEST(TracerLimitsMessage, BoundaryPixelsAreCountedAcrossWordsAndEdges)
{
    const std::string wide(70, '#');
    const struct {
        CDib image;
        uint64_t boundary;
    } cases[] = {
        {MonoImage({"###", "###", "###"}), 8},
        {MonoImage({"#####", "#####", "#####", "#####"}), 14},
        {MonoImage({wide.c_str(), wide.c_str(), wide.c_str()}), 70 + 70 + 2},
        {MonoImage({"#.#.#", ".#.#.", "#.#.#"}), 8},
        {BlankMono(130, 3), 0},
    };
    for (const auto& c : cases) {
        CFontBmpInfo tracer;
        ASSERT_TRUE(tracer.BuildNeighbourMap(c.image));
        EXPECT_EQ(tracer.CountBoundaryPixels(), c.boundary);
    }
}

// The neighbour word read a row's word at a time: every pixel of noisy
// images whose widths end on, before and after a word boundary and a row
// byte group, in both palettes, against the pixels one by one.
TEST(TracerNeighbours, WordsMatchThePixelsAcrossWordBoundariesAndEdges)
{
    uint32_t seed = 12345;
    auto coin = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16 & 3) != 0;
    };
    for (const int width : {1, 63, 64, 65, 127, 128, 130, 200}) {
        for (const bool zeroDark : {true, false}) {
            CDib image = BlankMono(width, 5);
            if (!zeroDark) {
                image.GetColorTable()[0] = RGBQUAD{255, 255, 255, 0};
                image.GetColorTable()[1] = RGBQUAD{0, 0, 0, 0};
                image.CreateImagePalette();
            }
            ASSERT_EQ(image.IsIndexZeroDark(), zeroDark);
            // Three pixels in four black, the rest white, whatever the palette.
            for (int row = 0; row < 5; ++row)
                for (int x = 0; x < width; ++x)
                    image.SetBit(x, row, coin() != zeroDark);
            CFontBmpInfo tracer;
            ASSERT_TRUE(tracer.BuildNeighbourMap(image));
            auto black = [&](int px, int prow) {
                return px >= 0 && prow >= 0 && px < width && prow < 5 && image.IsBlack(px, prow, zeroDark);
            };
            for (int row = 0; row < 5; ++row)
                for (int x = 0; x < width; ++x) {
                    const int expected = black(x, row) | black(x, row - 1) << 1 | black(x + 1, row - 1) << 2
                                         | black(x + 1, row) << 3 | black(x + 1, row + 1) << 4
                                         | black(x, row + 1) << 5 | black(x - 1, row + 1) << 6
                                         | black(x - 1, row) << 7 | black(x - 1, row - 1) << 8;
                    ASSERT_EQ(tracer.NeighbourWord(x, row) & 0x1FF, expected)
                        << "width " << width << " x " << x << " row " << row << " zeroDark " << zeroDark;
                }
        }
    }
}

TEST(TracerLimitsMessage, SaysTheLimit)
{
    EXPECT_TRUE(CFontBmpInfo::TooManyPointsMessage().contains(QStringLiteral("4194304")));
}

} // namespace
