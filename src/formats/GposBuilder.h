#pragma once
// Builds a new GPOS table from the document's kerning and proportional-metrics
// stores. The features are 'kern' (when there are kern pairs or classes),
// 'palt', 'vkrn' (when there are vkrn pairs or classes) and 'vpal', one lookup
// each, under the scripts cyrl, grek, hani, kana and latn. Japanese and
// identity-ordered fonts wrap every lookup in Extension lookups with each
// subtable's coverage right behind it; symbol, kana and gaiji fonts use the
// lookups directly with the coverage tables at the end; Latin fonts hold
// 'kern' alone.

#include "formats/GposRecords.h"
#include "formats/LayoutLists.h"

#include <QByteArray>

#include <vector>

enum class GposLayoutKind { Extension, Direct, KernOnly };

GposLayoutKind GposLayoutForFontKind(int fontKind);

struct GposStores {
    const std::vector<GPOS_palt>& palt;
    const std::vector<GPOS_vpal>& vpal;
    const std::vector<GPOS_kern>& kern;
    const std::vector<GPOS_vkrn>& vkrn;
    const std::vector<KerningClassPairValues>& kernClasses;
    const std::vector<KerningClassPairValues>& vkrnClasses;
};

struct GposBuild {
    // False when some 16-bit offset or count of the table would not fit; the
    // rest is then incomplete and must not be written.
    bool fits = false;
    GposLayout layout;
    // The table without the zero bytes that align its end.
    QByteArray table;
};

// The Kern-only layout reads only the kern stores; the caller empties the
// others for a Latin font.
GposBuild BuildGposTable(const GposStores& stores, GposLayoutKind kind);
