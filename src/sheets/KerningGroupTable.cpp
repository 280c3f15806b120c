/*
 * Answers questions about a side's groups while they are edited, relying on the map's ascending
 * keys for the lowest or nearest number. No state is kept between calls, and only AddGlyphsToGroup
 * changes its argument. It searches that one group alone, so a glyph held elsewhere is noticed
 * only through FindGroupConflict.
 */
#include "sheets/KerningGroupTable.h"

#include <algorithm>

std::optional<uint16_t> SmallestFreeGroup(const KerningGroupTable& table)
{
    // 32 bits wide, so stepping past 65535 cannot wrap to 0. With groups 0, 1, 2 and 4, the
    // candidate rises to 3 and 4 ends the loop.
    uint32_t candidate = kFirstGroupNumber;
    for (const auto& [number, glyphs] : table) {
        if (number < candidate)
            continue;
        if (number > candidate)
            break;
        ++candidate;
    }
    if (candidate > kLastGroupNumber)
        return std::nullopt;
    return uint16_t(candidate);
}

std::optional<GroupConflict> FindGroupConflict(const KerningGroupTable& table, const std::vector<uint16_t>& glyphs)
{
    for (const auto& [number, members] : table)
        for (uint16_t glyph : glyphs)
            if (std::find(members.begin(), members.end(), glyph) != members.end())
                return GroupConflict{glyph, number};
    return std::nullopt;
}

QString GroupConflictMessage(const GroupConflict& conflict, uint16_t currentGroup, uint16_t cid)
{
    if (conflict.group == currentGroup)
        return QString::asprintf("CID%dのグリフは同じグループに既に存在します。", cid);
    return QString::asprintf("CID%dのグリフはグループ番号%dのグリフとして既に登録されています。", cid,
                             conflict.group);
}

std::optional<uint16_t> AddGlyphsToGroup(std::vector<uint16_t>& group, const std::vector<uint16_t>& glyphs)
{
    std::optional<uint16_t> last;
    for (uint16_t glyph : glyphs) {
        // A group picked in the glyph table keeps the pick order, so no bisection here.
        if (std::find(group.begin(), group.end(), glyph) != group.end())
            continue;
        // Goes before the first larger member: 5 added to {9, 3} gives {5, 9, 3}, so only a sorted
        // group stays sorted.
        group.insert(std::find_if(group.begin(), group.end(), [glyph](uint16_t member) { return member > glyph; }),
                     glyph);
        last = glyph;
    }
    return last;
}

std::optional<uint16_t> GroupAfterDelete(const KerningGroupTable& table, uint16_t deleted)
{
    // Neither search can return `deleted` itself, so the answer is the same before and after its
    // erasure.
    const auto higher = table.upper_bound(deleted);
    if (higher != table.end())
        return higher->first;
    const auto lower = table.lower_bound(deleted);
    if (lower != table.begin())
        return std::prev(lower)->first;
    return std::nullopt;
}

std::optional<uint16_t> FirstEmptyGroup(const KerningGroupTable& table)
{
    for (const auto& [number, glyphs] : table)
        if (glyphs.empty())
            return number;
    return std::nullopt;
}
