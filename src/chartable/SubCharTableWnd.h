#pragma once
// The small pop-up grid the character table opens from a cell's corner mark:
// the cell's glyph with its alternates, or the glyphs of its variation
// sequences. It opens under the pressed mouse button and holds the mouse
// until the release; moving over a cell highlights it and describes it in a
// tip above the pop-up; releasing over a cell posts WM_USER+116 with its
// glyph to the table, and any release closes the pop-up (it deletes itself).
// The grid arithmetic is SubCharTableGrid's; this class paints and forwards
// the mouse. The subclasses say which glyphs the cells hold.

#include "chartable/SubCharTableGrid.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <memory>

class CCharTableWnd;
class CKivrelDoc;
class CPopupText;
class QPainter;

inline constexpr unsigned kSubTableGlyphMessage = 0x0400 + 116;

class CSubCharTableWnd : public QWidget {
public:
    explicit CSubCharTableWnd(CCharTableWnd& owner);
    ~CSubCharTableWnd() override;

    // Lays out count cells in columns x rows, places the pop-up at the screen
    // point (moved left or up to stay on the screen), shows it and takes the
    // mouse. False without a document.
    bool CreatePopup(int x, int y, int columns, int rows, int count, bool showSample);

    const SubCharTableGrid& grid() const { return m_grid; }
    int HoverIndex() const { return m_nHoverIndex; }
    CPopupText* tip() const { return m_tip.get(); }
    // The glyph of a cell and the tip that describes it.
    virtual uint16_t CellGlyph(int index) const = 0;
    virtual QString TipText(int index) const = 0;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // The sample band's text of a cell.
    virtual QString SampleText(int index) const = 0;
    // Whether a cell's sample is instead the sample face's glyph of the cell
    // glyph's CID (the owner's SampleGlyphsByCid).
    virtual bool SamplesByGlyphIndex() const = 0;

    CKivrelDoc* m_pDoc = nullptr;
    CCharTableWnd& m_owner;

private:
    void DrawGrid(QPainter& painter);
    void DrawCellBackgrounds(QPainter& painter);
    void DrawCellSamples(QPainter& painter);
    void DrawCellGlyphs(QPainter& painter);
    void SetHover(int index);

    std::unique_ptr<CPopupText> m_tip;
    SubCharTableGrid m_grid;
    int m_nHoverIndex = -1;
};
