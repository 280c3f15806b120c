#pragma once
// What the editing view asks of the glyph child frame around it: the code bar
// that names the shown glyph, the frame's history of shown glyphs and the
// temporary scroll tool. The frame (app/) implements it; the view finds it
// among its parents, so that the editor needs nothing of the frame's header.

struct GlyphCaptionTexts;

class CGlyphFrameLink {
public:
    virtual ~CGlyphFrameLink() = default;

    virtual void SetCodeBarTexts(const GlyphCaptionTexts& texts) = 0;
    virtual void PushViewHistory(int glyph) = 0;
    // The scroll tool while the key that asked for it is held.
    virtual void BeginTemporaryScroll() = 0;
};
