#pragma once
// An outline point in double precision: the working form of outline points
// while coordinates may still carry fractions. The flags are those of
// CGlyphPoint.

#include "geometry/DBPoint.h"

#include <cstdint>

class CDBGlyphPoint {
public:
    CDBGlyphPoint() = default;
    CDBGlyphPoint(const CDBPoint& point, uint16_t pflags) : x(point.x), y(point.y), flags(pflags) {}

    double x = 0.0;
    double y = 0.0;
    uint16_t flags = 0;
};
