#pragma once
// What the font document asks of the windows that show its glyphs. The glyph
// editing view implements it; the document finds its views by this type, so
// that it needs nothing of the editor's own headers.

#include <cstdint>

class CGlyphViewLink {
public:
    virtual ~CGlyphViewLink() = default;

    // The glyph the window shows.
    virtual int GetShownGlyph() const = 0;
    // Shows the document's current glyph (the main frame's refresh after the
    // document changed its current glyph).
    virtual void ShowCurrentGlyph() = 0;
    // Repaints the glyph and refreshes the point table.
    virtual void RefreshGlyphView() = 0;
    // Makes the window's child frame the active one.
    virtual void ActivateFrame() = 0;
    // Commits a pending edit of the point table.
    virtual void CommitPointTable() = 0;
    // File > Print of the shown glyphs.
    virtual void DoPrintGlyphs() = 0;
    // Recomputes the shown glyph's selection state after the document
    // changed its points; resetCenter puts the transformation centre in the
    // middle of the selection.
    virtual void UpdatePointSelection(bool resetCenter) { (void)resetCenter; }

    // ---- Editing options ----
    // The tool bar keeps its chosen button after a drawing ("bPaletteToolContinue").
    virtual void SetPaletteToolContinue(bool on) { (void)on; }
    // Whether the window draws grid lines, so that a grid change repaints it.
    virtual bool IsGridLineShown() const { return false; }
};
