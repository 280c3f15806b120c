#pragma once
// The frame of a glyph's embedded bitmaps (the strikes of the font's bitmap
// tables): a splitter whose bar cannot be dragged, with the strike table
// (70 pixels wide) on the left and the bitmap view on the right. It belongs
// to the glyph window that was active when it opened: that window closes it
// with itself, and forgets it when it closes first.

#include "app/TabbedChildFrame.h"

#include <QPointer>

class CChildFrame;
class QSplitter;

class CChildFrameEmbeddedBitmap : public CTabbedChildFrame {
    Q_OBJECT
public:
    static constexpr int kTablePaneWidth = 70;

    explicit CChildFrameEmbeddedBitmap(QWidget* parent = nullptr);
    ~CChildFrameEmbeddedBitmap() override;

    void OnCreateClient(CView* view) override;
    // The caption is fixed; the document title never replaces it.
    void OnUpdateFrameTitle() override {}

    CChildFrame* glyphFrame() const { return m_pGlyphFrame; }
    QSplitter* splitter() const { return m_splitter; }
    // The strike chosen in the table, which the bitmap view shows.
    int m_nSelectedStrike = 0;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void ForgetGlyphFrame();

    QPointer<CChildFrame> m_pGlyphFrame;
    QSplitter* m_splitter = nullptr;
};
