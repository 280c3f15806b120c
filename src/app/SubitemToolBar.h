#pragma once
// CSubitemToolBar: the tool bar of the bitmap frame. Its retouch tool buttons
// stand in rows of two, from a margin at the top left, and the option strip
// of the current tool sits under the last row. It docks on the frame's left
// side only. Where everything goes is LayOutSubitemToolBar's, a plain
// function of the button size, the margins and the client size.

#include <QRect>
#include <QSize>
#include <QToolBar>

#include <vector>

class CImpBmpToolBarSubitem;
class QToolButton;

struct SubitemToolBarMetrics {
    QSize button;        // every button's cell: column width x row height
    int marginX = 7;     // from the client's left and right edges
    int marginY = 5;     // above the first row and below the strip
    int stripHeight = 65;
};

struct SubitemToolBarLayout {
    std::vector<QRect> buttons;
    // Under the last row, as wide as the client less its margins; empty when
    // the client is too short to hold it whole.
    QRect strip;
};

constexpr int kSubitemToolBarColumns = 2;

// The client size that shows every row and the whole strip:
// 2 x column width + 2 x margin across, strip + 2 x margin + rows x row height down.
QSize SubitemToolBarSize(int buttonCount, const SubitemToolBarMetrics& metrics);
SubitemToolBarLayout LayOutSubitemToolBar(int buttonCount, const SubitemToolBarMetrics& metrics, QSize client);

class CSubitemToolBar : public QToolBar {
    Q_OBJECT
public:
    CSubitemToolBar(int barId, QWidget* parent);

    // A checkable tool button; its action carries the command in its data.
    QAction* AddTool(const QIcon& icon, const QString& tip, unsigned command);
    void SetButtonIconSize(QSize size);

    const QList<QAction*>& toolActions() const { return m_tools; }
    QToolButton* toolButton(int index) const { return m_buttons.value(index); }
    CImpBmpToolBarSubitem* strip() const { return m_strip; }
    // The area the buttons and the strip are laid out in.
    QWidget* client() const;
    SubitemToolBarMetrics metrics() const;

private:
    class Client;
    void Relayout();

    Client* m_client = nullptr;
    CImpBmpToolBarSubitem* m_strip = nullptr;
    QList<QAction*> m_tools;
    QList<QToolButton*> m_buttons;
};
