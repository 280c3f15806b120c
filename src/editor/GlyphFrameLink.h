#pragma once
// What the editing view asks of the glyph child frame around it: the code bar
// that names the shown glyph, the frame's history of shown glyphs and the
// temporary scroll tool. The frame (app/) implements it; the view finds it
// among its parents, so that the editor needs nothing of the frame's header.
// Every hook is pure: the frame is their one host, and a hook it forgot
// would do nothing without a sound.

#include <cstdint>

class CKivrelView;
struct GlyphCaptionTexts;

class CGlyphFrameLink {
public:
    virtual ~CGlyphFrameLink() = default;

    virtual void SetCodeBarTexts(const GlyphCaptionTexts& texts) = 0;
    virtual void PushViewHistory(int glyph) = 0;
    // The scroll tool while the key that asked for it is held.
    virtual void BeginTemporaryScroll() = 0;
    // The status bar names the tool, with the prompt its bar button shows
    // when pointed at: the tool came back by undo or redo, not by the bar.
    virtual void ShowToolPrompt(uint8_t tool) = 0;

    // ---- What the point table asks of the frame ----
    // The editing view beside the table; null when there is none.
    virtual CKivrelView* GetGlyphView() const = 0;
    // The table pane is shown (its width is not 0).
    virtual bool IsPointTableVisible() const = 0;
    virtual void SetPointTableVisible(bool visible) = 0;
    virtual void SetPointTableWidth(int width) = 0;
    // Applies the table's pending cell edit and puts its editor away.
    virtual void CommitPointTableEdit() = 0;
    // The outline changed: the table shows its points anew (committing its
    // pending cell edit first when asked).
    virtual void RefreshPointTable(bool commit) = 0;

    // ---- Keys of the view that reach beyond the frame ----
    // Escape put the tool back to selection: the floating shape bars go.
    virtual void HideFloatingPane() = 0;
    // M: the character list comes forward (opened when missing) and, when it
    // had to be opened, moves to the glyph.
    virtual void BringCharListForward(int glyph) = 0;

    // ---- The thick pencil ----
    // The entry chosen in the thick-pen window (0..6); 3 ("中") without one.
    virtual int GetThickPenSelection() const = 0;
};
