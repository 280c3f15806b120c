#pragma once
// What the font-file check's progress window shows: the glyph counter on
// every step, the percentage only when it changes.

#include <QString>

class FileCheckProgress {
public:
    // Takes the step; true when the percentage differs from the last one
    // shown (the bar and its text then move).
    bool SetProgress(int counter, int percentage);

    const QString& CounterText() const { return m_counterText; }
    const QString& PercentText() const { return m_percentText; }
    int LastPercentage() const { return m_lastPercentage; }

private:
    QString m_counterText = QStringLiteral("0000");
    QString m_percentText = QStringLiteral("0%");
    int m_lastPercentage = 0;
};
