#pragma once
// Decoding of one glyph's Type 2 charstring into outline points.
//
// Two interpreters share one operator set: the integer one keeps coordinates
// and operands as 32-bit integers; once a drawing operand has come in the
// 16.16 form the glyph is decoded again in double precision, and so is every
// later glyph of the font (the caller keeps that flag per font). Hints, the
// advance width, flex depth, the accented form of endchar and arithmetic
// operators are dropped: the outline has no use for them.

#include "formats/CffDicts.h"
#include "formats/CffIndex.h"
#include "formats/OutlinePointBox.h"
#include "geometry/GlyphPoint.h"

#include <cstdint>
#include <span>
#include <vector>

// Subroutine calls nest at most this deep, as the charstring format allows.
inline constexpr int kMaxSubrNesting = 10;

// One INDEX of subroutines: held in memory, or read where it lies in the
// font file. A default one (or one made from null) holds none: a call into
// it fails the glyph.
class Type2SubrIndex {
public:
    Type2SubrIndex() = default;
    Type2SubrIndex(const CFF_Subr* held) : m_held(held) {}
    Type2SubrIndex(const CffIndexInPlace& inFile) : m_inFile(inFile) {}

    size_t Count() const;
    // The bytes of subroutine `index`; false when there is none such or its
    // offsets do not lie inside the data.
    bool Bytes(int64_t index, std::span<const uint8_t>& bytes) const;

private:
    const CFF_Subr* m_held = nullptr;
    CffIndexInPlace m_inFile;
};

// The subroutines a glyph may call. Local holds none where the glyph has none
// to call (a CID-keyed font whose FDSelect does not name a font DICT for it):
// callsubr then fails the glyph.
struct Type2Subroutines {
    Type2SubrIndex global;
    Type2SubrIndex local;
};

enum class Type2DecodeResult {
    Ok,
    // The charstring or a subroutine is malformed: an operand or hint mask
    // cut short, a subroutine index outside its INDEX, calls nested too deep,
    // more operands than the format allows, a bad blend count.
    Malformed,
};

// Replaces `outline` with the decoded glyph: contours closed, a closing point
// that repeats the start dropped, smooth points flagged. `realOperands` is the
// font's switch to double precision: read, and set when this glyph needs it.
// On Malformed the outline holds whatever was decoded before the fault.
Type2DecodeResult DecodeType2Charstring(std::span<const uint8_t> charstring, const Type2Subroutines& subrs,
                                        bool& realOperands, std::vector<CGlyphPoint>& outline);

// The box DecodeType2Charstring's outline would have, found without building
// the outline; all 0 for a glyph without points or a malformed one.
// `realOperands` as there.
Type2DecodeResult Type2CharstringBounds(std::span<const uint8_t> charstring, const Type2Subroutines& subrs,
                                        bool& realOperands, OutlinePointBox& box);

// The bias added to a subroutine operand for an INDEX of that many
// subroutines; `global` tells an absent global INDEX from an absent local one.
int Type2SubrBias(const Type2SubrIndex& subrs, bool global);
