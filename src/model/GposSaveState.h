#pragma once
// What the document knows of the GPOS table of the file it was read from or
// last saved to: the table's bytes and the stores as they were read from it.
// A save whose stores still equal those writes the table back byte for byte.

#include "formats/GposReader.h"
#include "formats/GposRecords.h"
#include "formats/ReadBudget.h"

#include <QByteArray>

#include <optional>
#include <vector>

// What the question whether a save could write some stores answered.
enum class GposChangeVerdict {
    Fits,
    // Some 16-bit offset or count of the table would overflow.
    OverCapacity,
    // The font's table names its shared data so often that reading what the
    // change touches goes past what a table of its size may expand to: no
    // answer within the budget; the table is taken as damaged.
    PastBudget,
};

struct GposStoreSnapshot {
    std::vector<GPOS_palt> palt;
    std::vector<GPOS_vpal> vpal;
    std::vector<GPOS_kern> kern;
    std::vector<GPOS_vkrn> vkrn;
    std::vector<KerningClassPairValues> kernClasses;
    std::vector<KerningClassPairValues> vkrnClasses;

    bool operator==(const GposStoreSnapshot&) const = default;
};

struct GposSaveState {
    QByteArray table; // unpadded; empty when the file has no GPOS
    GposStoreSnapshot stores;
    // Its script, feature or lookup list cannot be read: nothing was read
    // from it, and it is kept as read.
    bool listsDamaged = false;
    // The table's read budget (GposReadBudget), unspent, as found when the
    // table was read or written: every later reading of it spends a copy,
    // without measuring the table again.
    std::optional<ReadBudget> readBudget;
};
