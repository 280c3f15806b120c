#pragma once
// Outline points in double precision: the working copy of a glyph outline in
// the geometry operations, and the extended point of the lasso cut. Outlines of
// them follow the same flag rules as integer outlines.

#include "geometry/DBPoint.h"
#include "geometry/GlyphPoint.h"

#include <cstdint>
#include <vector>

class CDBGlyphPoint : public CDBPoint {
public:
    CDBGlyphPoint() = default;
    CDBGlyphPoint(double px, double py, uint16_t pflags) : CDBPoint(px, py), flags(pflags) {}
    CDBGlyphPoint(const CDBPoint& p, uint16_t pflags) : CDBPoint(p), flags(pflags) {}
    explicit CDBGlyphPoint(const CGlyphPoint& p) : CDBPoint(p.x, p.y), flags(p.flags) {}

    CDBGlyphPoint& operator=(const CGlyphPoint& p)
    {
        x = p.x;
        y = p.y;
        flags = p.flags;
        return *this;
    }

    bool IsOnCurve() const { return (flags & PointFlag::OnCurve) != 0; }
    bool HasFlag(uint16_t flag) const { return (flags & flag) != 0; }

    uint16_t flags = 0;
};

using DBOutline = std::vector<CDBGlyphPoint>;

// A double coordinate as a font unit: half away from zero (2.5 gives 3, -2.5
// gives -3), held to the signed 16-bit range so that a far point stays on its
// side instead of wrapping around.
int16_t RoundToGlyphCoordinate(double v);
CGlyphPoint ToGlyphPoint(const CDBGlyphPoint& p);
DBOutline ToDBOutline(const std::vector<CGlyphPoint>& outline);

// The working point of the lasso cut; the meaning of its marks belongs to the
// cut. Assigning a plain point resets every further field to its default.
class CDBGlyphPointExt : public CDBGlyphPoint {
public:
    CDBGlyphPointExt() = default;
    explicit CDBGlyphPointExt(const CDBGlyphPoint& p) : CDBGlyphPoint(p) {}
    explicit CDBGlyphPointExt(const CGlyphPoint& p) : CDBGlyphPoint(p) {}

    CDBGlyphPointExt& operator=(const CDBGlyphPoint& p)
    {
        *this = CDBGlyphPointExt(p);
        return *this;
    }
    CDBGlyphPointExt& operator=(const CGlyphPoint& p)
    {
        *this = CDBGlyphPointExt(p);
        return *this;
    }

    uint8_t crossing = 0;
    uint8_t curveCrossing = 0;
    uint16_t visited = 0;
    int32_t crossingNumber = -1;
    int32_t partnerIndex = -1;
    int32_t sourceIndex = -1;
    int32_t sideClass = 0;
    double curveParam = 0.0;
    double distance = 0.0;
};
