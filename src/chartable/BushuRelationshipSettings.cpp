/*
 * Reads the settings of one section into a plain struct, writes them back key by key, and turns
 * the window placement into ten comma-separated integers and back. A value that cannot be read
 * takes a fallback, either the struct's own initial value or a fixed one. The dialog's OK writes
 * only the sizes and switches it offers, while single switches go through
 * WriteBushuRelationshipValue on their own. A placement string that does not parse completely
 * yields no placement at all.
 */
#include "chartable/BushuRelationshipSettings.h"

#include "platform/Settings.h"

#include <QStringList>

#include <cstdint>
#include <cstdlib>

const QString kBushuRelationshipSection = QStringLiteral("BushuRelationshipWnd");

namespace {

int ReadValue(const char* name, int fallback)
{
    int32_t stored = 0;
    return ReadSettingDword(kBushuRelationshipSection, QString::fromLatin1(name), stored) ? stored : fallback;
}

// The stored normal rectangle, or an empty one (the first place) where it is
// empty, inverted or so far out that measuring it would overflow: no monitor
// comes near such coordinates.
QRect NormalRectOfPlacement(int left, int top, int right, int bottom)
{
    constexpr int64_t kFarthest = int64_t(1) << 28;
    // The subtraction is done in 64 bits because the edges come from stored text: left -2147483648
    // with right 2147483647 gives 4294967295 here, which the limit rejects, where int arithmetic
    // would overflow.
    const int64_t width = int64_t(right) - left;
    const int64_t height = int64_t(bottom) - top;
    if (width <= 0 || height <= 0 || std::abs(int64_t(left)) > kFarthest || std::abs(int64_t(top)) > kFarthest ||
        width > kFarthest || height > kFarthest)
        return {};
    return QRect(left, top, int(width), int(height));
}

} // namespace

BushuRelationshipSettings LoadBushuRelationshipSettings()
{
    BushuRelationshipSettings s;
    s.nFontSize = ReadValue("FontSize", s.nFontSize);
    s.nSampleSize = ReadValue("SampleSize", s.nSampleSize);
    s.bHidesOnDeactivate = ReadValue("bHidesOnDeactivate", 0) != 0;
    s.bDispCode = ReadValue("DispCode", 0) != 0;
    // Any non-zero value counts as 1, since the order is also used directly as the index of the
    // bar's two-way combo box.
    s.nDrawOrder = ReadValue("DrawOrder", 1) != 0 ? 1 : 0;
    s.bDispOnlyCreatedChar = ReadValue("DispOnlyCreatedChar", s.bDispOnlyCreatedChar) != 0;
    s.bSGClick = ReadValue("SGClick", 0) != 0;
    s.bTopMost = ReadValue("TopMost", 0) != 0;
    s.bNewWindow = ReadValue("NewWindow", s.bNewWindow) != 0;
    s.bDispSample = ReadValue("DispSample", s.bDispSample) != 0;
    return s;
}

// Switches are passed as bool and so are stored as 0 or 1, which the loader tests with != 0.
void WriteBushuRelationshipValue(const QString& name, int value)
{
    WriteSettingDword(kBushuRelationshipSection, name, uint32_t(value));
}

void SaveBushuRelationshipDialogSettings(const BushuRelationshipSettings& s)
{
    WriteBushuRelationshipValue(QStringLiteral("FontSize"), s.nFontSize);
    WriteBushuRelationshipValue(QStringLiteral("SampleSize"), s.nSampleSize);
    WriteBushuRelationshipValue(QStringLiteral("DispCode"), s.bDispCode);
    WriteBushuRelationshipValue(QStringLiteral("SGClick"), s.bSGClick);
    WriteBushuRelationshipValue(QStringLiteral("TopMost"), s.bTopMost);
    WriteBushuRelationshipValue(QStringLiteral("bHidesOnDeactivate"), s.bHidesOnDeactivate);
}

QString RelatedSizeError(const QString& text)
{
    bool ok = false;
    const uint value = text.trimmed().toUInt(&ok);
    // Empty text, a minus sign, a decimal point or a number too large for uint all fail the
    // conversion and get the first message; "8" converts and gets the range message.
    if (!ok)
        return QStringLiteral("正の整数を入力してください。");
    if (value < uint(kRelatedSizeMin) || value > uint(kRelatedSizeMax))
        return QStringLiteral("%1 から %2 までの整数を入力してください。").arg(kRelatedSizeMin).arg(kRelatedSizeMax);
    return {};
}

std::optional<BushuRelationshipPlacement> LoadBushuRelationshipPlacement()
{
    QString text;
    if (!ReadSettingString(kBushuRelationshipSection, QStringLiteral("WindowPos"), text))
        return std::nullopt;
    const QStringList fields = text.split(QLatin1Char(','));
    // A truncated string, or one with an extra comma, has another field count and is refused
    // whole.
    if (fields.size() != 10)
        return std::nullopt;
    int values[10] = {};
    for (int i = 0; i < 10; ++i) {
        bool ok = false;
        values[i] = fields[i].trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    BushuRelationshipPlacement p;
    // The second field is 3 for a maximised window, as the save function writes it; anything else
    // opens as normal. Fields 2 to 5 must be integers but do not affect the result.
    p.maximized = values[1] == 3;
    p.normal = NormalRectOfPlacement(values[6], values[7], values[8], values[9]);
    return p;
}

void SaveBushuRelationshipPlacement(const BushuRelationshipPlacement& p)
{
    // flags, show command, minimised and maximised positions, normal rectangle.
    const QString text = QStringLiteral("%1,%2,-1,-1,-1,-1,%3,%4,%5,%6")
                             .arg(p.maximized ? 2 : 0)
                             .arg(p.maximized ? 3 : 1)
                             .arg(p.normal.left())
                             .arg(p.normal.top())
                             .arg(p.normal.right() + 1)
                             .arg(p.normal.bottom() + 1);
    WriteSettingString(kBushuRelationshipSection, QStringLiteral("WindowPos"), text);
}
