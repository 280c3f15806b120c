#pragma once
// CImpBmpToolBarSubitem: the small panel under the bitmap tool buttons. It
// shows the options of the view's current tool (eraser size, line width,
// brush shape and size, fill style, magnification), marks the current one
// and changes it on a click. The view keeps the options; the panel holds
// none of its own. Layout and hits are BmpToolStripLayout's.

#include "bitmap/BmpToolStripLayout.h"
#include "bitmap/FontBitmapView.h"

#include <QPointer>
#include <QWidget>

class CImpBmpToolBarSubitem : public QWidget {
    Q_OBJECT
public:
    explicit CImpBmpToolBarSubitem(QWidget* parent = nullptr);

    void SetView(CFontBitmapView* view);
    CFontBitmapView* view() const { return m_pView; }
    StripDpi dpi() const { return m_dpi; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void PaintEdge(QPainter& painter) const;
    void PaintItems(QPainter& painter, int tool) const;
    void PaintBrushes(QPainter& painter) const;
    void PaintZoomTexts(QPainter& painter) const;

    QPointer<CFontBitmapView> m_pView;
    StripDpi m_dpi;
};
