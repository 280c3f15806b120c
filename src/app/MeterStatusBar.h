#pragma once
// The main frame's status bar: a stretching message pane, the zoom pane (a
// slider over the zoom steps and a button showing the percentage), the
// cursor's X and Y, and a progress bar that long jobs show over the last pane.

#include <QStatusBar>

class QAction;
class QLabel;
class QProgressBar;
class QPushButton;
class QSlider;
class QStackedLayout;

class CMeterStatusBar : public QStatusBar {
    Q_OBJECT
public:
    static constexpr int kZoomSliderId = 111;
    static constexpr int kZoomButtonCommand = 546;
    static constexpr int kProgressId = 101;
    // Indicators of the panes, left to right; 0 is the message pane.
    static constexpr int kIndicators[4] = {0, 111, 61239, 61240};

    explicit CMeterStatusBar(QWidget* parent = nullptr);

    int paneCount() const { return 4; }
    QWidget* pane(int index) const;
    QString paneText(int index) const;
    void setPaneText(int index, const QString& text);

    // Progress of a long job: -1 ends it, 0 starts it, 1 sets the percentage
    // (at most 100). A given text becomes the message pane's.
    void SetProgressMode(int mode, int percent = 0, const QString* text = nullptr);
    void ShowProgress(bool show);
    bool progressShown() const { return m_progressShown; }
    QProgressBar* progressBar() const { return m_progress; }

    // The open font's units per em; 0 while no font is open, when the zoom
    // controls do nothing.
    void setFontUnitsPerEm(int em)
    {
        m_em = em;
        m_lastZoomPercent = 0;
    }
    void SetZoomPercent(int percent);
    int lastZoomPercent() const { return m_lastZoomPercent; }
    QSlider* zoomSlider() const { return m_zoomSlider; }
    QPushButton* zoomButton() const { return m_zoomButton; }
    // Sends command 546 when the zoom button is clicked.
    QAction* zoomMenuAction() const { return m_zoomMenuAction; }
    // Where the zoom pop-up menu opens: the lower-left corner of the zoom button.
    QPoint GetZoomMenuPoint() const;

signals:
    // The user moved the zoom slider: the view should show the percentage.
    // endScroll is set when the move is complete; dragBaseScale is the scale
    // the move started from.
    void zoomSliderMoved(int percent, bool endScroll, double dragBaseScale);

private:
    void createPanes();
    void createZoomPane();
    void onSliderAction(int action);
    void onSliderReleased();
    void zoomToPosition(int position, bool pageStep, bool endScroll);
    // The message pane goes back to the front, any other to the end.
    void setPaneStretching(QWidget* pane, bool stretching, int width);

    bool m_progressShown = false;
    QSlider* m_zoomSlider = nullptr;
    QPushButton* m_zoomButton = nullptr;
    QAction* m_zoomMenuAction = nullptr;
    int m_lastZoomPercent = 0;
    double m_dragBaseScale = 0;
    QProgressBar* m_progress = nullptr;
    QLabel* m_messagePane = nullptr;
    QWidget* m_zoomPane = nullptr;
    QLabel* m_xPane = nullptr;
    QWidget* m_lastPane = nullptr;
    QLabel* m_yLabel = nullptr;
    QStackedLayout* m_lastPaneStack = nullptr;
    int m_em = 0;
};
