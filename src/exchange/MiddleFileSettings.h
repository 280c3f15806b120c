#pragma once
// The intermediate-weight font's entries as the settings keep them (section
// "MakeMiddleFile"), read before its dialog and written after it, whether the
// dialog was confirmed or cancelled.

#include <QString>

struct MiddleFileSettings {
    QString font1Path;
    QString font2Path;
    QString rateText = QStringLiteral("50");
    double rate = 50;
    int targetType = 0; // 0 whole file, 1 one character
    bool fixOrder = false;
};

MiddleFileSettings ReadMiddleFileSettings();
void WriteMiddleFileSettings(const MiddleFileSettings& values);

// The rate a text stands for, read as the C runtime reads a decimal number:
// the longest leading number, 0 when there is none.
double ParseRateText(const QString& text);
