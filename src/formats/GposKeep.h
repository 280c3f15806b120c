#pragma once
// An edited GPOS that keeps everything of the font's own GPOS the editor
// does not edit: every language system, feature and lookup, with its flag,
// mark filtering set and subtables, as read.
//
// Subtables are never re-encoded here: the source table and the subtables
// written anew are appended after the lists. A subtable's own offsets count
// from its start, so they stay valid wherever the copy lies. A lookup the
// edit touched is written over its own table in the copy, with its type,
// where that table is its alone and its offsets reach its subtables (a
// removal's Extension subtable lying over the head of the subtable it
// frees); else, and always for the edited copy of a lookup other owners
// still name as read, as an added lookup,
// as a new table of its subtables' type where 16-bit offsets reach them,
// and of type 9 with Extension subtables where they do not. Feature,
// LangSys and Script tables that are equal are written once, as a font
// shares them. While a contextual lookup is kept, the lookup indexes of the
// source keep their numbers (so that it still names the same lookups);
// otherwise the lookups after a dropped one move up.

#include "formats/ReadBudget.h"

#include <QByteArray>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class GposSubtableChecks;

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

// The check an edited save makes of the font's GPOS before it copies from
// it: which of its records cannot be read whole, each structure that its
// adjustment subtables share checked once (GposSubtableChecks). Made once
// for a table and kept while that table is the font's: every question a
// route asks of the save, at every key typed, finds it made. A table whose
// checks go past the budget of what its lookups reach cannot take a change
// (PastBudget): none of it is named unreadable for that.
class GposKeepCheck {
public:
    explicit GposKeepCheck(const QByteArray& source);
    // With the source's read budget (GposReadBudget) already found.
    GposKeepCheck(const QByteArray& source, const ReadBudget& budget);
    ~GposKeepCheck();

    const QByteArray& Source() const { return m_source; }
    bool PastBudget() const { return m_pastBudget; }
    // In the order of the table: scripts with their language systems,
    // features, lookups with their subtables, then the lookup indexes that
    // name nothing.
    const std::vector<GposUnreadablePart>& Unreadable() const { return m_unreadable; }
    // The table's read budget (GposReadBudget), unspent: every reading of
    // the table spends a copy of it.
    const ReadBudget& Budget() const { return m_budget; }
    GposSubtableChecks& Subtables() const { return *m_subtables; }
    // The lookup indexes the context rules of the table's lookups name;
    // nothing where the rules are past the table's budget: they may name any.
    const std::optional<std::set<size_t>>& ContextNamed() const { return m_contextNamed; }
    // What the merges of the table's plans keep from one to the next
    // (GposKeep.cpp): a key's question finds the walk of what the lookups
    // it keeps as read reach made.
    struct MergeMemo;
    MergeMemo& Merges() const { return *m_merges; }

private:
    QByteArray m_source;
    ReadBudget m_budget;
    std::unique_ptr<GposSubtableChecks> m_subtables;
    std::vector<GposUnreadablePart> m_unreadable;
    bool m_pastBudget = false;
    std::optional<std::set<size_t>> m_contextNamed;
    std::unique_ptr<MergeMemo> m_merges;
};

// GposKeepCheck(source).Unreadable().
std::vector<GposUnreadablePart> UnreadableGposParts(const QByteArray& source);

// Whether two tables hold the same bytes; told at once where they share
// their data, as every copy of the table a font was read with does.
inline bool SameGposBytes(const QByteArray& a, const QByteArray& b)
{
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

// Whether the GPOS is of version 1.1 and names a FeatureVariations table,
// which a merged table (always of version 1.0) does not hold.
bool GposHasFeatureVariations(const QByteArray& source);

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
    // The real subtables (by position) whose values `patched` changed where
    // they lie.
    std::set<size_t> patchedSubtables;
    // The check of the source the plan patched, made once for it; none: the
    // merge checks `patched` itself.
    std::shared_ptr<GposKeepCheck> check;
};

// The table the plan makes: every lookup of the source with its flag, mark
// filtering set and subtables in their order, the replaced ones swapped
// in, then the edited copies of shared lookups and the added lookups, at
// indexes no context rule of the source names; an added lookup whose
// features name, last, a lookup an earlier save added (ExtensibleLookup)
// extends it instead. Nothing when a 16-bit offset of the lists would not
// fit.
//
// Near the reach of the table's offsets a lookup's form worsens until every
// offset reaches: the forms are found from the sizes they take, and the
// table written once (`BySizes`), or the table is written at every try
// (`ByWriting`), which finds the same forms and the same table at many
// times the cost; it serves to hold the first to it. `BySizesAlone` writes
// only what the sizes found, with no try after them (nothing where the
// table they laid out does not fit), so that a test sees the sizes answer.
// Every search writes the table once it knows it fits, never a try that
// does not. Nothing, too, when the source's check is past its budget.
enum class GposFormSearch { BySizes, ByWriting, BySizesAlone };
std::optional<QByteArray> WriteEditedGpos(const GposLookupEditPlan& plan,
                                          GposFormSearch search = GposFormSearch::BySizes);
// Whether WriteEditedGpos(plan) writes a table: the same layout, found
// without copying a byte, so that a question asked at every key typed costs
// what the change does, not the table's length.
bool EditedGposFits(const GposLookupEditPlan& plan);
