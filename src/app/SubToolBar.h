#pragma once
// A small floating bar of tool variants (the rectangle and ellipse shapes),
// opened from the corner of a drawing-tool button. It closes when a variant
// is chosen or when the user clicks beside its buttons. A press that began
// on the drawing tool bar and is released over a variant chooses it, so the
// user can open the bar and pick a variant in one stroke.

#include <QWidget>

class QAction;
class QGridLayout;
class QToolButton;

class CSubToolBar : public QWidget {
    Q_OBJECT
public:
    CSubToolBar(int barId, QWidget* parent);

    int barId() const { return m_barId; }
    void addButton(QAction* action);
    void SetColumns(int columns);
    int columns() const { return m_columns; }
    void setIconSize(const QSize& size);

    // Opens the bar with its top-left corner at a point of the screen.
    void popUpAt(const QPoint& globalPos);
    // The variant whose button lies under a point of the bar, or null.
    QAction* actionAt(const QPoint& pos) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void relayout();
    void choose(QAction* action);

    int m_barId = 0;
    bool m_pressed = false;
    QAction* m_pressedAction = nullptr;
    int m_columns = 2;
    QGridLayout* m_grid = nullptr;
    QList<QToolButton*> m_buttons;
};
