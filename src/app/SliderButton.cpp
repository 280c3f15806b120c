/*
 * Keeps one range and one position and mirrors them into every slider created for the action. A
 * user's move runs from the slider's signal to SetValue, which stores the position, updates all
 * the sliders and then triggers the action. SetPosByCommand takes the same way without the
 * trigger, so a command handler can set the position without starting itself again.
 */
#include "app/SliderButton.h"

#include "app/WidgetActionWidgets.h"

#include <QSignalBlocker>
#include <QSlider>
#include <QToolBar>

namespace {
// Sizes at 96 DPI, Qt's device-independent pixels.
constexpr int kSliderWidth = 150;
constexpr int kSliderHeight = 25;

void orient(QSlider* slider, Qt::Orientation orientation)
{
    slider->setOrientation(orientation);
    // The two sizes swap with the direction: 150 x 25 lying, 25 x 150 standing.
    if (orientation == Qt::Horizontal)
        slider->setFixedSize(kSliderWidth, kSliderHeight);
    else
        slider->setFixedSize(kSliderHeight, kSliderWidth);
}
} // namespace

CSliderButton::CSliderButton(int command, QObject* parent) : QWidgetAction(parent)
{
    setData(command);
}

QWidget* CSliderButton::createWidget(QWidget* parent)
{
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setTickPosition(QSlider::NoTicks);
    slider->setToolTip(toolTip());
    orient(slider, Qt::Horizontal);
    if (auto* bar = qobject_cast<QToolBar*>(parent)) {
        orient(slider, bar->orientation());
        // With the slider as context the connection ends when the slider is destroyed, even if the
        // bar lives on.
        connect(bar, &QToolBar::orientationChanged, slider, [slider](Qt::Orientation o) { orient(slider, o); });
    }
    applyTo(slider);
    auto userMoved = [this, slider] {
        // actionTriggered arrives when sliderPosition() is already new but value() still old, so
        // the former is read. The comparison drops actions that move nothing, such as a step
        // beyond the end of the range.
        if (slider->sliderPosition() != m_position)
            SetValue(slider->sliderPosition(), true);
    };
    connect(slider, &QSlider::actionTriggered, this, userMoved);
    // Notifies even if the position is unchanged: the slider is no longer down now, so a handler
    // that checks IsSliderDown() gets a final call.
    connect(slider, &QSlider::sliderReleased, this, [this, slider] { SetValue(slider->sliderPosition(), true); });
    return slider;
}

void CSliderButton::applyTo(QSlider* slider) const
{
    const QSignalBlocker block(slider);
    // The range has to come first, because setValue() clamps to the current one: 80 set while the
    // maximum is still 50 would become 50.
    slider->setRange(m_minimum, m_maximum);
    slider->setValue(m_position);
}

QList<QSlider*> CSliderButton::sliders() const
{
    return WidgetsOfType<QSlider>(createdWidgets());
}

void CSliderButton::SetRange(int minimum, int maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
    for (QSlider* slider : sliders())
        applyTo(slider);
}

void CSliderButton::SetValue(int position, bool notify)
{
    // Stored and shown before the trigger, so a handler reads the new position from position() and
    // GetPosByCommand() alike.
    m_position = position;
    for (QSlider* slider : sliders())
        applyTo(slider);
    if (notify)
        trigger();
}

int CSliderButton::GetPosByCommand() const
{
    for (QSlider* slider : sliders()) {
        if (slider->isVisible())
            return slider->value();
    }
    return -1;
}

bool CSliderButton::IsSliderDown() const
{
    for (QSlider* slider : sliders()) {
        if (slider->isSliderDown())
            return true;
    }
    return false;
}

void CSliderButton::SetPosByCommand(int position)
{
    SetValue(position, false);
}
