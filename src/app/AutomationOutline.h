#pragma once
// The outline rules of the document object's point members, apart from any
// window so that they can be checked directly. Points pass between macros and
// the outline with three flag bits: 1 on-curve, 2 contour start, 4 contour end.

#include "geometry/GlyphPoint.h"

#include <vector>

struct MacroPointResult {
    int error = 0;            // 0, or the automation error code
    bool endsContour = false; // the new point closed its contour
};

// Appends a point as AddPoint does: the first point and any point after a
// closed contour start a contour; a start needs the last contour closed
// (2001), an end needs a point after its start (2002), control points come in
// pairs (2017, 2016), and coordinates stay inside the edit range (2010).
// Nothing is appended on an error.
MacroPointResult AppendMacroPoint(std::vector<CGlyphPoint>& outline, int x, int y, int flags);

// The three interface bits of a stored flag word.
int MacroPointFlags(uint16_t flags);

// A macro's number as a whole value, truncated toward zero; NaN and huge
// numbers become a value outside every range the members accept.
long long MacroWholeNumber(double value);

// Whether a coordinate lies inside the edit range, -20000..20000.
bool InMacroEditRange(long long value);
