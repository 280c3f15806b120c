#pragma once
// What the kerning routes ask of the font when a change no save could write
// is refused where it is made, naming what and where.

#include <QString>

#include <cstdint>

class CKivrelDoc;

// The language systems a refusal to change the pair ('vkrn' when vertical)
// names: those of the font's GPOS that kern it, else those that would, as
// "kana（既定の言語）、latn（既定の言語）".
QString KerningPairSystemsText(const CKivrelDoc& document, bool vertical, uint16_t first, uint16_t second);
