/*
 * Classifies CIDs by searching small constant tables of inclusive ranges. The four table-backed
 * tests share one bisection, and full width is whatever all four tables miss. Tables may overlap
 * one another: CID 1 is both proportional and narrow.
 */
#include "formats/CidAttribute.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<CidRange, 4> kProportional{{
    {1, 230}, {9354, 9737}, {15449, 15975}, {20317, 20426},
}};

constexpr std::array<CidRange, 8> kNarrowWidth{{
    {1, 632}, {8718, 8719}, {9354, 9778}, {12063, 12087},
    {15456, 15461}, {15464, 15516}, {15725, 15975}, {20317, 20426},
}};

constexpr std::array<CidRange, 4> kRotated{{
    {8720, 9353}, {12870, 13319}, {16469, 16778}, {20961, 21070},
}};

constexpr std::array<CidRange, 3> kVerticalProportional{{
    {15976, 15979}, {15982, 15982}, {15985, 16192},
}};

bool InRanges(std::span<const CidRange> ranges, uint32_t cid)
{
    // The cast makes 65537 count as CID 1.
    const uint16_t id = static_cast<uint16_t>(cid);
    // Finds the first range whose last CID is not below id, so a table must stay ascending and
    // disjoint for this one candidate to be enough. In kNarrowWidth, 700 lands on {8718, 8719},
    // which starts above it, so the result is false.
    const auto it = std::lower_bound(ranges.begin(), ranges.end(), id,
                                     [](const CidRange& range, uint16_t key) { return range.last < key; });
    return it != ranges.end() && it->first <= id;
}

} // namespace

bool CCIDAttribute::IsProportional(uint32_t cid)
{
    return InRanges(kProportional, cid);
}

bool CCIDAttribute::IsNarrowWidth(uint32_t cid)
{
    return InRanges(kNarrowWidth, cid);
}

bool CCIDAttribute::IsRotated(uint32_t cid)
{
    return InRanges(kRotated, cid);
}

bool CCIDAttribute::IsVerticalProportional(uint32_t cid)
{
    return InRanges(kVerticalProportional, cid);
}

bool CCIDAttribute::IsFullWidth(uint32_t cid)
{
    return !IsProportional(cid) && !IsNarrowWidth(cid) && !IsRotated(cid) && !IsVerticalProportional(cid);
}

std::span<const CidRange> CCIDAttribute::ProportionalRanges()
{
    return kProportional;
}

std::span<const CidRange> CCIDAttribute::NarrowWidthRanges()
{
    return kNarrowWidth;
}

std::span<const CidRange> CCIDAttribute::RotatedRanges()
{
    return kRotated;
}

std::span<const CidRange> CCIDAttribute::VerticalProportionalRanges()
{
    return kVerticalProportional;
}
