// The lasso cut over real glyphs: lassos of several shapes (polygons,
// circles, freehand loops, self-crossing figure-eights) at several places over
// every outlined glyph of the small test font and a spread of Noto Sans CJK
// JP. The glyph is never changed, and whenever the cut is made its two pieces
// are well formed and share out the glyph's filled area between them,
// measured by rasterising at 256 pixels per em.

#include "OverlapTestShapes.h"

#include "common/FreeTypeOutline.h"
#include "common/TestSupport.h"
#include "geometry/ContourDirection.h"
#include "geometry/ContourWalk.h"
#include "geometry/CutGlyphFreeSelect.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPoint>

#include <cmath>
#include <iostream>
#include <numbers>

#include <gtest/gtest.h>

namespace {

using namespace OverlapShapes;
using Lasso = std::vector<QPoint>;

// Outline units are taken as 1000 to the em.
constexpr double kScale = 256.0 / 1000.0;
// This is a share of the whole glyph's area: a glyph of 10000 pixels may be off by 50.
constexpr double kAreaTolerance = 0.005;

// Pixels whose centres are covered at 256 pixels per em, over one frame (the
// glyph's box and a margin) whose image is reused.
class Rasteriser {
public:
    // The casts round down, and the drawing is shifted by 2 pixels, so 4 extra pixels keep a
    // border on every side.
    explicit Rasteriser(const QRectF& frame)
        : m_frame(frame), m_image(static_cast<int>(frame.width() * kScale) + 4,
                                  static_cast<int>(frame.height() * kScale) + 4, QImage::Format_Grayscale8)
    {
    }

