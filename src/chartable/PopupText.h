#pragma once
// A small borderless pop-up that sizes itself to its text: the character
// table shows it beside the scroll thumb while the thumb is dragged, and the
// sub-tables use it for their tips. It keeps one corner (the anchor) where it
// was created while its text changes.

#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>

// Placement flags.
inline constexpr int kPopupRightAnchor = 1;  // the given x is the right edge
inline constexpr int kPopupBottomAnchor = 2; // the given y is the bottom edge
inline constexpr int kPopupMultiLine = 4;    // drawn from the top-left margin, several lines

// The rectangle for a text of textSize (margins added on every side) that
// keeps the anchor corner of current where it is.
QRect PopupTextRect(const QRect& current, QSize textSize, int marginX, int marginY, int flags);

class CPopupText : public QWidget {
public:
    explicit CPopupText(QWidget* parent = nullptr);

    // Shows the pop-up as an empty rectangle at (x, y) in screen coordinates.
    void Create(int x, int y, QWidget* owner, int flags);
    void SetText(const QString& text);
    QString Text() const { return m_text; }
    int Flags() const { return m_nFlags; }
    QSize MeasureText(const QString& text) const;
    int MarginX() const;
    int MarginY() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QRect m_rect; // the screen rectangle, which may be empty before any text
    int m_nFlags = 0;
};
