/*
 * Checks what deleting one point does to an outline, mostly as a table of cases: a point list, an
 * index and the outline expected afterwards. DeletionCase packs a row into an OutlineEditCase
 * whose stored edit calls DeleteSelectedPoint, and the two instantiations hand the rows to the
 * OutlineEdit suite, one for on-curve points and one for control points. ThenSquare and Open vary
 * the input with a second contour or a missing end flag. A last test deletes repeatedly until the
 * contour is gone.
 */
#include "geometry/PointDeletion.h"

#include "geometry/OutlineBuilder.h"

#include <gtest/gtest.h>

namespace {

using Outline = std::vector<CGlyphPoint>;

// Marks a point as smooth in the inputs, so that the expected outlines can show it turned into a
// plain corner.
constexpr uint16_t kSmoothOnCurve = PointFlag::OnCurve | PointFlag::Smooth;


// One case: deleting point `index` of `input` gives `expected`.
OutlineEditCase DeletionCase(const char* name, Outline input, int index, Outline expected)
{
    // The edit runs after this function has returned, so it captures index by value. The name
    // becomes part of the test's name: letters, digits and underscores, unique within its
    // instantiation.
    return {name, [index](Outline& outline) { DeleteSelectedPoint(outline, index); }, std::move(input),
            std::move(expected)};
}

// A square after the contour under test, to show it stays untouched.
Outline ThenSquare(Outline outline)
{
    const Outline square = MakeOutline({{{500, 500}, {600, 500}, {600, 600}, {500, 600}}});
    // Appending keeps the indices of the contour under test as they were. With an empty outline
    // the result is the square alone, which is how a vanished contour is expected.
    outline.insert(outline.end(), square.begin(), square.end());
    return outline;
}

Outline Open(Outline outline)
{
    // Needs at least one point, since back() of an empty outline is undefined.
    outline.back().flags &= ~PointFlag::ContourEnd;
    return outline;
}

// Deleting an on-curve point takes its two inner handles along, and the outer ones shape the
// joined curve: without (200, 100), the handles (150, 0) and (150, 200) span (100, 0) to (100,
// 200). If both outer handles lie on their own points, a line is left. Beside a line, a retracted
// handle moves to the new end point, as (100, 0) does to (0, 0). A contour left with fewer than
// three distinct points disappears: dropping (0, 100) from the repeated-point case leaves just (0,
// 0) and (100, 0).
INSTANTIATE_TEST_SUITE_P(
    OnCurvePoints, OutlineEdit,
    ::testing::Values(
        DeletionCase("between_lines", ThenSquare(MakeOutline({{{0, 0}, {100, 0}, {200, 0}, {200, 100}, {0, 100}}})), 1,
                     ThenSquare(MakeOutline({{{0, 0}, {200, 0}, {200, 100}, {0, 100}}}))),
        DeletionCase("between_curves_with_free_outer_handles",
                     MakeOutline({{{0, 0}, {100, 0}, {150, 0, kControl}, {200, 50, kControl}, {200, 100, kSmoothOnCurve},
                                   {200, 150, kControl}, {150, 200, kControl}, {100, 200}, {0, 200}}}),
                     4,
                     MakeOutline({{{0, 0}, {100, 0}, {150, 0, kControl}, {150, 200, kControl}, {100, 200}, {0, 200}}})),
        DeletionCase("between_curves_with_outer_handles_on_their_points",
                     MakeOutline({{{0, 0}, {100, 0}, {100, 0, kControl}, {200, 50, kControl}, {200, 100},
                                   {200, 150, kControl}, {100, 200, kControl}, {100, 200}, {0, 200}}}),
                     4, MakeOutline({{{0, 0}, {100, 0}, {100, 200}, {0, 200}}})),
        DeletionCase("line_before_curve_after_with_retracted_handle",
                     MakeOutline({{{0, 0}, {100, 0}, {100, 0, kControl}, {200, 50, kControl}, {200, 100}, {0, 100}}}),
                     1,
                     MakeOutline({{{0, 0}, {0, 0, kControl}, {200, 50, kControl}, {200, 100}, {0, 100}}})),
        DeletionCase("curve_before_line_after_with_retracted_handle",
                     MakeOutline({{{0, 0}, {100, 0, kControl}, {200, 100, kControl}, {200, 100}, {200, 200}, {0, 200}}}),
                     3,
                     MakeOutline({{{0, 0}, {100, 0, kControl}, {200, 200, kControl}, {200, 200}, {0, 200}}})),
        // The start goes with both its curves; the contour restarts at its
        // first on-curve point, the leading handle moving to its end.
        DeletionCase("contour_start_between_curves",
                     ThenSquare(MakeOutline({{{0, 0}, {0, 50, kControl}, {50, 100, kControl}, {100, 100}, {100, 0},
                                              {70, -20, kControl}, {30, -20, kControl}}})),
                     0,
                     ThenSquare(MakeOutline({{{100, 100}, {100, 0}, {70, -20, kControl}, {50, 100, kControl}}}))),
        DeletionCase("first_point_of_open_contour_takes_its_curve",
                     Open(MakeOutline({{{0, 0}, {50, 0, kControl}, {100, 50, kControl}, {100, 100}, {150, 100}}})), 0,
                     Open(MakeOutline({{{100, 100}, {150, 100}}}))),
        DeletionCase("triangle_loses_the_contour", ThenSquare(MakeOutline({{{0, 0}, {100, 0}, {0, 100}}})), 1,
                     ThenSquare({})),
        DeletionCase("square_becomes_triangle_with_corner_start",
                     MakeOutline({{{0, 0, kSmoothOnCurve}, {100, 0}, {100, 100}, {0, 100}}}), 3,
                     MakeOutline({{{0, 0}, {100, 0}, {100, 100}}})),
        DeletionCase("repeated_points_count_once", MakeOutline({{{0, 0}, {100, 0}, {100, 0}, {0, 100}}}), 3, {}),
        DeletionCase("index_outside", MakeOutline({{{0, 0}, {100, 0}, {0, 100}}}), 3,
                     MakeOutline({{{0, 0}, {100, 0}, {0, 100}}}))),
    [](const auto& info) { return std::string(info.param.name); });

// Deleting a handle retracts it onto its own on-curve point, so the pair stays complete: (150, 0)
// becomes (100, 0). If its partner is already retracted, both go and a line remains. The on-curve
// point loses its smooth flag in these cases. For the closing curve the second handle belongs to
// the contour's start, so (0, 50) moves to (0, 0).
INSTANTIATE_TEST_SUITE_P(
    ControlPoints, OutlineEdit,
    ::testing::Values(
        DeletionCase("first_handle_with_free_partner_moves_onto_its_point",
                     MakeOutline({{{0, 0}, {100, 0, kSmoothOnCurve}, {150, 0, kControl}, {200, 50, kControl}, {200, 100}}}),
                     2, MakeOutline({{{0, 0}, {100, 0}, {100, 0, kControl}, {200, 50, kControl}, {200, 100}}})),
        DeletionCase("second_handle_with_free_partner_moves_onto_its_point",
                     MakeOutline({{{0, 0}, {100, 0}, {150, 0, kControl}, {200, 50, kControl}, {200, 100, kSmoothOnCurve}}}),
                     3, MakeOutline({{{0, 0}, {100, 0}, {150, 0, kControl}, {200, 100, kControl}, {200, 100}}})),
        DeletionCase("first_handle_with_partner_on_its_point_makes_a_line",
                     MakeOutline({{{0, 0}, {100, 0, kSmoothOnCurve}, {150, 0, kControl}, {200, 100, kControl}, {200, 100}}}),
                     2, MakeOutline({{{0, 0}, {100, 0}, {200, 100}}})),
        DeletionCase("second_handle_with_partner_on_its_point_makes_a_line",
                     MakeOutline({{{0, 0}, {100, 0}, {100, 0, kControl}, {200, 50, kControl}, {200, 100, kSmoothOnCurve}}}),
                     3, MakeOutline({{{0, 0}, {100, 0}, {200, 100}}})),
        // A contour of one control point has no curve to repair.
        DeletionCase("lone_control_point_contour", {CGlyphPoint(5, 5, PointFlag::ContourStart | PointFlag::ContourEnd)},
                     0, {CGlyphPoint(5, 5, PointFlag::ContourStart | PointFlag::ContourEnd)}),
        DeletionCase("closing_handle_wraps_to_the_start",
                     MakeOutline({{{0, 0, kSmoothOnCurve}, {100, 0}, {100, 100}, {50, 100, kControl}, {0, 50, kControl}}}),
                     4, MakeOutline({{{0, 0}, {100, 0}, {100, 100}, {50, 100, kControl}, {0, 0, kControl}}}))),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DeleteSelectedPoint, RepeatedDeletionsEndWithTheContourGone)
{
    // Index 0 is the contour's start at each step, so the contour has to restart at its next point
    // after each deletion.
    Outline outline = ThenSquare(MakeOutline({{{0, 0}, {100, 0}, {150, 50}, {100, 100}, {0, 100}}}));
    const Outline square = ThenSquare({});
    // With the square the sizes run 9, 8, 7, 4: the third deletion hits a triangle and removes it
    // whole. The size check then stops the loop before index 0 falls on the square, and the limit
    // of five ends it if a deletion changes nothing.
    for (int step = 0; step < 5 && outline.size() > square.size(); ++step)
        DeleteSelectedPoint(outline, 0);
    EXPECT_EQ(outline, square);
}

} // namespace
