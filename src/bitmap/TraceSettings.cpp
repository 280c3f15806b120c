/*
 * Loads and stores the tracing settings through one table that pairs each stored name with a
 * struct member. Read and Write both walk that table, so a row added there is read and written
 * alike. Nothing is cached: each Read starts from the struct's defaults.
 */
#include "bitmap/TraceSettings.h"

#include "platform/Settings.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

const QString kTraceSettingsSection = QStringLiteral("Settings");

// The values in the order they are written.
std::array<std::pair<const char*, int TraceSettings::*>, 8> Fields()
{
    return {{
        {"nBSplineNumPoint", &TraceSettings::controlPoints},
        {"nBSplineLineLimit", &TraceSettings::lineLimit},
        {"nBmpOptionFitKind", &TraceSettings::fitKind},
        {"bBmpOptionSetBackPaper", &TraceSettings::wallpaper},
        {"bBmpOptionDeleteNoise", &TraceSettings::deleteNoise},
        {"nBmpOptionNoiseThreshold", &TraceSettings::noiseThreshold},
        {"bBmpOptionMedianFilter", &TraceSettings::medianFilter},
        {"nBmpOptionMedianFilterSize", &TraceSettings::medianSize},
    }};
}

} // namespace

TraceSettings TraceSettings::Read()
{
    TraceSettings settings;
    for (const auto& [name, field] : Fields()) {
        if (field == &TraceSettings::noiseThreshold) {
            // Unsigned, so that a stored negative number hits the cap as well: -1 arrives as
            // 4294967295 and becomes 1000.
            uint32_t threshold = uint32_t(settings.noiseThreshold);
            ReadSettingDword(kTraceSettingsSection, QString::fromLatin1(name), threshold);
            settings.noiseThreshold = int(std::min<uint32_t>(threshold, 1000));
        } else {
            // The default goes in with the call, so a missing entry leaves it in place.
            int32_t value = settings.*field;
            ReadSettingDword(kTraceSettingsSection, QString::fromLatin1(name), value);
            settings.*field = value;
        }
    }
    return settings;
}

void TraceSettings::Write() const
{
    for (const auto& [name, field] : Fields())
        WriteSettingDword(kTraceSettingsSection, QString::fromLatin1(name), uint32_t(this->*field));
}
