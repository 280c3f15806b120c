// The popup menu's "all four extremum points" run over every contour of real
// glyphs (FreeType's outlines): afterwards each contour reaches its exact
// bounds at on-curve points, the filled area is the same and a second run
// adds nothing.

#include "common/FreeTypeOutline.h"
#include "geometry/ContourRegion.h"
#include "geometry/ContourWalk.h"
#include "geometry/ExtremumPoints.h"
#include "model/KivrelDoc.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>

#include <gtest/gtest.h>

namespace {

using Outline = std::vector<CGlyphPoint>;

const std::vector<ExtremumSide> kAllSides = {ExtremumSide::Top, ExtremumSide::Bottom, ExtremumSide::Left,
                                             ExtremumSide::Right};

// Runs the command on each contour in turn, found again after every run
// because a run may add points.
bool AddToEveryContour(Outline& outline)
{
    bool added = false;
    for (size_t k = 0;; ++k) {
        // Counting contours rather than points keeps the loop on course: points added to one
        // contour shift the start of those after it.
        const std::vector<ContourRange> contours = FindContours(outline);
        if (k >= contours.size())
            return added;
        // The call stands left of the || so that it runs for each contour; the other way round,
        // the first success would short-circuit the rest.
        added = AddContourExtremumPoints(outline, int(contours[k].first), kAllSides) || added;
    }
}

// The signed areas are summed before the sign is dropped, so a counter drawn the opposite way is
// subtracted: 100 and -30 give 70, whichever way the outer contour runs.
double FilledArea(const Outline& outline)
{
    double area = 0;
    for (const ContourRange& contour : FindContours(outline))
        area += ContourSignedArea(outline, contour);
    return std::fabs(area);
}

// Where a contour's exact bounds lie further than a unit from its on-curve points.
std::string BoundsMiss(const Outline& outline)
{
    for (const ContourRange& contour : FindContours(outline)) {
        // The range's last index is inclusive, hence the + 1.
        const Outline points(outline.begin() + std::ptrdiff_t(contour.first),
                             outline.begin() + std::ptrdiff_t(contour.last) + 1);
        CDBPoint topLeft, bottomRight;
        if (!CKivrelDoc::GetExactBounds(points, topLeft, bottomRight))
            continue;
        // Starting values are the reversed 16-bit limits, so the first on-curve point replaces
        // them. A contour that has bounds but no on-curve point keeps them and is reported as a
        // miss.
        int left = 32767, right = -32768, bottom = 32767, top = -32768;
        for (const CGlyphPoint& p : points) {
            if (!p.IsOnCurve())
                continue;
            left = std::min<int>(left, p.x), right = std::max<int>(right, p.x);
            bottom = std::min<int>(bottom, p.y), top = std::max<int>(top, p.y);
        }
        // One unit of slack allows for rounding: an exact extreme at 120.4 is met by a point at
        // 120. Y grows upwards, so topLeft.y is the larger one.
        if (std::fabs(topLeft.x - left) > 1 || std::fabs(bottomRight.x - right) > 1
            || std::fabs(bottomRight.y - bottom) > 1 || std::fabs(topLeft.y - top) > 1)
            return "contour at " + std::to_string(contour.first);
    }
    return {};
}

// Failures are collected instead of raised at once, so that CheckFont can limit how many are
// printed.
struct CorpusRun {
    int glyphs = 0;
    int changed = 0;
    std::vector<std::string> failures;
};

void CheckGlyph(const Outline& input, const std::string& name, CorpusRun& run)
{
    Outline outline = input;
    ++run.glyphs;
    // A glyph that gains no points ends here; area and bounds are checked only where the command
    // changed something.
    if (!AddToEveryContour(outline))
        return;
    ++run.changed;
    const double before = FilledArea(input);
    const double after = FilledArea(outline);
    // The tolerance is half a percent of the original area, 1,000 for an area of 200,000. A net
    // area of 0 gives no scale to measure against and is skipped.
    if (before > 0 && std::fabs(after - before) > 0.005 * before)
        run.failures.push_back(name + ": area " + std::to_string(before) + " -> " + std::to_string(after));
    if (const std::string miss = BoundsMiss(outline); !miss.empty())
        run.failures.push_back(name + ": bounds missed, " + miss);
    Outline again = outline;
    // The outlines are compared as well as the result, which catches a run that alters points but
    // reports nothing added.
    if (AddToEveryContour(again) || again != outline)
        run.failures.push_back(name + ": a second run added points");
}

void CheckFont(const QString& path, int stride, int count)
{
    const auto font = FreeTypeOutlineFace::FromFile(path, 0);
    ASSERT_TRUE(font.IsOpen()) << path.toStdString();
    CorpusRun run;
    for (int i = 0; i < count; ++i) {
        // Glyph 0 is left out; a stride of 32 visits 1, 33, 65 and so on until the count or the
        // font runs out.
        const int glyph = 1 + i * stride;
        if (glyph >= font.NumGlyphs())
            break;
        const std::optional<Outline> outline = font.ClosedOutline(glyph);
        if (outline && !outline->empty())
            CheckGlyph(*outline, path.toStdString() + " glyph " + std::to_string(glyph), run);
    }
    // At most ten failures are printed in full; the check after them gives the total.
    for (size_t i = 0; i < std::min<size_t>(run.failures.size(), 10); ++i)
        ADD_FAILURE() << run.failures[i];
    EXPECT_TRUE(run.failures.empty()) << run.failures.size() << " failures";
    // If no glyph had changed, none of the checks in CheckGlyph would have run.
    EXPECT_GT(run.changed, 0);
    std::cout << path.toStdString() << ": " << run.glyphs << " glyphs, " << run.changed << " gained points\n";
}

TEST(ExtremumPointsCorpus, NotoSansCjkJapaneseSample)
{
    // 2,000 glyphs spread over the whole face: kana, kanji, symbols, Latin.
    CheckFont(QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"), 32, 2000);
}

TEST(ExtremumPointsCorpus, EveryGlyphOfTwoUrwFonts)
{
    // The largest int means no limit, so the loop ends at the font's glyph count. A font that
    // fails to open ends only its own CheckFont call, and the other is still checked.
    for (const char* name : {"C059-Roman.otf", "NimbusSans-Regular.otf"})
        CheckFont(QStringLiteral("/usr/share/fonts/opentype/urw-base35/") + QLatin1String(name), 1,
                  std::numeric_limits<int>::max());
}

} // namespace
