#pragma once
// The lasso cut: a glyph outline split along a closed freehand loop into the
// cut piece (the glyph's filled area inside the loop) and the remainder (the
// filled area outside it), both as closed outlines. The glyph's outline is
// only read.
//
// The work is done in double precision on two working lists, one for the
// outline and one for the lasso, which receive every crossing of the two as a
// pair of linked records. The pieces are assembled by walking alternately
// along outline and lasso from crossing to crossing: along the outline inside
// the lasso for the cut piece and outside it for the remainder, along the
// lasso only where it runs through the filled area. Where the lasso runs
// through the glyph its freehand path is smoothed into curves first.

#include "geometry/ContourRegion.h"
#include "geometry/DBGlyphPoint.h"
#include "geometry/GlyphPoint.h"

#include <QPoint>

#include <cstdint>
#include <vector>

using CutList = std::vector<CDBGlyphPointExt>;

enum class CutResult {
    Failed = -1, // the pieces could not be assembled; the outputs are not to be used
    Nothing = 0, // nothing to cut: no outline, no lasso, or no contour meets the lasso
    Cut = 1, // the outputs hold the pieces (both may be empty)
};

class CCutGlyphFreeSelect {
public:
    virtual ~CCutGlyphFreeSelect() = default;

    // Appends the cut piece and the remainder to the two outputs, which the
    // caller passes empty. The lasso is the mouse path in glyph units; its
    // last point joins the first. A lasso that crosses itself cuts along each
    // of its loops in turn. With Nothing the remainder holds the contours the
    // lasso does not meet (all of them when it meets none); with Failed the
    // outputs hold whatever was appended before the failure. Points after the
    // outline's last contour end go into neither output.
    CutResult DoCutGlyphFreeSelect(const std::vector<CGlyphPoint>& outline, const std::vector<QPoint>& lasso,
                                   std::vector<CGlyphPoint>& cutPiece, std::vector<CGlyphPoint>& remainder);

    // Point tests over the working lists: +1 inside, -1 outside, 0 undecided
    // (on the boundary, or the two rays disagree). The outline test counts
    // the non-zero winding along a horizontal or a vertical ray; the lasso
    // test counts crossings (even-odd) on a boundary-free ray.
    static int IsPointInOutline(double x, double y, bool horizontal, const CutList& contours);
    static int IsPointInLasso(double x, double y, const CutList& lasso);

private:
    bool SplitContoursByRegion(const std::vector<CGlyphPoint>& outline, const std::vector<QPoint>& lasso,
                               std::vector<CGlyphPoint>& toCut, std::vector<CGlyphPoint>& remainder);
    CutList FindCrossings(const CutList& outline, const CutList& lasso);
    CutList LineCrossings(const CDBPoint& a, const CDBPoint& b, const CutList& lasso);
    CutList CurveCrossings(const CDBPoint& p0, const CDBPoint& p1, const CDBPoint& p2, const CDBPoint& p3,
                           const CutList& lasso);
    void InsertCrossingsIntoLasso(const CutList& outline, CutList& lasso);
    void ClassifyRuns(CutList& crossed, CutList& lasso, const CutList& contours);
    CutList SettleUncrossedContours(const CutList& crossed, std::vector<CGlyphPoint>& cutPiece,
                                    std::vector<CGlyphPoint>& remainder);
    static CutList FitLassoRuns(const CutList& lasso, const std::vector<ContourRegion>& outline);
    static void LinkCrossingsAcrossLists(CutList& outline, CutList& lasso);
    bool AssembleCutPieces(CutList& outline, CutList& lasso, std::vector<CGlyphPoint>& cutPiece,
                           std::vector<CGlyphPoint>& remainder);
    void CutWithoutCrossings(const CutList& contours, const std::vector<ContourRegion>& regions, const CutList& lasso,
                             std::vector<CGlyphPoint>& cutPiece, std::vector<CGlyphPoint>& remainder);

    CutResult CutAlongLoop(const std::vector<CGlyphPoint>& outline, const std::vector<QPoint>& lasso,
                           std::vector<CGlyphPoint>& cutPiece, std::vector<CGlyphPoint>& remainder);
    CutResult CutAlongLoops(const std::vector<CGlyphPoint>& outline, const std::vector<QPoint>& lasso,
                            std::vector<CGlyphPoint>& cutPiece, std::vector<CGlyphPoint>& remainder);

    int32_t m_crossingCount = 0;
    int32_t m_lassoCount = 0; // points of the lasso as given
};

// Closed contours of at least 3 points whose control points stand in pairs
// between on-curve points (a pair may close its contour). Empty is well formed.
bool IsOutlineWellFormed(const std::vector<CGlyphPoint>& outline);
