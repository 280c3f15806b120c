#pragma once
// The one way to bring a glyph on screen: what to show and where.

#include <cstdint>

struct GlyphShowRequest {
    // 1 opens the glyph in a new child window of the document, 0 the active one.
    int32_t bNewWindow = 0;
    // Character code in nCodeKind; 0: the glyph is given by wGlyph alone.
    uint32_t dwCode = 0;
    int32_t nCodeKind = 0;
    // The vertical form of the code is wanted.
    int32_t bVertical = 0;
    // 0xFFFF: found from the code.
    uint16_t wGlyph = 0xFFFF;
};

// The glyph synchronisation message between running copies: wParam the glyph
// (CopyGlyphMessage.h; to the sibling editor: the variation selector), lParam
// the code in bits 0-23, the code kind in bits 24-27, bit 30 a new window,
// bit 31 vertical.
inline constexpr unsigned kSyncShowGlyphMessage = 0x0400 + 200;
inline constexpr unsigned kSyncShowCodeMessage = 0x0400 + 201;
// The main frame's refresh after the document changed its current glyph:
// wParam 1 within the active window, 0 a new window or load.
inline constexpr unsigned kDocumentChangedMessage = 0x0400 + 101;

inline uint32_t MakeSyncGlyphParam(uint32_t code, int codeKind, bool newWindow, bool vertical)
{
    return (code & 0x00FFFFFFu) | (uint32_t(codeKind & 0x0F) << 24) | (newWindow ? 0x40000000u : 0u)
        | (vertical ? 0x80000000u : 0u);
}

struct SyncGlyphParam {
    uint32_t code = 0;
    int codeKind = 0;
    bool newWindow = false;
    bool vertical = false;
};

inline SyncGlyphParam SplitSyncGlyphParam(uint32_t lParam)
{
    return {lParam & 0x00FFFFFFu, int((lParam >> 24) & 0x0F), (lParam & 0x40000000u) != 0, (lParam & 0x80000000u) != 0};
}
