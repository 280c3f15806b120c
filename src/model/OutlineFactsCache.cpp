/*
 * Summarises an outline, reusing the result while the round, address and size all stay the same.
 */
#include "model/OutlineFactsCache.h"

#include "platform/CommandStateRound.h"

const OutlineFacts& OutlineFactsCache::Of(const std::vector<CGlyphPoint>& outline)
{
    const uint64_t round = CommandStateRound::Current();
    // Round 0 never matches, so facts stored under it are never reused.
    if (round != 0 && round == m_round && outline.data() == m_points && outline.size() == m_size)
        return m_facts;
    m_facts = SummariseOutline(outline);
    m_round = round;
    m_points = outline.data();
    m_size = outline.size();
    return m_facts;
}
