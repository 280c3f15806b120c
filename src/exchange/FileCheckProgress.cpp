/*
 * Formats the counter on each step but the percentage only when it changes, and returns whether it
 * did.
 */
#include "exchange/FileCheckProgress.h"

bool FileCheckProgress::SetProgress(int counter, int percentage)
{
    m_counterText = QString::asprintf("%5d", counter);
    if (percentage == m_lastPercentage)
        return false;
    m_percentText = QString::asprintf("%3d%%", percentage);
    m_lastPercentage = percentage;
    return true;
}
