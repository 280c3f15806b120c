#pragma once
// The boxes of many glyphs read straight from their charstrings, without
// building their outlines, spread over several threads: a save reads one for
// every glyph of a font of tens of thousands that the user never opened.

#include "formats/CffTable.h"
#include "formats/CharStringData.h"
#include "formats/OutlinePointBox.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

// The local subroutines a glyph of font DICT `fd` calls: that DICT's (through
// the DICT it shares them with), or the Top DICT's in a name-keyed font; null
// for an FD beyond the font DICTs.
const CFF_Subr* CffGlyphLocalSubrs(const CffTable& cff, int fd);

// Sets boxes[g], for each glyph g of `glyphs` (ascending), to the box of the
// outline its charstring in `data` decodes to (the CharStrings data that
// cff.charStringOffsets describe, held); boxes must hold every such g. No local
// Subrs of `cff` may be left in the file. `realOperands` as for
// Type2CharstringBounds, set when any glyph needed it. False when a
// charstring lies outside the data, cannot be read or is malformed; `failed`
// is then one such glyph. With `malformed`, a charstring that was read but
// that the decoder refuses fails nothing: its glyph is listed there
// (ascending) with an empty box. `progress`, when given, is called on the
// calling thread now and then with the number of glyphs done by it, so that
// it can let events through.
bool ReadCffGlyphBoxes(const CffTable& cff, const CharStringData& data, std::span<const uint16_t> glyphs,
                       bool& realOperands, std::vector<OutlinePointBox>& boxes, uint16_t& failed,
                       std::vector<uint16_t>* malformed = nullptr, const std::function<void(size_t)>& progress = {});

// One glyph's box, read as ReadCffGlyphBoxes reads it (its bytes through
// `window`); false, with an empty box, where that would fail for it.
bool ReadCffGlyphBox(const CffTable& cff, const CharStringData& data, uint16_t glyph, CharStringWindow& window,
                     bool& realOperands, OutlinePointBox& box);

// Marks, in `drawsNothing` (one flag per glyph), each glyph whose charstring
// is at most a width and endchar: a glyph without points, told from its few
// bytes without decoding it. Any other charstring is left unmarked, whether
// it draws or not. Adjacent short charstrings are read together. Throws
// ByteReadError or FileException as CharStringData::Get does.
void FindCffGlyphsDrawingNothing(const CffTable& cff, const CharStringData& data, CharStringWindow& window,
                                 std::vector<bool>& drawsNothing);
