/*
 * Steps the number in a line edit by two auto-repeating arrows. Both call Step(), which passes the
 * field's current text through SteppedText() and writes the result back, so text typed between
 * steps counts. Without a buddy a step does nothing.
 */
#include "platform/FloatSpinButtonCtrl.h"

#include "platform/StringHelpers.h"

#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdlib>

CFloatSpinButtonCtrl::CFloatSpinButtonCtrl(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_up = new QToolButton(this);
    m_up->setArrowType(Qt::UpArrow);
    m_up->setAutoRepeat(true);
    m_down = new QToolButton(this);
    m_down->setArrowType(Qt::DownArrow);
    m_down->setAutoRepeat(true);
    // Arrows only: Tab passes them by, as it passes the number fields' arrows.
    m_up->setFocusPolicy(Qt::NoFocus);
    m_down->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_up);
    layout->addWidget(m_down);
    connect(m_up, &QToolButton::clicked, this, [this] { Step(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { Step(-1); });
}

void CFloatSpinButtonCtrl::SetBuddy(QLineEdit* buddy)
{
    m_buddy = buddy;
}

void CFloatSpinButtonCtrl::SetRange(int lower, int upper)
{
    // Bounds must fit 16 bits; 40000 would wrap to -25536.
    m_lower = static_cast<int16_t>(lower);
    m_upper = static_cast<int16_t>(upper);
}

void CFloatSpinButtonCtrl::Step(int delta)
{
    // The pointer turns null when the field is destroyed.
    if (m_buddy)
        m_buddy->setText(SteppedText(m_buddy->text(), delta, m_lower, m_upper, m_bIntegerMode));
}

QString CFloatSpinButtonCtrl::SteppedText(const QString& text, int delta, int lower, int upper, bool integerMode)
{
    // strtod reads the longest number at the start; nothing read gives 0.
    const QByteArray number = NormalizeFullWidthNumber(text).toLatin1();
    double value = std::strtod(number.constData(), nullptr);
    if (!std::isfinite(value)) // "nan" and "inf" are no numbers a user means
        value = 0;
    const double step = delta > 0 ? 1.0 : -1.0;
    if (integerMode) {
        // Truncated after the step: 2.7 up gives 3, and -0.5 down gives -1.
        const double moved = std::trunc(value + step);
        const double clamped = std::min(std::max(moved, double(lower)), double(upper));
        return QString::asprintf("%d", static_cast<int>(clamped));
    }
    // The upper bound is applied last, so it wins if the bounds are crossed.
    const double clamped = std::min(std::max(value + step * 0.1, double(lower)), double(upper));
    // Further decimals are rounded away: 1.27 up becomes 1.37 and is written as "1.4".
    return QString::asprintf("%0.1f", clamped);
}
