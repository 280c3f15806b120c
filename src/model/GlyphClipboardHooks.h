#pragma once
// The clipboard side of the Edit menu's Copy, Cut and Paste. The document
// routes those commands and decides when they are enabled; the glyph
// clipboard installs what they do. Empty hooks do nothing (tests of the
// document alone), and Paste then stays disabled.

#include <functional>

class CKivrelDoc;

struct GlyphClipboardHooks {
    // Copies the active glyph's selected whole contours, or its lasso-cut
    // piece, to the clipboard.
    std::function<void(CKivrelDoc&)> copy;
    // Pastes into the active glyph.
    std::function<void(CKivrelDoc&)> paste;
    // Whether the clipboard holds something that can be pasted into the glyph.
    std::function<bool(const CKivrelDoc&, int glyph)> canPaste;
};

GlyphClipboardHooks& KvGlyphClipboardHooks();
