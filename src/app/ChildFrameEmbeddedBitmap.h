#pragma once
// The frame of a glyph's embedded bitmaps (the strikes of the font's bitmap
// tables): a splitter whose bar cannot be dragged, with the strike table
// (70 pixels wide) on the left and the bitmap view on the right. It belongs
// to the glyph window that was active when it opened: that window closes it
// with itself, and forgets it when it closes first.

#include "app/TabbedChildFrame.h"
#include "bitmap/EmbeddedBitmapViews.h"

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
    // The font, the followed glyph and the strike chosen in the table,
    // which the bitmap view shows.
    EmbeddedBitmapSource m_source;
    int& m_nSelectedStrike = m_source.selectedStrike;
    CEmbeddedBitmapTableView* tableView() const { return m_table; }
    CEmbeddedBitmapEditView* editView() const { return m_view; }

protected:
    void closeEvent(QCloseEvent* event) override;
    // The main frame repaints the window when its glyph window shows another glyph.
    void paintEvent(QPaintEvent* event) override;

private:
    void ForgetGlyphFrame();

    QPointer<CChildFrame> m_pGlyphFrame;
    QSplitter* m_splitter = nullptr;
    CEmbeddedBitmapTableView* m_table = nullptr;
    CEmbeddedBitmapEditView* m_view = nullptr;
};
