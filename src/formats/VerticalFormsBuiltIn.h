#pragma once
// The Adobe-Japan1 vertical forms built into the program, for Japanese fonts
// (glyph id = CID) whose file gives no 'vert' or 'vrt2' pairs. Rows ascend by
// horizontal CID and name no horizontal CID twice; a vertical CID may occur
// under two horizontal CIDs.

#include "formats/LayoutVertTypes.h"

#include <cstdint>
#include <span>

// The vertical forms: 365 rows.
std::span<const CLMT_vert> BuiltInVertForms();
// The rotated vertical forms: the vertical forms plus every narrow-width CID
// to its pre-rotated CID, 1449 rows.
std::span<const CLMT_vert> BuiltInVrt2Forms();
