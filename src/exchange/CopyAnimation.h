#pragma once
// The copy progress window's animation: a sheet that flies from one folder
// to the other, over and over, until the window closes.

#include <QTimer>
#include <QWidget>

class CCopyAnimation : public QWidget {
    Q_OBJECT
public:
    explicit CCopyAnimation(QWidget* parent = nullptr);

    // Plays from the first frame, repeating; Stop freezes it.
    void Play();
    void Stop();
    bool IsPlaying() const { return m_timer.isActive(); }
    int Frame() const { return m_frame; }

    static constexpr int kFrameCount = 16;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer m_timer;
    int m_frame = 0;
};
