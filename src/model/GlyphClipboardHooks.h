#pragma once
// The clipboard side of the Edit menu's Copy, Cut and Paste. The document
// routes those commands and decides when they are enabled; the glyph
// clipboard installs what they do. Empty hooks do nothing (tests of the
// document alone), and Paste then stays disabled.

#include "geometry/GlyphPoint.h"

#include <functional>
#include <memory>
#include <vector>

class CKivrelDoc;
class QMimeData;

struct GlyphClipboardHooks {
    // Copies the active glyph's selected whole contours, or its lasso-cut
    // piece, to the clipboard.
    std::function<void(CKivrelDoc&)> copy;
    // Pastes into the active glyph.
    std::function<void(CKivrelDoc&)> paste;
    // Whether the clipboard holds something that can be pasted into the glyph.
    std::function<bool(const CKivrelDoc&, int glyph)> canPaste;

    // ---- The character table's cell commands ----
    // A clipboard data source with the points in our own outline format and
    // as a metafile; empty hooks give none and the outline copy does nothing.
    std::function<std::unique_ptr<QMimeData>(const CKivrelDoc&, const std::vector<CGlyphPoint>&)> outlineDataSource;
    // Replaces the glyph's outline with what the clipboard holds, as one undo
    // step; false when nothing was pasted.
    std::function<bool(CKivrelDoc&, int glyph)> pasteToGlyph;
    // Whether the clipboard holds something that replacement takes (it
    // traces no picture).
    std::function<bool(const CKivrelDoc&, int glyph)> canPasteToGlyph;
};

GlyphClipboardHooks& KvGlyphClipboardHooks();
