#pragma once
// What the font document asks of the windows that show its glyphs. The glyph
// editing view implements it; the document finds its views by this type, so
// that it needs nothing of the editor's own headers.

#include <QPoint>
#include <QString>

#include <cstdint>

struct GuideLineLists;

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

    // ---- Retouch tools, contour popup, guide lines and zoom ----
    // Quiet defaults: a window that is no editing view has no cursor, popup,
    // zoom or guide lines to offer.

    // Sets the cursor of the glyph's current tool; false for a tool without one.
    virtual bool UpdateToolCursor() { return false; }
    // Undo or redo brought back another tool than the one in use: the window
    // shows it as it shows a chosen one.
    virtual void ShowRestoredTool() {}
    // Recomputes the selection rectangle from the selected points.
    virtual void RecalcSelectionRect() {}
    // Where the view opened its last popup menu, in its logical units (font
    // units times the zoom).
    virtual QPoint GetPopupPosition() const { return {}; }
    // The zoom scale: pixels per font unit.
    virtual double GetZoomScale() const { return 1.0; }
    // Shows percent / 100 as the scale, leaving fit-to-window. With commit
    // the change is final: zooming in from previousScale remembers it in the
    // zoom history, zooming out drops the entries it passed.
    virtual void ApplyZoom(int percent, bool commit, double previousScale)
    {
        (void)percent, (void)commit, (void)previousScale;
    }
    // The scale a slider drag started from; 0 while no drag is in progress.
    virtual double GetZoomDragStart() const { return 0.0; }
    virtual void SetZoomDragStart(double scale) { (void)scale; }
    // The view's two guide-line lists; null for a window without them.
    virtual GuideLineLists* GetGuideLines() { return nullptr; }
    // The file of the guide lines a new view starts with.
    virtual QString GetDefaultGuidePath() const { return {}; }

    // ---- Editing options ----
    // The tool bar keeps its chosen button after a drawing ("bPaletteToolContinue").
    virtual void SetPaletteToolContinue(bool on) { (void)on; }
    // Whether the window draws grid lines, so that a grid change repaints it.
    virtual bool IsGridLineShown() const { return false; }
};
