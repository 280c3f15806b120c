#pragma once
// The graduation of the editing view's rulers: which font units get a tick at
// a zoom, how deep each tick starts (in 96-dpi pixels from the ruler's outer
// edge; every tick runs to the inner edge) and which units are numbered.
// Coarser zooms step over more units, so that a ruler never has more than a
// few hundred ticks.

#include <vector>

struct RulerTick {
    int unit = 0;
    int depth = 0;
    bool numbered = false;

    bool operator==(const RulerTick&) const = default;
};

// The step in font units between ticks at a zoom.
int RulerStep(double zoom);

// The ticks of the units u with low / zoom <= u (from trunc(low / zoom)
// brought to a multiple of the step toward zero) and u < high / zoom; low and
// high are the ruler's visible ends in logical pixels from the glyph origin.
std::vector<RulerTick> RulerTicks(double zoom, double low, double high);
