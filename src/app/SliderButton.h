#pragma once
// A tool-bar button that holds a slider (the view tool bar's zoom slider).
// One action serves every bar it is placed on; all its sliders show the same
// position. A position the user sets triggers the action, whose command
// handler reads the position back.

#include <QWidgetAction>

class QSlider;

class CSliderButton : public QWidgetAction {
    Q_OBJECT
public:
    CSliderButton(int command, QObject* parent);

    void SetRange(int minimum, int maximum);
    // Stores the position and shows it on every slider; notify triggers the action.
    void SetValue(int position, bool notify);
    // The position of the first visible slider, -1 when none is visible.
    int GetPosByCommand() const;
    // Whether the user holds a slider's handle: a drag is final only on release.
    bool IsSliderDown() const;
    // Shows a position without triggering the action.
    void SetPosByCommand(int position);

    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    int position() const { return m_position; }

protected:
    QWidget* createWidget(QWidget* parent) override;

private:
    void applyTo(QSlider* slider) const;
    QList<QSlider*> sliders() const;

    int m_minimum = 0;
    int m_maximum = 0;
    int m_position = 0;
};
