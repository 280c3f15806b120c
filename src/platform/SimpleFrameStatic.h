#pragma once
// A cell frame of one-pixel lines along the left and top edges: style 0
// white (raised), style 1 grey (sunken), any other style none. The bottom and
// right lines of the frame lie outside the control, so only these two show.

#include <QWidget>

class CSimpleFrameStatic : public QWidget {
    Q_OBJECT
public:
    explicit CSimpleFrameStatic(QWidget* parent = nullptr) : QWidget(parent) {}

    int m_nFrameStyle = 0;

protected:
    void paintEvent(QPaintEvent* event) override;
};
