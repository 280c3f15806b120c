#pragma once
// A store feature that other scripts or languages hold through lookups of
// their own: 'palt' under 'kana' naming one lookup and under 'latn' another,
// each with a value for the same glyph. The store is read from one of them
// (FindStoreFeature) and the rebuild replaces that one; so that an edit
// reaches every lookup that held the edited value, the others are rebuilt
// too, each from its own values with the store's edits of the glyphs (first
// glyph and second glyph, for pairs) it held. Glyphs it did not hold stay
// out of it, and values held only by a class set are left as they are. A
// feature that names only some of the store's lookups holds those as its
// own. Every value record is rebuilt as read (GposHeldRecords.h), the edited
// fields aside.

#include "formats/GposBuilder.h"
#include "formats/GposKeep.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

// A language system: its script's tag and its language's, 0 for the
// script's default.
struct GposLanguageSystem {
    uint32_t script = 0;
    uint32_t language = 0;

    bool operator==(const GposLanguageSystem&) const = default;
};

// `current` are the stores now, `asRead` as they were read from `source`
// (the font's GPOS). One rebuild per distinct set of other lookups whose
// values an edit changed; none for lookups no edit touched, which a save
// keeps byte for byte. A value new to the store joins every other lookup
// too, unless it leaves one without room: that one takes the edits of the
// values it held alone (LanguagesMissingNewValues). `fits` becomes false
// when a rebuilt table would not fit its 16-bit offsets even so. A source
// that cannot be read gives none.
std::vector<GposSplitRebuild> RebuildSplitLookups(const QByteArray& source, uint32_t numGlyphs,
                                                  const GposStores& current, const GposStores& asRead,
                                                  GposLayoutKind kind, bool& fits);

// The language systems whose own lookups had no room for the new values,
// in ScriptList order, each once.
std::vector<GposLanguageSystem> LanguagesMissingNewValues(const QByteArray& source, uint32_t numGlyphs,
                                                          const GposStores& current, const GposStores& asRead,
                                                          GposLayoutKind kind);

// What the rebuild above does not reach: class kerning. When the class sets
// of 'kern' or 'vkrn' differ from those read, the language systems whose
// feature of the tag names other lookups with class sets of their own,
// which keep their values; in ScriptList order, each once.
std::vector<GposLanguageSystem> LanguagesKeepingOwnClassKerning(const QByteArray& source, uint32_t numGlyphs,
                                                                const GposStores& current, const GposStores& asRead,
                                                                GposLayoutKind kind);
