#pragma once
// The glyph editing view of a font child window: the least the font document
// and the main frame need until the editor is built. It shows one glyph of
// the document (the glyph index it holds), draws its outline filling the
// window, and answers the document's questions about the glyph it shows.
// Tools, rulers, the point table, zoom and printing come with the editor.

#include "model/GlyphViewLink.h"
#include "platform/View.h"

class CKivrelDoc;

class CKivrelView : public CView, public CGlyphViewLink {
    Q_OBJECT
public:
    explicit CKivrelView(QWidget* parent = nullptr);
    ~CKivrelView() override;

    CKivrelDoc* GetKivrelDoc() const;

    // The view starts on the document's current glyph.
    void OnInitialUpdate() override;

    int GetShownGlyph() const override { return m_nGlyph; }
    void ShowCurrentGlyph() override;
    void RefreshGlyphView() override;
    void ActivateFrame() override;
    void CommitPointTable() override {}
    void DoPrintGlyphs() override {}

    // Clears the selected flag of every point of the shown glyph.
    void ClearPointSelection();
    // 1 when a point of the shown glyph is selected.
    int HasSelectedPoint() const;

    // The glyph index the view shows.
    int m_nGlyph = 0;

protected:
    void paintEvent(QPaintEvent* event) override;
};
