/*
 * Builds splitters whose bars cannot be dragged: QSplitter asks createHandle() for its handles,
 * and the ones made there take no part in mouse handling.
 */
#include "platform/FixedSplitter.h"

#include <QMouseEvent>
#include <QSplitterHandle>

namespace {

class FixedHandle : public QSplitterHandle {
public:
    FixedHandle(Qt::Orientation orientation, QSplitter* parent) : QSplitterHandle(orientation, parent)
    {
        // Set after the base constructor, which gives the handle a resize cursor.
        setCursor(Qt::ArrowCursor);
    }

protected:
    // The base handler would start a drag.
    void mousePressEvent(QMouseEvent* event) override { event->ignore(); }
    void mouseMoveEvent(QMouseEvent* event) override { event->ignore(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->ignore(); }
    void mouseDoubleClickEvent(QMouseEvent* event) override { event->ignore(); }
};

} // namespace

CFixedSplitter::CFixedSplitter(Qt::Orientation orientation, QWidget* parent) : QSplitter(orientation, parent) {}

QSplitterHandle* CFixedSplitter::createHandle()
{
    return new FixedHandle(orientation(), this);
}
