#pragma once
// Fonts whose GPOS or GSUB names one Coverage, class matrix or run of bytes
// from many subtables: hostile tables that ots-sanitize takes, made at test
// or benchmark time from a small fixture font whose layout tables they
// replace, so that the large ones are never kept in the repository.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// A layout table with one script, DFLT, whose default language system names
// every feature. Each lookup points at places of `body` (its real
// subtables), directly or through Extension subtables of its own.
struct LayoutTablePlan {
    bool gpos = true;
    struct Feature {
        const char* tag;
        std::vector<uint16_t> lookups;
    };
    struct Lookup {
        uint16_t type = 0;
        bool extension = false;
        std::vector<size_t> subtables;
    };
    std::vector<Feature> features;
    std::vector<Lookup> lookups;
    QByteArray body;
};

// The table's bytes; an empty array when a 16-bit offset would not reach.
QByteArray AssembleLayoutTable(const LayoutTablePlan& plan);

// The sizes of the hostile tables below. `glyphs` is the span of glyphs
// 1..glyphs the shared Coverage names; `fill` is how many bytes of honest
// data (one lookup no read feature names: 'halt' or 'salt' of format-2
// single subtables over the same glyphs, each with a Coverage of its own)
// the table also holds, which grows what the table may expand to.
struct SharedLayoutSizes {
    int lookups = 1;
    int subtablesPerLookup = 6000;
    int glyphs = 1000;
    size_t fill = 0;
    // The read features' lookups are Extension lookups.
    bool extension = false;
};

// 'palt': `lookups` lookups of single adjustment subtables (format 1, X
// placement and advance of their own) all naming one Coverage.
QByteArray SharedCoverageSinglesGpos(const SharedLayoutSizes& sizes);
// 'vert': `lookups` lookups of single substitution subtables (format 1,
// each with its own shift) all naming one Coverage of the first half of the
// glyphs.
QByteArray SharedCoverageSubstitutionsGsub(const SharedLayoutSizes& sizes);
// 'kern': one lookup of `subtablesPerLookup` class subtables per 64 KB
// window, `lookups` windows: in a window every subtable starts 16 bytes
// after the one before, so that its class matrix overlaps the heads and
// matrices of those after it, and all of them name one Coverage and two
// class definitions that follow the last matrix. `nonzero`: the matrices'
// cells (the words of the window) move the glyphs, else they are 0 but for
// the heads.
QByteArray OverlappingClassesGpos(const SharedLayoutSizes& sizes, bool nonzero);

// 'kern': one lookup of `subtablesPerLookup` pair subtables, each giving 20
// first glyphs one pair set of `glyphs` pairs that every subtable names:
// with `sameFirsts` every subtable covers glyphs 1..20, so that each of them
// gathers the pairs of every subtable, else subtable k covers its own 20.
QByteArray SharedPairSetGpos(const SharedLayoutSizes& sizes, bool sameFirsts);

// The fixture font `base` with these tables in place of its own (an empty
// array: the table is left out).
QByteArray FontWithLayout(const QString& base, const QByteArray& gpos, const QByteArray& gsub);
