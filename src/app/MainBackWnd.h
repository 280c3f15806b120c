#pragma once
// Text lines on the empty client area of the main frame (behind the child
// windows): the frame sets them, they are drawn in white from the top left.

#include <QObject>
#include <QStringList>

class QMdiArea;
class QWidget;

class CMainBackWnd : public QObject {
    Q_OBJECT
public:
    explicit CMainBackWnd(QMdiArea* area);

    // Replaces the lines by the text cut at line feeds; an empty text gives none.
    void SetBackgroundText(const QString& text);
    const QStringList& lines() const { return m_lines; }
    // Draws the lines again onto the client area's background.
    void PaintBackground();

    // Where line i starts: x 20, y 20 + i x 1.5 x the line height.
    static QPoint lineOrigin(int index, int lineHeight);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMdiArea* m_area;
    QWidget* m_viewport;
    QStringList m_lines;
};
