/*
 * Holds the rules for the option values as plain functions. The checks share one convention: an
 * empty string means accepted, and other text is the message to show. Checks made of several tests
 * stop at the first failure.
 */
#include "sheets/OptionChecks.h"

#include <algorithm>
#include <array>

QString CheckOptionRange(int value, OptionRange range)
{
    if (value >= range.minimum && value <= range.maximum)
        return {};
    return QStringLiteral("%1 から %2 までの整数を入力してください。").arg(range.minimum).arg(range.maximum);
}

// With a range of 2..100, 1 gives 2 and 250 gives 100. The minimum must not exceed the maximum, as
// std::clamp requires.
int ClampToOptionRange(int value, OptionRange range)
{
    return std::clamp(value, range.minimum, range.maximum);
}

QString CheckGridPage(const EditOptionValues& values)
{
    QString message = CheckOptionRange(values.nGridSize, kGridSizeRange);
    if (message.isEmpty())
        message = CheckOptionRange(values.nViewGridSizeMin, kViewGridSizeMinRange);
    return message;
}

QString CheckRealBodyPage(const std::array<int, 4>& offsets)
{
    for (int value : offsets)
        if (QString message = CheckOptionRange(value, kCoordinateRange); !message.isEmpty())
            return message;
    return {};
}

QString CheckDataRangePage(const std::array<int, 4>& pointLimit)
{
    // The order is compared only once all four limits are in range. Equal limits pass it: 500 and
    // 500 are accepted, 501 and 500 are not.
    if (QString message = CheckRealBodyPage(pointLimit); !message.isEmpty())
        return message;
    // X minimum, X maximum, Y minimum, Y maximum.
    if (pointLimit[1] < pointLimit[0] || pointLimit[3] < pointLimit[2])
        return QString::fromUtf8(kMinAboveMax);
    return {};
}

QString ButtonSizeHint(int buttonSizeKind)
{
    static const std::array<const char*, 4> hints {"（小）", "（中）", "（大）", "（特大）"};
    if (buttonSizeKind < 0 || buttonSizeKind >= int(hints.size()))
        return {};
    return QString::fromUtf8(hints[size_t(buttonSizeKind)]);
}

std::optional<int> ParseUnsignedOption(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    // toInt alone would accept a sign or surrounding spaces, as in "+5", so each character is
    // tested first. toInt still has to catch digits too large for an int.
    for (QChar c : text)
        if (!c.isDigit())
            return std::nullopt;
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}
