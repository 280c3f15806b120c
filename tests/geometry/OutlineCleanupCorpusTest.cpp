// Every clean-up pass over every outline of a real CJK font: the passes must
// leave well-formed outlines, and the ones that only remove what they find, or
// only reorder, must find nothing more on a second run.

#include "geometry/OutlineCleanup.h"

#include "common/FreeTypeOutline.h"
#include "geometry/OutlineBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

namespace {

using Outline = std::vector<CGlyphPoint>;

const char* const kNotoCjkFile = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

// Empty when every point belongs to a closed contour flagged at both ends and
// control points come in pairs between on-curve points (around the closing
// segment too); else what is wrong.
std::string OutlineFault(const Outline& outline)
{
    const int count = static_cast<int>(outline.size());
    int i = 0;
    while (i < count) {
        if (!outline[i].HasFlag(PointFlag::ContourStart))
            return "point " + std::to_string(i) + " outside a contour";
        int end = i;
        while (end < count && !outline[end].HasFlag(PointFlag::ContourEnd)) {
            if (end > i && outline[end].HasFlag(PointFlag::ContourStart))
                return "contour at " + std::to_string(i) + " has no end";
            ++end;
        }
        if (end == count)
            return "contour at " + std::to_string(i) + " is open";
        int firstOn = -1;
        for (int k = i; k <= end && firstOn < 0; ++k)
            firstOn = outline[k].IsOnCurve() ? k : -1;
        if (firstOn < 0)
            return "contour at " + std::to_string(i) + " has no on-curve point";
        const int size = end - i + 1;
        int run = 0;
        for (int step = 1; step <= size; ++step) {
            const int k = i + (firstOn - i + step) % size;
            if (!outline[k].IsOnCurve()) {
                ++run;
                continue;
            }
            if (run != 0 && run != 2)
                return std::to_string(run) + " control points before point " + std::to_string(k);
            run = 0;
        }
        i = end + 1;
    }
    return {};
}

struct CorpusPass {
    const char* name;
    std::function<Outline(const Outline&)> run;
    // Only removes what it finds or only reorders: a second run changes nothing.
    bool idempotent;
};

Outline InPlace(void (*pass)(Outline&), Outline outline)
{
    pass(outline);
    return outline;
}

template <class Result>
std::function<Outline(const Outline&)> InPlaceBool(Result (*pass)(Outline&))
{
    return [pass](const Outline& source) {
        Outline outline = source;
        pass(outline);
        return outline;
    };
}

std::function<Outline(const Outline&)> Rotated(int mode)
{
    return [mode](const Outline& source) {
        Outline target;
        RotateContourStarts(source, target, mode);
        return target;
    };
}

std::vector<CorpusPass> Passes()
{
    return {
        {"RemoveDuplicatePoints", [](const Outline& o) { return InPlace(RemoveDuplicatePoints, o); }, true},
        {"RemoveAxisRedundantPoints", [](const Outline& o) { return InPlace(RemoveAxisRedundantPoints, o); }, false},
        {"RemoveClosingOnCurvePoint", [](const Outline& o) { return InPlace(RemoveClosingOnCurvePoint, o); }, false},
        {"RemoveClosingDuplicatePoint", [](const Outline& o) { return InPlace(RemoveClosingDuplicatePoint, o); },
         false},
        {"RemoveTinyContours", InPlaceBool(RemoveTinyContours), true},
        {"RemoveOpenLastContour", InPlaceBool(RemoveOpenLastContour), true},
        {"RemoveSmallBmpContours",
         [](const Outline& o) {
             Outline outline = o;
             RemoveSmallBmpContours(outline, 400);
             return outline;
         },
         true},
        {"MarkSmoothPoints", [](const Outline& o) { return InPlace(MarkSmoothPoints, o); }, true},
        {"RotateContourStarts0", Rotated(0), true},
        {"RotateContourStarts1", Rotated(1), true},
        {"RotateContourStarts2", Rotated(2), true},
        {"RotateContourStarts3", Rotated(3), true},
        {"SortContours",
         [](const Outline& o) {
             Outline target;
             SortContours(o, target);
             return target;
         },
         true},
        // The order in which the charstring encoder runs its passes.
        {"EncoderSequence",
         [](const Outline& o) {
             Outline outline = o;
             RemoveDuplicatePoints(outline);
             RemoveAxisRedundantPoints(outline);
             RemoveDuplicatePoints(outline);
             RemoveClosingOnCurvePoint(outline);
             return outline;
         },
         false},
    };
}

// The double-precision closing pass on integer coordinates must agree with
// the integer pass.
bool DoublePassAgrees(const Outline& outline)
{
    struct DBGlyphPoint {
        double x;
        double y;
        uint16_t flags;
    };
    std::vector<DBGlyphPoint> doubles;
    for (const CGlyphPoint& p : outline)
        doubles.push_back({static_cast<double>(p.x), static_cast<double>(p.y), p.flags});
    RemoveClosingDuplicatePointDB(doubles);
    Outline integers = outline;
    RemoveClosingDuplicatePoint(integers);
    if (doubles.size() != integers.size())
        return false;
    for (size_t i = 0; i < integers.size(); ++i) {
        if (doubles[i].x != integers[i].x || doubles[i].y != integers[i].y || doubles[i].flags != integers[i].flags)
            return false;
    }
    return true;
}

// Runs every pass over the outline; counts and reports the faults.
int CheckPasses(const std::vector<CorpusPass>& passes, const Outline& outline, int glyph, bool& changed)
{
    int failures = 0;
    for (const CorpusPass& pass : passes) {
        const Outline once = pass.run(outline);
        changed = changed || once != outline;
        const std::string fault = OutlineFault(once);
        if (!fault.empty()) {
            ADD_FAILURE() << pass.name << " on glyph " << glyph << ": " << fault;
            ++failures;
        }
        if (pass.idempotent && pass.run(once) != once) {
            ADD_FAILURE() << pass.name << " on glyph " << glyph << " changes more on a second run";
            ++failures;
        }
    }
    return failures;
}

// On contours that repeat their first point at the end, the closing passes
// give back FreeType's outline, which does not.
int CheckClosingPasses(const Outline& plain, const Outline& closing, int glyph)
{
    int failures = 0;
    using InPlacePass = void (*)(Outline&);
    const std::pair<const char*, InPlacePass> closingPasses[] = {
        {"RemoveClosingOnCurvePoint", RemoveClosingOnCurvePoint},
        {"RemoveClosingDuplicatePoint", RemoveClosingDuplicatePoint},
        {"RemoveDuplicatePoints", RemoveDuplicatePoints}};
    for (const auto& [name, pass] : closingPasses) {
        Outline outline = closing;
        pass(outline);
        if (outline != plain) {
            ADD_FAILURE() << name << " does not restore glyph " << glyph;
            ++failures;
        }
    }
    if (!DoublePassAgrees(closing)) {
        ADD_FAILURE() << "double-precision closing pass differs on glyph " << glyph;
        ++failures;
    }
    return failures;
}

TEST(OutlineCleanupCorpus, EveryPassKeepsEveryNotoCjkOutlineWellFormed)
{
    const auto face = FreeTypeOutlineFace::FromFile(QString::fromUtf8(kNotoCjkFile), 0);
    ASSERT_TRUE(face.IsOpen()) << kNotoCjkFile;
    ASSERT_EQ(face.NumGlyphs(), 65535);
    const std::vector<CorpusPass> passes = Passes();

    int failures = 0;
    int changedByAnyPass = 0;
    for (int glyph = 0; glyph < face.NumGlyphs() && failures < 10; ++glyph) {
        const std::optional<Outline> plain = face.ClosedOutline(glyph);
        Outline closingPoints;
        const std::optional<Outline> closing = face.Outline(glyph, closingPoints) ? std::optional(closingPoints) : std::nullopt;
        ASSERT_TRUE(plain && closing) << "glyph " << glyph;
        ASSERT_EQ(OutlineFault(*plain), "") << "FreeType outline of glyph " << glyph;
        ASSERT_EQ(OutlineFault(*closing), "") << "FreeType outline of glyph " << glyph;
        bool changed = false;
        failures += CheckPasses(passes, *plain, glyph, changed);
        failures += CheckPasses(passes, *closing, glyph, changed);
        failures += CheckClosingPasses(*plain, *closing, glyph);
        changedByAnyPass += changed ? 1 : 0;
    }
    // The passes have real work on a real font: smooth points at least.
    EXPECT_GT(changedByAnyPass, 1000);
}

} // namespace