    double Area(const QPainterPath& path)
    {
        // The image is shared by all measurements of one glyph, so the previous path must be wiped
        // first.
        m_image.fill(0);
        QPainter painter(&m_image);
        painter.translate(2, 2);
        painter.scale(kScale, kScale);
        // Painter transforms apply to the path in reverse order of these calls: first the frame's
        // corner moves to the origin, then the scale, then the 2-pixel border. A point on the
        // frame's left edge lands at pixel x = 2.
        painter.translate(-m_frame.left(), -m_frame.top());
        painter.fillPath(path, Qt::white);
        // Painting must be finished before the pixels are read.
        painter.end();
        const int width = m_image.width();
        const int height = m_image.height();
        long sum = 0;
        for (int y = 0; y < height; ++y) {
            // Rows are fetched one by one because an image may pad each row in memory, so the
            // pixels are not one continuous run.
            const uchar* row = m_image.constScanLine(y);
            for (int x = 0; x < width; ++x)
                sum += row[x];
        }
        // Without antialiasing a pixel is either 0 or 255, so this division turns the sum into a
        // count of pixels.
        return static_cast<double>(sum) / 255.0;
    }

private:
    QRectF m_frame;
    QImage m_image;
};

// A small deterministic generator, so that every run draws the same lassos.
struct Jitter {
    uint32_t state;
    int Next(int range)
    {
        // The unsigned arithmetic wraps modulo 2^32, which is well defined and gives the same
        // sequence on every platform.
        state = state * 1664525u + 1013904223u;
        // The upper bits are used because the low bits of such a generator repeat after short
        // periods. The result runs from -range to range: for range 2, the remainder by 5 is 0 to
        // 4, and subtracting 2 gives -2 to 2.
        return static_cast<int>((state >> 16) % static_cast<uint32_t>(2 * range + 1)) - range;
    }
};

// The lasso shapes, each fitted into the box (cx, cy, rx, ry).
Lasso Polygon(int cx, int cy, int rx, int ry, int corners, double turn)
{
    Lasso lasso;
    // The first corner is not repeated at the end, so the cutter receives an unclosed list of
    // points. The other shapes do the same.
    for (int i = 0; i < corners; ++i) {
        const double a = turn + 2 * std::numbers::pi * i / corners;
        lasso.emplace_back(cx + static_cast<int>(rx * std::cos(a)), cy + static_cast<int>(ry * std::sin(a)));
    }
    return lasso;
}

// Mouse input: a point every few units, wobbling.
Lasso FreehandLoop(int cx, int cy, int rx, int ry, uint32_t seed)
{
    Jitter jitter{seed};
    Lasso lasso;
    for (int i = 0; i < 90; ++i) {
        const double a = 2 * std::numbers::pi * i / 90;
        // The radius swings between 0.85 and 1.15 of its nominal size in three lobes, and the seed
        // turns the lobes so that loops differ between glyphs.
        const double wobble = 1 + 0.15 * std::sin(3 * a + seed % 7);
        // The two draws are separate statements to fix their order. Inside one call the order in
        // which arguments are evaluated is unspecified, and x and y could swap their offsets
        // between compilers.
        const int jx = jitter.Next(2);
        const int jy = jitter.Next(2);
        lasso.emplace_back(cx + static_cast<int>(rx * wobble * std::cos(a)) + jx,
                           cy + static_cast<int>(ry * wobble * std::sin(a)) + jy);
    }
    return lasso;
}

Lasso FigureEight(int cx, int cy, int rx, int ry)
{
    Lasso lasso;
    for (int i = 0; i < 80; ++i) {
        // The path passes through the centre at i = 0 and again at i = 40, which is where it
        // crosses itself. Since sin(a)cos(a) never exceeds one half, the shape reaches only ry / 2
        // above and below the centre.
        const double a = 2 * std::numbers::pi * i / 80;
        lasso.emplace_back(cx + static_cast<int>(rx * std::sin(a)),
                           cy + static_cast<int>(ry * std::sin(a) * std::cos(a)));
    }
    return lasso;
}

// Every lasso tried counts in cuts. Only some of them end as made or failed, since a lasso can
// also give neither result. A failed result is counted and printed but is not a problem in itself.
struct CorpusStats {
    int glyphs = 0;
    int cuts = 0;
    int made = 0;
    int failed = 0;
    std::vector<std::string> problems;
};

// The outline is held by reference, so it must outlive this object. The area is measured once and
// compared with every lasso's pieces.
struct GlyphUnderTest {
    const Outline& outline;
    QPainterPath path;
    Rasteriser raster;
    double area;
};

// The frame reaches well beyond the glyph, since a piece may not.
GlyphUnderTest Prepare(const Outline& glyph)
{
    const QPainterPath path = OutlinePath(glyph);
    Rasteriser raster(path.boundingRect().adjusted(-50, -50, 50, 50));
    // The area must be taken before the rasteriser is moved into the result.
    const double area = raster.Area(path);
    return {glyph, path, std::move(raster), area};
}

void CheckCut(GlyphUnderTest& glyph, const Lasso& lasso, const std::string& name, CorpusStats& stats)
{
    const Outline before = glyph.outline;
    Outline piece, remainder;
    CCutGlyphFreeSelect cutter;
    const CutResult result = cutter.DoCutGlyphFreeSelect(glyph.outline, lasso, piece, remainder);
    ++stats.cuts;
    // This check comes before the result is looked at, so a lasso that cuts nothing or fails must
    // also leave the glyph alone.
    if (glyph.outline != before)
        stats.problems.push_back(name + ": the glyph's outline changed");
    if (result == CutResult::Failed)
        ++stats.failed;
    if (result != CutResult::Cut)
        return;
    ++stats.made;
    for (const Outline* o : {&piece, &remainder}) {
        const ::testing::AssertionResult formed = IsWellFormed(*o);
        if (!formed || !IsOutlineWellFormed(*o)) {
            stats.problems.push_back(name + ": a piece is not well formed: " + formed.message());
            // A malformed piece ends the check here, because its area would mean nothing.
            return;
        }
        // The direction fix may change the outline it is given, so it runs on a copy and the areas
        // below are measured on the piece as it was cut. A result other than 0 means that some
        // contour had to be turned.
        Outline repaired = *o;
        if (FixContourDirections(repaired) != 0)
            stats.problems.push_back(name + ": a piece has a contour turning the wrong way");
    }
    const QPainterPath piecePath = OutlinePath(piece);
    const QPainterPath restPath = OutlinePath(remainder);
    QPainterPath both = piecePath;
    both.addPath(restPath);
    const double whole = glyph.area;
    const double pieceArea = glyph.raster.Area(piecePath);
    const double restArea = glyph.raster.Area(restPath);
    // Pixels covered by both pieces count twice in the sum but not in the combined path. This
    // catches what the sum alone would miss: pieces of 6000 and 4000 add up to a glyph of 10000,
    // but if together they cover only 9900, then 100 pixels overlap, which is above the 50
    // allowed.
    const double overlap = pieceArea + restArea - glyph.raster.Area(both);
    if (std::fabs(pieceArea + restArea - whole) > kAreaTolerance * whole)
        stats.problems.push_back(name + ": pieces of " + std::to_string(pieceArea) + " and " + std::to_string(restArea)
                                 + " for a glyph of " + std::to_string(whole));
    else if (overlap > kAreaTolerance * whole)
        stats.problems.push_back(name + ": the pieces overlap by " + std::to_string(overlap));
}

void CheckGlyph(const Outline& glyph, int glyphId, const std::string& name, CorpusStats& stats)
{
    // Glyphs without an outline, such as a space, are left out of the glyph count as well.
    if (glyph.empty())
        return;
    ++stats.glyphs;
    GlyphUnderTest under = Prepare(glyph);
    const QRectF box = under.path.boundingRect();
    const int cx = static_cast<int>(box.center().x());
    const int cy = static_cast<int>(box.center().y());
    // The lower limit keeps lassos from collapsing on thin glyphs. A stroke 2 units wide would
    // give w / 3 = 0, while 20 gives 6.
    const int w = std::max(20, static_cast<int>(box.width()));
    const int h = std::max(20, static_cast<int>(box.height()));
    const uint32_t seed = static_cast<uint32_t>(glyphId);
    // Three lassos a glyph, one of each kind, the shapes and places taking
    // turns from glyph to glyph.
    const bool odd = glyphId % 2 == 1;
    // Odd and even glyph ids get different sets. The sizes are integer arithmetic, so products
    // such as h * 3 / 4 multiply first to lose less. The square's corners lie at 45 degrees, so
    // its half height is 0.707 × 3/4 of h, about 0.53h, which just clears the glyph above and
    // below.
    const std::vector<std::pair<const char*, Lasso>> lassos = {
        odd ? std::pair{"triangle over the middle", Polygon(cx, cy, w / 3, h / 3, 3, 0.3)}
            : std::pair{"square over the left half",
                        Polygon(cx - w / 2, cy, w / 2, h * 3 / 4, 4, std::numbers::pi / 4)},
        odd ? std::pair{"circle at the upper right", Polygon(cx + w / 4, cy + h / 4, w / 3, h / 3, 40, 0)}
            : std::pair{"small circle at the centre", Polygon(cx, cy, w / 8 + 5, h / 8 + 5, 24, 0.1)},
        odd ? std::pair{"freehand loop over the lower half", FreehandLoop(cx, cy - h / 4, w * 2 / 5, h / 3, seed)}
            : std::pair{"figure-eight across", FigureEight(cx, cy, w * 2 / 5, h / 2)},
    };
    for (const auto& [shape, lasso] : lassos)
        CheckCut(under, lasso, name + ", " + shape, stats);
}

::testing::AssertionResult NoProblems(const CorpusStats& stats)
{
    // The totals are printed on success too, so a run in which few cuts were made can be noticed.
    std::cout << stats.glyphs << " glyphs, " << stats.cuts << " lassos, " << stats.made << " cuts made, "
              << stats.failed << " gave -1\n";
    if (stats.problems.empty())
        return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure();
    failure << stats.problems.size() << " of " << stats.cuts << " lassos went wrong:";
    // At most 40 messages are listed, while the line above gives the full number.
    for (size_t i = 0; i < stats.problems.size() && i < 40; ++i)
        failure << "\n  " << stats.problems[i];
    return failure;
}

TEST(LassoCutCorpus, EveryOutlinedGlyphOfTheSmallFont)
{
    const auto face = FreeTypeOutlineFace::FromFile(FixturePath("aj1-small.otf"), 0);
    ASSERT_TRUE(face.IsOpen());
    CorpusStats stats;
    for (int g = 0; g < face.NumGlyphs(); ++g) {
        // A glyph for which no outline is returned is skipped without a message, and the exact
        // count after the loop guards against skipping more than expected.
        if (const auto glyph = face.ClosedOutline(g))
            CheckGlyph(*glyph, g, "aj1-small glyph " + std::to_string(g), stats);
    }
    EXPECT_EQ(stats.glyphs, 536);
    EXPECT_TRUE(NoProblems(stats));
}

TEST(LassoCutCorpus, AThousandNotoSansCjkJpGlyphs)
{
    const auto face
        = FreeTypeOutlineFace::FromFile(QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"), 0);
    ASSERT_TRUE(face.IsOpen());
    // Glyph 0 is left out and the rest are sampled evenly. With 65535 glyphs, for example, the
    // step is 65 and the ids run 1, 66, 131 up to 64936. An odd step alternates odd and even ids,
    // so both sets of lassos are used.
    const int step = face.NumGlyphs() / 1000;
    CorpusStats stats;
    for (int n = 0; n < 1000; ++n) {
        const int g = 1 + n * step;
        if (const auto glyph = face.ClosedOutline(g))
            CheckGlyph(*glyph, g, "Noto glyph " + std::to_string(g), stats);
    }
    // A lower bound is used here because the installed font decides how many sampled glyphs have
    // an outline. It keeps the test from passing on a nearly empty sample.
    EXPECT_GT(stats.glyphs, 950);
    EXPECT_TRUE(NoProblems(stats));
}

} // namespace
