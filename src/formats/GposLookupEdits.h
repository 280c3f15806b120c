#pragma once
// An edited save of a font's GPOS, lookup by lookup, as the font holds
// them: a lookup no edit touches is kept byte for byte; one an edit touches
// keeps its flag, mark filtering set and subtables in their order and
// formats, and only the records of the edited pairs and glyphs change. What
// no lookup of a feature held goes into a lookup added for it.
//
// A value typed for a pair or glyph is what every language system then
// shapes: in each, the first lookup (in lookup order, the order a shaper
// applies them) that holds it takes the typed value and the later ones that
// would stack on it hold 0 there; a lookup that is first in one language
// system and later in another is settled so that each sums to the typed
// value where that can be done. A pair the stores held changes in the
// language systems that held it; a pair new to them goes to every one, as
// a glyph's value does. A value removed goes from every lookup of the
// feature that holds it; a record that moves anything else stays with that.
//
// Bytes the font shares change only for the owner edited: a pair set named
// by several first glyphs or subtables, or out of glyph order, is written
// anew (in glyph order) with its subtable, for the first glyph edited alone
// (the others keep naming one set as read); a subtable several lookups name
// is written anew for each lookup, those taking the same change sharing one
// new form; a lookup that features of other tags or a context rule name
// stays as read for them, and the edited tag's features name an edited copy.

#include "formats/GposBuilder.h"
#include "formats/GposKeep.h"

#include <QByteArray>

#include <cstdint>
#include <optional>

// Why PlanGposLookupEdits gave no plan.
enum class GposPlanFailure {
    None,
    // The lists cannot be read, or an edited subtable would not fit its
    // 16-bit offsets.
    DoesNotFit,
    // The records the plan had to read, or the checks of the source's
    // subtables (GposKeepCheck), expand past what a table of the source's
    // length may hold (ReadBudget): shared data named over and over.
    PastBudget,
};

// The plan of the save of the stores `now`, read as `asRead` from the GPOS
// `source`, for WriteEditedGpos; only 'kern' when `kernOnly`. Nothing when
// the source's lists cannot be read, an edited subtable would not fit its
// 16-bit offsets or the source is past its budget (its reading or its
// check); `failure`, when given, says which. `check`: the source's check,
// made once for every plan of it (GposKeepCheck); without one, or with one
// of another table, the plan makes its own.
std::optional<GposLookupEditPlan> PlanGposLookupEdits(const QByteArray& source, uint32_t numGlyphs,
                                                      const GposStores& now, const GposStores& asRead,
                                                      bool kernOnly, GposPlanFailure* failure = nullptr,
                                                      std::shared_ptr<GposKeepCheck> check = nullptr);
