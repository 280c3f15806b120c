#pragma once
// The vertical-writing table: every vertical form of the font with the codes
// of its horizontal character, and the entries shown for a code kind.

#include <cstdint>
#include <vector>

class CKivrelDoc;

struct tagTATEGAKISENYO {
    uint32_t unicode = 0; // 0 for a vertical form without a code
    uint16_t glyph = 0;   // the vertical form
    uint16_t sjis = 0;    // 0 when none
    uint16_t jis = 0;     // 0 when none
};

// The vertical forms of U+00A0-33FF and U+FF00-FFFE in code order, then the
// vertical forms without a code.
std::vector<tagTATEGAKISENYO> BuildVertTable(const CKivrelDoc& doc);

// The entries shown for the code kind: Shift-JIS and JIS drop the forms
// without such a code and sort by it, Unicode drops the codeless ones, CID
// sorts by glyph and keeps each glyph once (the entry that is the glyph's own
// character when there is a choice).
std::vector<tagTATEGAKISENYO> BuildVertShownList(const std::vector<tagTATEGAKISENYO>& table, int codeKind,
                                                 const CKivrelDoc& doc);

// The entry's code of that kind; the vertical glyph's CID for CID.
uint32_t VertEntryCode(const tagTATEGAKISENYO& entry, int codeKind, const CKivrelDoc& doc);
