/*
 * Carries the filter values between BatchFilterSettings and the stored settings, one number per
 * entry. The read and write functions must use the same entry names, or a saved value is not found
 * again.
 */
#include "exchange/FileCopySettings.h"

#include "platform/Settings.h"

namespace {

const QString kSection = QStringLiteral("Settings");

int ReadValue(const char* name, int fallback)
{
    // A failed read returns the fallback rather than whatever is left in value.
    int32_t value = fallback;
    return ReadSettingDword(kSection, QString::fromLatin1(name), value) ? value : fallback;
}

void WriteValue(const char* name, int value)
{
    WriteSettingDword(kSection, QString::fromLatin1(name), uint32_t(value));
}

} // namespace

BatchFilterSettings ReadBatchFilterSettings()
{
    BatchFilterSettings settings;
    settings.thicknessX = ReadValue("FileCopyThickness_ValueX", 5);
    settings.thicknessY = ReadValue("FileCopyThickness_ValueY", 5);
    // Flags are stored as 0 or 1, and any other nonzero number also reads as true.
    settings.thicknessKeepSize = ReadValue("FileCopyThickness_ModifySize", 0) != 0;
    settings.hollowWidth = ReadValue("FileCopyOutline_Value", 5);
    settings.hollowKeepSize = ReadValue("FileCopyOutline_ModifySize", 0) != 0;
    return settings;
}

void WriteBatchFilterSettings(const BatchFilterSettings& settings)
{
    WriteValue("FileCopyThickness_ValueX", settings.thicknessX);
    WriteValue("FileCopyThickness_ValueY", settings.thicknessY);
    WriteValue("FileCopyThickness_ModifySize", settings.thicknessKeepSize ? 1 : 0);
    WriteValue("FileCopyOutline_Value", settings.hollowWidth);
    WriteValue("FileCopyOutline_ModifySize", settings.hollowKeepSize ? 1 : 0);
}
