#pragma once
// A colour swatch: the whole control filled with one colour.

#include <QColor>
#include <QWidget>

class CColorStatic : public QWidget {
    Q_OBJECT
public:
    explicit CColorStatic(QWidget* parent = nullptr) : QWidget(parent) {}

    void SetColor(const QColor& colour) { m_color = colour; update(); }
    QColor GetColor() const { return m_color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color = Qt::white;
};
