// Overlap removal over real glyphs: each glyph drawn together with a copy of
// itself moved by (37, -23), so that nearly every contour crosses another.
// The result must be well-formed and fill the same area as the input under
// the non-zero winding rule, measured by rasterising both.

#include "OverlapTestShapes.h"

#include "common/FreeTypeOutline.h"
#include "common/TestSupport.h"
#include "geometry/ContourWalk.h"
#include "geometry/OverlapRemoval.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

namespace {

using namespace OverlapShapes;

// Both fonts have 1000 units per em; 256 pixels per em.
constexpr double kScale = 256.0 / 1000.0;
constexpr double kAreaTolerance = 0.005;

// The filled area in square pixels at 256 pixels per em, antialiased so that
// partly covered pixels count in part.
double RasterArea(const Outline& outline, const QRectF& frame)
{
    QImage image(static_cast<int>(frame.width() * kScale) + 4, static_cast<int>(frame.height() * kScale) + 4,
                 QImage::Format_Grayscale8);
    image.fill(0);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(2, 2);
    painter.scale(kScale, kScale);
    painter.translate(-frame.left(), -frame.top());
    painter.fillPath(OutlinePath(outline), Qt::white);
    painter.end();
    double sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x)
            sum += row[x];
    }
    return sum / 255.0;
}

struct CorpusStats {
    int glyphs = 0;
    std::vector<std::string> failures;
};

void CheckGlyph(const Outline& glyph, const std::string& name, CorpusStats& stats)
{
    if (glyph.empty())
        return;
    const Outline input = Join({glyph, Moved(glyph, 37, -23)});
    Outline output;
    RemoveOutlineOverlaps(input, output);
    ++stats.glyphs;
    const ::testing::AssertionResult formed = IsWellFormed(output);
    if (!formed) {
        stats.failures.push_back(name + ": " + formed.message());
        return;
    }
    const QRectF frame = OutlinePath(input).boundingRect().united(OutlinePath(output).boundingRect());
    const double before = RasterArea(input, frame);
    const double after = RasterArea(output, frame);
    if (std::fabs(after - before) > kAreaTolerance * before)
        stats.failures.push_back(name + ": area " + std::to_string(before) + " became " + std::to_string(after));
    // Contours that neither overlap nor turn the wrong way: their signed areas
    // add up to the filled area, where overlapping or wrongly turning ones
    // would not (a contour that touches itself at a point would).
    const double signedArea = SignedArea(output) * kScale * kScale;
    if (std::fabs(signedArea - after) > kAreaTolerance * after)
        stats.failures.push_back(name + ": contours enclose " + std::to_string(signedArea) + " for a filled area of "
                                 + std::to_string(after));
}

::testing::AssertionResult NoFailures(const CorpusStats& stats)
{
    if (stats.failures.empty())
        return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure();
    failure << stats.failures.size() << " of " << stats.glyphs << " glyphs failed:";
    for (size_t i = 0; i < stats.failures.size() && i < 40; ++i)
        failure << "\n  " << stats.failures[i];
    return failure;
}

TEST(OverlapRemovalCorpus, EveryOutlinedGlyphOfTheSmallFont)
{
    const auto face = FreeTypeOutlineFace::FromFile(FixturePath("aj1-small.otf"), 0);
    ASSERT_TRUE(face.IsOpen());
    CorpusStats stats;
    Outline glyph;
    for (int g = 0; g < face.NumGlyphs(); ++g) {
        if (face.Outline(g, glyph))
            CheckGlyph(glyph, "aj1-small glyph " + std::to_string(g), stats);
    }
    EXPECT_EQ(stats.glyphs, 536);
    EXPECT_TRUE(NoFailures(stats));
}

TEST(OverlapRemovalCorpus, TwoThousandNotoSansCjkJpGlyphs)
{
    const auto face = FreeTypeOutlineFace::FromFile(QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"), 0);
    ASSERT_TRUE(face.IsOpen());
    // Spread over the whole font: Latin, kana, kanji, symbols and the rest.
    const int step = face.NumGlyphs() / 2000;
    CorpusStats stats;
    Outline glyph;
    for (int n = 0; n < 2000; ++n) {
        const int g = 1 + n * step;
        if (face.Outline(g, glyph))
            CheckGlyph(glyph, "Noto glyph " + std::to_string(g), stats);
    }
    EXPECT_GT(stats.glyphs, 1900);
    EXPECT_TRUE(NoFailures(stats));
}

} // namespace
