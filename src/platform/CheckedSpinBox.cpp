/*
 * Keeps two ranges: a wide one that the base spin box enforces while typing, and the checked one
 * that Read and the arrows apply.
 */
#include "platform/CheckedSpinBox.h"

#include "platform/MessageService.h"

#include <QLineEdit>

#include <algorithm>

namespace {

// Wide enough for any number a field of a few digits is typed with.
constexpr int kTypedLimit = 99999999;

} // namespace

CCheckedSpinBox::CCheckedSpinBox(QWidget* parent) : QSpinBox(parent)
{
    SetCheckedRange(m_min, m_max);
}

void CCheckedSpinBox::SetCheckedRange(int min, int max)
{
    m_min = min;
    m_max = max;
    setRange(min < 0 ? -kTypedLimit : 0, kTypedLimit);
}

std::optional<int> CCheckedSpinBox::Read()
{
    // Takes in text still being edited, so that value() matches what the box shows.
    interpretText();
    if (value() >= m_min && value() <= m_max)
        return value();
    KvMessageBox(QStringLiteral("%1 から %2 までの整数を入力してください。").arg(m_min).arg(m_max), MB_ICONWARNING);
    setFocus();
    selectAll();
    return std::nullopt;
}

void CCheckedSpinBox::stepBy(int steps)
{
    // From a typed 500 with a range of 0 to 99, one step down gives 499, which is clamped to 99.
    // The minimum must not exceed the maximum.
    setValue(std::clamp(value() + steps * singleStep(), m_min, m_max));
    selectAll();
}

QAbstractSpinBox::StepEnabled CCheckedSpinBox::stepEnabled() const
{
    StepEnabled enabled = StepNone;
    if (value() < m_max)
        enabled |= StepUpEnabled;
    if (value() > m_min)
        enabled |= StepDownEnabled;
    return enabled;
}
