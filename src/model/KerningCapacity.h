#pragma once
// What the kerning routes ask of a font whose GPOS holds more than a save
// can write, so that a change no save could write is refused where it is
// made, naming what and where.

#include "formats/GposRecords.h"

#include <QString>

#include <cstdint>
#include <vector>

class CKivrelDoc;

// The kerning pairs ('vkrn' when vertical) the font as read (or last saved)
// held in lookups past what a save can write: its whole store where the
// GPOS then held more than a save can write, and the pairs of lookups some
// scripts or languages kern through on their own where such a lookup holds
// more than a save can write. The same at every opening of a sheet until
// the next save.
std::vector<GPOS_PairEntry> KerningHeldPastCapacity(const CKivrelDoc& document, bool vertical);

// The language systems a refusal to change the pair ('vkrn' when vertical)
// names: those of the font's GPOS that kern it, else those that would, as
// "kana（既定の言語）、latn（既定の言語）".
QString KerningPairSystemsText(const CKivrelDoc& document, bool vertical, uint16_t first, uint16_t second);
