#pragma once
// The groups (classes) of one side of a class-kerning set as the class page
// and the group dialogs edit them: group number -> its glyphs. A number that
// is present has a group, possibly without glyphs while it is being edited;
// group 0 holds the glyphs no range covers and is never edited.

#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

using KerningGroupTable = std::map<uint16_t, std::vector<uint16_t>>;

inline constexpr uint16_t kFirstGroupNumber = 1;
inline constexpr uint16_t kLastGroupNumber = 65534;

// Smallest number from 1 without a group; none when all are used.
std::optional<uint16_t> SmallestFreeGroup(const KerningGroupTable& table);

// Why glyphs cannot join a group: the first of them, by group number and
// then by input order, that some group of the side already holds.
struct GroupConflict {
    uint16_t glyph = 0;
    uint16_t group = 0;
};
std::optional<GroupConflict> FindGroupConflict(const KerningGroupTable& table, const std::vector<uint16_t>& glyphs);
// cid: the CID of the conflict's glyph, which the message names.
QString GroupConflictMessage(const GroupConflict& conflict, uint16_t currentGroup, uint16_t cid);

// Adds the glyphs in ascending order, each once; the last glyph inserted
// (none when every glyph was there already).
std::optional<uint16_t> AddGlyphsToGroup(std::vector<uint16_t>& group, const std::vector<uint16_t>& glyphs);

// The group shown after `deleted` was removed: the nearest higher number,
// else the nearest lower one.
std::optional<uint16_t> GroupAfterDelete(const KerningGroupTable& table, uint16_t deleted);

// The lowest group without glyphs: it would give the set a class that kerns nothing.
std::optional<uint16_t> FirstEmptyGroup(const KerningGroupTable& table);
