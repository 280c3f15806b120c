#pragma once
// What the open could not read of the font's GSUB: its script, feature or
// lookup list, or some subtables of the features the document reads
// (vertical forms and alternates). The table itself is carried to every save
// as read either way; only what the document shows from it is missing.

#include <QString>

#include <cstdint>
#include <vector>

struct GsubReadDamage {
    // The lists cannot be read, or expand past the table's budget: nothing
    // was read from the table.
    bool lists = false;
    // The features, in the order read, some of whose subtables could not be
    // read.
    std::vector<uint32_t> features;

    bool Any() const { return lists || !features.empty(); }
};

// What the user is told of the damage, in the program's words; empty when
// nothing was lost.
QString GsubReadDamageText(const GsubReadDamage& damage);
