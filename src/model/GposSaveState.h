#pragma once
// What the document knows of the GPOS table of the file it was read from or
// last saved to: the table's bytes and the stores as they were read from it.
// A save whose stores still equal those writes the table back byte for byte.

#include "formats/GposReader.h"
#include "formats/GposRecords.h"

#include <QByteArray>

#include <vector>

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
};
