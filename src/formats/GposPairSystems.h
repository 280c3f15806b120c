#pragma once
// Which language systems of a font's GPOS kern a pair: what a refusal to
// change the pair names, so that the user knows where the font would have
// changed.

#include "formats/GposSplitLookups.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

// The language systems of `source` whose feature of the tag ('kern' or
// 'vkrn') has a pair adjustment naming the pair by its glyphs; where none
// does (a pair new to the font), those whose feature of the tag exists;
// where none has it, every language system. In ScriptList order, the
// default language system before the script's languages. None for a
// source that cannot be read.
std::vector<GposLanguageSystem> LanguageSystemsKerningPair(const QByteArray& source, uint32_t numGlyphs,
                                                           uint32_t tag, uint16_t first, uint16_t second);
