// The one-pass facts of an outline agree with the questions asked one by one.

#include "geometry/ContourWalk.h"
#include "geometry/OutlineFacts.h"
#include "geometry/PointEdits.h"

#include <gtest/gtest.h>

namespace {

// A contour of `selected.size()` on-curve points, each selected as given;
// `finished` ends it with a contour end.
void AddContour(std::vector<CGlyphPoint>& outline, std::vector<bool> selected, bool finished = true)
{
    // A contour of one point gets both the start and the end flag. Writing the end test as i + 1
    // == size avoids subtracting from an unsigned size.
    for (size_t i = 0; i < selected.size(); ++i) {
        unsigned flags = PointFlag::OnCurve | (selected[i] ? PointFlag::Selected : 0);
        if (i == 0)
            flags |= PointFlag::ContourStart;
        if (finished && i + 1 == selected.size())
            flags |= PointFlag::ContourEnd;
        outline.emplace_back(int(i), int(i), int(flags));
    }
}

// The separate functions serve as the reference, so this catches the summary drifting away from
// them, not a mistake that both share.
TEST(OutlineFacts, OnePassAnswersAsTheQuestionsAskedOneByOne)
{
    const struct {
        const char* what;
        std::vector<std::vector<bool>> contours;
        // Points of a trailing contour that never gets an end flag; an empty list adds no such
        // contour.
        std::vector<bool> unfinished;
    } cases[] = {
        {"empty", {}, {}},
        {"nothing selected", {{false, false, false}, {false, false}}, {}},
        {"everything selected", {{true, true, true}, {true, true}}, {}},
        {"the second contour whole", {{true, false, true}, {true, true, true}}, {}},
        {"every contour in part", {{true, false}, {false, true, true}}, {}},
        {"only the unfinished points", {{false, false}}, {true, true}},
        {"a whole contour before unfinished points", {{true, true}}, {false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<CGlyphPoint> outline;
        for (const auto& contour : c.contours)
            AddContour(outline, contour);
        if (!c.unfinished.empty())
            AddContour(outline, c.unfinished, false);
        // In the last case the finished contour is wholly selected while the one point after it is
        // not, so a summary that stops at the last contour end would miss an unselected point.
        const OutlineFacts facts = SummariseOutline(outline);
        EXPECT_EQ(facts.finishedContours, FindContours(outline).size());
        EXPECT_EQ(facts.hasSelectedPoint, HasSelectedPoint(outline));
        EXPECT_EQ(facts.hasSelectedWholeContour, HasSelectedWholeContour(outline));
        // Worked out here directly from the flags; an empty outline gives false.
        EXPECT_EQ(facts.hasUnselectedPoint, std::any_of(outline.begin(), outline.end(), [](const CGlyphPoint& p) {
                      return !p.HasFlag(PointFlag::Selected);
                  }));
    }
}

} // namespace
