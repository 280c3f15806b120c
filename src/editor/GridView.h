#pragma once
// The numeric point table, the first pane of a glyph child frame (hidden at
// width 0 until the user shows it). Each row is one point of the glyph the
// frame's editing view shows: its number with a marker of its kind, then x
// and y. A click selects the row's point; a double click opens the cell
// editor on x or y; typing a number and leaving the cell moves the point
// with its handles as one undo step. The table holds no outline data of its
// own: it reads and writes the glyph record at every paint and edit.

#include "editor/PointTableLayout.h"
#include "platform/View.h"

class CCharData;
class CGlyphFrameLink;
class CKivrelDoc;
class CKivrelView;
class CTabEdit;
class QScrollBar;

class CGridView : public CView {
    Q_OBJECT
public:
    explicit CGridView(QWidget* parent = nullptr);

    // Content width plus the scroll bar's and 2: the pane's width when shown.
    int GetPreferredWidth() const;
    // Re-reads the point count and sets the scroll bar, clamping the top row.
    void UpdateScrollRange();
    // Applies the cell editor's number to the edited cell; with hide, also
    // puts the editor away.
    void CommitEdit(bool hide);
    void BeginEdit(int row, bool xColumn);
    void EnsureRowVisible(int row);
    // Makes the row's point the only selected point of the glyph.
    void SelectRow(int row);
    void HideEditor();

    int topRow() const { return m_nTopRow; }
    int visibleRows() const { return m_nVisibleRows; }
    bool isEditing() const { return m_bEditing; }
    int editedRow() const { return m_nEditRow; }
    bool editedColumnIsX() const { return m_bEditX; }
    CTabEdit* editor() const { return m_editor; }
    QScrollBar* scrollBar() const { return m_scrollBar; }
    const PointTableLayout& layout() const { return m_layout; }
    // The number column's width for the glyph shown now.
    int NumberColumnWidth() const;
    // A data cell in the table's pixels: column 0 number, 1 x, 2 y.
    QRect CellRect(int row, int column) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    CGlyphFrameLink* FrameLink() const;
    CKivrelView* EditView() const;
    CKivrelDoc* Document() const;
    CCharData* ShownGlyph() const;
    int PointCount() const;
    void OnVScroll(int action, int position);
    intptr_t OnEditorKey(unsigned key);
    // The row under a table point; -1 off the rows.
    int RowAt(QPoint at) const;
    bool CommitValue(CCharData& glyph, int value);
    void DrawGrid(QPainter& painter, int pointCount);
    void DrawRow(QPainter& painter, const CCharData& glyph, int row, int top);
    void DrawKindMarker(QPainter& painter, unsigned flags, int y);

    PointTableLayout m_layout;
    int m_nTopRow = 0;
    int m_nVisibleRows = 0;
    bool m_bEditX = true;
    int m_nEditRow = 0;
    bool m_bEditing = false;
    CTabEdit* m_editor = nullptr;
    QScrollBar* m_scrollBar = nullptr;
    // The scroll bar is being set by the table; its signals are the table's own doing.
    bool m_bSettingBar = false;
    // The point count the scroll range was set for.
    int m_nRangeCount = -1;
};

