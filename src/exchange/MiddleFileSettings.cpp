/*
 * Loads and stores the blend dialog's entries in one settings section and turns the rate text into
 * a number. Reader and writer must use the same key names. The rate is stored as text only, and
 * its number is derived again on reading.
 */
#include "exchange/MiddleFileSettings.h"

#include "platform/Settings.h"
#include "platform/StringHelpers.h"

#include <cstdlib>

namespace {

const QString kMiddleFileSection = QStringLiteral("MakeMiddleFile");

} // namespace

// Text after the number is ignored: "70%" gives 70. No range is applied here; the dialog's OnOK
// does that.
double ParseRateText(const QString& text)
{
    const QByteArray bytes = NormalizeFullWidthNumber(text).toLatin1();
    return std::strtod(bytes.constData(), nullptr);
}

MiddleFileSettings ReadMiddleFileSettings()
{
    MiddleFileSettings values;
    ReadSettingString(kMiddleFileSection, QStringLiteral("font1Path"), values.font1Path);
    ReadSettingString(kMiddleFileSection, QStringLiteral("font2Path"), values.font2Path);
    QString rate;
    ReadSettingString(kMiddleFileSection, QStringLiteral("rate"), rate);
    // An empty text keeps the defaults "50" and 50 together, so a rate field saved empty comes
    // back as 50.
    if (!rate.isEmpty()) {
        values.rateText = rate;
        values.rate = ParseRateText(rate);
    }
    uint32_t target = 0;
    ReadSettingDword(kMiddleFileSection, QStringLiteral("TargetType"), target);
    // A stored value other than 1 counts as the whole file.
    values.targetType = target == 1 ? 1 : 0;
    uint32_t fixOrder = 0;
    ReadSettingDword(kMiddleFileSection, QStringLiteral("ModifyOrder"), fixOrder);
    values.fixOrder = fixOrder != 0;
    return values;
}

void WriteMiddleFileSettings(const MiddleFileSettings& values)
{
    WriteSettingString(kMiddleFileSection, QStringLiteral("font1Path"), values.font1Path);
    WriteSettingString(kMiddleFileSection, QStringLiteral("font2Path"), values.font2Path);
    WriteSettingString(kMiddleFileSection, QStringLiteral("rate"), values.rateText);
    WriteSettingDword(kMiddleFileSection, QStringLiteral("TargetType"), uint32_t(values.targetType));
    WriteSettingDword(kMiddleFileSection, QStringLiteral("ModifyOrder"), values.fixOrder ? 1u : 0u);
}
