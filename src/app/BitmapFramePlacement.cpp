/*
 * Turns the remembered bitmap frame size into text and back, and works out the size a new frame
 * opens at. Load fills the one shared placement from the settings and Save writes it back, so
 * loading has to come before frames use it.
 */
#include "app/BitmapFramePlacement.h"

#include "platform/Settings.h"

#include <QStringList>

#include <algorithm>

namespace {

const QString kSection = QStringLiteral("ChildFrameBmp");
const QString kValue = QStringLiteral("WindowPos");

} // namespace

BitmapFramePlacement ParseBitmapFramePlacement(const QString& text)
{
    const QStringList fields = text.split(QLatin1Char(','));
    if (fields.size() != 2)
        return {};
    bool widthOk = false, heightOk = false;
    const uint32_t width = fields[0].trimmed().toUInt(&widthOk);
    const uint32_t height = fields[1].trimmed().toUInt(&heightOk);
    if (!widthOk || !heightOk)
        return {};
    // Zero stays zero, meaning not set, while other values are raised to the minimum: "150,80"
    // gives 200 x 100 and "0,80" gives 0 x 100.
    return {width ? std::max<uint32_t>(width, 200) : 0, height ? std::max<uint32_t>(height, 100) : 0};
}

QString FormatBitmapFramePlacement(const BitmapFramePlacement& placement)
{
    return QStringLiteral("%1,%2").arg(placement.width).arg(placement.height);
}

BitmapFramePlacement& SharedBitmapFramePlacement()
{
    static BitmapFramePlacement placement;
    return placement;
}

void LoadBitmapFramePlacement()
{
    QString text;
    // A missing or empty setting leaves the shared placement alone; a malformed one resets it to 0
    // x 0.
    if (ReadSettingString(kSection, kValue, text) && !text.isEmpty())
        SharedBitmapFramePlacement() = ParseBitmapFramePlacement(text);
}

void SaveBitmapFramePlacement()
{
    WriteSettingString(kSection, kValue, FormatBitmapFramePlacement(SharedBitmapFramePlacement()));
}

QSize BitmapFrameOpeningSize(const BitmapFramePlacement& placement, const QSize& defaultSize, const QSize& clientArea)
{
    QSize size = defaultSize;
    // The cap keeps a huge stored number from turning negative as an int.
    if (placement.width > 0)
        size.setWidth(int(std::min<uint32_t>(placement.width, 32767)));
    if (placement.height > 0)
        size.setHeight(int(std::min<uint32_t>(placement.height, 32767)));
    return size.boundedTo(clientArea);
}
