#pragma once
// A rebuilt GPOS that keeps everything of the font's own GPOS the editor does
// not edit. The rebuild writes only the features of the kerning and
// proportional-metrics stores; a real font also holds 'halt', 'vhal', 'vert',
// 'mark', 'mkmk', lookups with flags and mark filtering sets, 'DFLT' and
// language systems. The merged table takes the source's ScriptList (every
// language system) and FeatureList, points the store features at the rebuilt
// lookups, and carries every other lookup over untouched. The source lookups
// a store feature was read from and no feature names any more go with their
// old values.
//
// Subtables are never re-encoded: the source table and the rebuilt table are
// appended (each from its first subtable still in use on), and every lookup
// becomes an Extension lookup whose 32-bit offsets reach its subtables inside
// those copies. A subtable's own offsets
// count from its start, so they stay valid wherever the copy lies. While a
// contextual lookup is kept, the lookup indexes of the source keep their
// numbers (so that it still names the same lookups) and the old store lookups
// stay; otherwise the lookups after a dropped one move up.

#include <QByteArray>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

// Which source lookups a store feature was read from: the lookups of the
// store's feature of the tag (FindStoreFeature: the first 'kana' script's,
// else the first script's or language's that holds it), of the one lookup
// type the store holds.
struct GposStoreFeature {
    uint32_t tag = 0;
    uint16_t lookupType = 0; // 1 (single adjustment) or 2 (pair adjustment)
};

// Source lookups of a store's tag that features under other scripts or
// languages name besides or instead of the store's own, the features (source
// FeatureList indexes) that name them so, and the table whose one lookup of
// the tag takes their place there (GposSplitLookups.h).
struct GposSplitRebuild {
    uint32_t tag = 0;
    uint16_t lookupType = 0;
    std::vector<uint16_t> lookups;
    std::vector<uint16_t> features;
    QByteArray table;
};

// A record of the font's GPOS that cannot be read whole, so that an edited
// save cannot keep it: the table's header or one of its lists, a script, a
// language system (language 0: the script's default), a feature (its tag and
// index), a lookup (its index), a subtable of a lookup (the lookup's index,
// and the subtable's place in it as `item`) or a lookup index a feature
// names that the LookupList does not hold (the feature's tag and index, and
// the lookup index as `item`), or a feature index a language system names
// that the FeatureList does not hold (its script and language, and the
// feature index as `item`).
struct GposUnreadablePart {
    enum class Kind { Header, ScriptList, Script, LanguageSystem, FeatureList, Feature, LookupList, Lookup, Subtable,
                      MissingLookup, MissingFeature };
    Kind kind = Kind::Header;
    uint32_t script = 0;
    uint32_t language = 0;
    uint32_t feature = 0;
    uint16_t index = 0;
    uint16_t item = 0;

    bool operator==(const GposUnreadablePart&) const = default;
};

// In the order of the table: scripts with their language systems, features,
// lookups with their subtables, then the lookup indexes that name nothing.
std::vector<GposUnreadablePart> UnreadableGposParts(const QByteArray& source);

// Whether the GPOS is of version 1.1 and names a FeatureVariations table,
// which a merged table (always of version 1.0) does not hold.
bool GposHasFeatureVariations(const QByteArray& source);

// `source` is the font's GPOS, `rebuilt` the table built from the stores
// (each of its features with one lookup); `owned` the store features the
// rebuild wrote or would write for this font kind. The rebuilt lookup of a
// tag takes the place (lookup index, flag, mark filtering set) of the first
// source lookup it replaces, in the features that name every one of them (a
// feature naming some keeps them, for its split rebuild); it goes last
// instead while another feature still names one. A tag the source lacks
// gets a new feature in every language system. Each split rebuild's lookup
// takes the place of its lookups in the same way, in the features that named
// them. A store feature whose lookups could not be read, or were of another
// type, holds the rebuilt lookup itself, as do the features of its tag that
// named the same unreadable lookups. Returns nullopt
// when a 16-bit offset of the lists would not fit, or when a rebuilt table
// cannot be read whole (one that did not fit is empty). Of a damaged source,
// every record that can be read is kept, and only what cannot
// (UnreadableGposParts) is left out.
std::optional<QByteArray> MergeRebuiltGpos(const QByteArray& source, const QByteArray& rebuilt,
                                           const std::vector<GposStoreFeature>& owned,
                                           const std::vector<GposSplitRebuild>& splits = {});

// A lookup an edited save adds for what no lookup of the font held: named
// by the source features (FeatureList indexes) `features`, or, when there
// are none, by a new feature of the tag in every language system.
struct GposAddedLookup {
    uint32_t tag = 0;
    uint16_t type = 0;
    std::vector<uint16_t> features;
    std::vector<QByteArray> subtables;
};

// Edits that belong to one lookup alone, where the bytes they change are
// shared with others: the lookup's real subtables at these positions (as in
// `replaced` and `insertedBefore` of the plan) change in it only. With
// `copyFor` (source FeatureList indexes), the lookup stays as read for its
// other owners, and those features name an edited copy of it instead.
struct GposLookupOwnEdit {
    uint16_t lookup = 0;
    std::map<size_t, std::vector<QByteArray>> replaced;
    std::map<size_t, std::vector<QByteArray>> insertedBefore;
    std::vector<uint16_t> copyFor;
};

// An edit of the font's GPOS lookup by lookup: `patched` is the source
// with values changed where they lie; `replaced` the real subtables (by
// their position in the source, behind any Extension) that are written
// anew, each as the subtables given (none: it goes).
struct GposLookupEditPlan {
    QByteArray patched;
    std::map<size_t, std::vector<QByteArray>> replaced;
    // Subtables written just before the real subtable at each position, in
    // the same lookup; that subtable itself is kept (or replaced) as planned.
    std::map<size_t, std::vector<QByteArray>> insertedBefore;
    std::vector<GposAddedLookup> added;
    // Edits of bytes other lookups or features share, written for one
    // lookup alone (GposLookupOwnEdit).
    std::vector<GposLookupOwnEdit> ownEdits;
};

// The table the plan makes: every lookup of the source with its flag, mark
// filtering set and subtables in their order, the replaced ones swapped
// in, then the edited copies of shared lookups and the added lookups, whose
// indexes no record of the source names.
// Nothing when a 16-bit offset of the lists would not fit.
std::optional<QByteArray> WriteEditedGpos(const GposLookupEditPlan& plan);
