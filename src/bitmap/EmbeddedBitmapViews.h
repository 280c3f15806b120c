#pragma once
// The embedded-bitmap window's document and its two views: the strike table
// (each strike's pixel size and the glyph's bitmap at 1:1) and the enlarged
// bitmap of the selected strike with its grid, baseline and origin. They
// only display. What they show (the font, the glyph of the followed glyph
// window, the selected strike) comes through EmbeddedBitmapSource, which
// the window's frame fills.

#include "bitmap/EmbeddedBitmapLayout.h"
#include "platform/Document.h"
#include "platform/View.h"

#include <QAbstractScrollArea>

#include <functional>

class CKivrelDoc;

// A document without content: the font and the glyph belong to the glyph window.
class CEmbeddedBitmapDoc : public CDocument {
    Q_OBJECT
public:
    CEmbeddedBitmapDoc() = default;
};

struct EmbeddedBitmapSource {
    std::function<const CKivrelDoc*()> font = [] { return nullptr; };
    std::function<int()> glyph = [] { return -1; };
    // The frame's selected strike.
    int selectedStrike = 0;

    int StrikeCount() const;
    // The glyph's bitmap in that strike; false when there is none.
    bool Bitmap(int strike, EmbeddedBitmap& bitmap) const;
    int StrikeLabel(int strike) const;
};

class CEmbeddedBitmapEditView : public CView {
    Q_OBJECT
public:
    CEmbeddedBitmapEditView();
    void SetSource(EmbeddedBitmapSource* source) { m_source = source; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    EmbeddedBitmapSource* m_source = nullptr;
    int m_marginX = 10;
    int m_marginY = 10;
};

class CEmbeddedBitmapTableView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit CEmbeddedBitmapTableView(EmbeddedBitmapSource& source, QWidget* parent = nullptr);

    // Called after the selection changed, so the enlarged view follows.
    std::function<void()> m_onSelectionChanged;
    StrikeTableState& state() { return m_state; }
    int rowHeight() const { return m_rowHeight; }
    // The label of a strike's row: its pixel size, "16ﾄﾞｯﾄ".
    QString RowLabel(int strike) const;
    void UpdateScrollBar();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void Changed(bool selectionMoved);

    EmbeddedBitmapSource& m_source;
    StrikeTableState m_state;
    int m_rowHeight = 60;
};
