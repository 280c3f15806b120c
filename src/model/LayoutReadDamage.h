#pragma once
// What the open could not read of the font's GPOS or GSUB: its script,
// feature or lookup list, or some subtables of the features the document
// reads (kerning and proportional metrics; vertical forms and alternates).
// Only what the document shows from the table is missing: GSUB is carried
// to every save as read, GPOS as long as its stores are not changed.

#include "formats/ReadOrSkip.h"

#include <QString>

#include <cstdint>
#include <vector>

struct LayoutReadDamage {
    // The lists cannot be read, or expand past the table's budget: nothing
    // was read from the table.
    bool lists = false;
    // The lists were lost because they expand past the table's budget, not
    // because they lie outside the table.
    bool listsPastBudget = false;
    // The features, in the order read, some of whose subtables could not be
    // read: they lie outside the table (`features`), or expand past its
    // budget (`pastBudget`).
    std::vector<uint32_t> features;
    std::vector<uint32_t> pastBudget;

    // Notes the feature under each cause that left some of its subtables unread.
    void Note(uint32_t tag, const UnreadSubtables& unread)
    {
        if (unread.damaged != 0)
            features.push_back(tag);
        if (unread.pastBudget != 0)
            pastBudget.push_back(tag);
    }
};

// What the user is told of the damage, in the program's words; empty when
// nothing was lost.
QString GsubReadDamageText(const LayoutReadDamage& damage);
// The same for GPOS subtables; lists that cannot be read are told by the
// notice of a GPOS whose stores cannot be saved.
QString GposSubtableDamageText(const LayoutReadDamage& damage);
