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
// value where that can be done. A value removed goes from every lookup of
// the feature that holds it.

#include "formats/GposBuilder.h"
#include "formats/GposKeep.h"

#include <QByteArray>

#include <cstdint>
#include <optional>

// The plan of the save of the stores `now`, read as `asRead` from the GPOS
// `source`, for WriteEditedGpos; only 'kern' when `kernOnly`. Nothing when
// the source's lists cannot be read or an edited subtable would not fit its
// 16-bit offsets.
std::optional<GposLookupEditPlan> PlanGposLookupEdits(const QByteArray& source, uint32_t numGlyphs,
                                                      const GposStores& now, const GposStores& asRead,
                                                      bool kernOnly);
