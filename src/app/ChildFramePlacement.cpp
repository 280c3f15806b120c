/*
 * Converts the child frame's show state and size to and from a comma-separated setting. Load and
 * Save move that text between the settings and the one shared placement, which lives for the whole
 * run.
 */
#include "app/ChildFramePlacement.h"

#include "platform/Settings.h"

#include <QStringList>

#include <algorithm>

namespace {

const QString kChildFrameSection = QStringLiteral("ChildFrame");
const QString kChildFrameValue = QStringLiteral("WindowPos");

} // namespace

ChildFramePlacement ParseChildFramePlacement(const QString& text)
{
    // Anything but three unsigned numbers gives the default placement; spaces around a number are
    // allowed.
    const QStringList fields = text.split(QLatin1Char(','));
    if (fields.size() != 3)
        return {};
    uint32_t values[3] = {};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        values[i] = fields[i].trimmed().toUInt(&ok);
        if (!ok)
            return {};
    }
    ChildFramePlacement placement;
    // Any state but 3 becomes 1. A zero size is kept, while other sizes are raised to a minimum:
    // "2,150,0" gives state 1, width 200, height 0.
    placement.showState = values[0] == 3 ? 3 : 1;
    placement.width = values[1] ? std::max<uint32_t>(values[1], 200) : 0;
    placement.height = values[2] ? std::max<uint32_t>(values[2], 100) : 0;
    return placement;
}

QString FormatChildFramePlacement(const ChildFramePlacement& placement)
{
    return QStringLiteral("%1,%2,%3").arg(placement.showState).arg(placement.width).arg(placement.height);
}

ChildFramePlacement& SharedChildFramePlacement()
{
    static ChildFramePlacement placement;
    return placement;
}

void LoadChildFramePlacement()
{
    QString text;
    // A missing or empty setting leaves the shared placement untouched, whereas malformed text
    // resets it to the defaults.
    if (ReadSettingString(kChildFrameSection, kChildFrameValue, text) && !text.isEmpty())
        SharedChildFramePlacement() = ParseChildFramePlacement(text);
}

void SaveChildFramePlacement()
{
    WriteSettingString(kChildFrameSection, kChildFrameValue, FormatChildFramePlacement(SharedChildFramePlacement()));
}
