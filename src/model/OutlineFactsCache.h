#pragma once
// The facts of the outline the commands' states are asked about, found once
// per round of updates (see CommandStateRound): every button of the bars asks
// in turn, each at every idle moment, and a glyph of half a million points
// walked once per button keeps a core busy for as long as it is open.
// Outside a round each question finds the facts afresh: the outline may have
// changed since, through any of the many hands that edit it in place.

#include "geometry/OutlineFacts.h"

#include <cstdint>

class OutlineFactsCache {
public:
    const OutlineFacts& Of(const std::vector<CGlyphPoint>& outline);

private:
    uint64_t m_round = 0;
    const CGlyphPoint* m_points = nullptr;
    size_t m_size = 0;
    OutlineFacts m_facts;
};
