#pragma once
// The one way a zoom change reaches the active glyph view: the status bar's
// slider, the tool bar's zoom controls and the zoom commands all go through
// SetActiveViewZoom, so that fit-to-window ends and the zoom history is kept
// the same way for each.

// The new percentage, whether the change is final (it then enters the view's
// zoom history), and the view's scale before the change.
struct ViewZoomRequest {
    int nPercent = 0;
    int bCommit = 0;
    double dPrevScale = 0;
};

class CKivrelView;

// The glyph view of the active child window; null when there is none.
CKivrelView* GetActiveGlyphView();

// Nothing without an active glyph view.
void SetActiveViewZoom(ViewZoomRequest request);
