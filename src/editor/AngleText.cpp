/*
 * Turns angles into field text and back: a remembered angle is shown with as few decimals as it
 * needs, and typed text is scanned for its leading number before Qt converts it. The range checks
 * answer with a message, empty when the angle is accepted, while rotations are folded by whole
 * turns instead of being refused.
 */
#include "editor/AngleText.h"

#include "platform/StringHelpers.h"

#include <cmath>

QString FormatRememberedAngle(double angle)
{
    const long long thousandths = static_cast<long long>(angle * 1000);
    int decimals = 0;
    // The trailing digits decide: 12.5 gives 12500, which divides by 10 and by 100 but not by
    // 1000, so one decimal is shown.
    if (thousandths % 10 != 0)
        decimals = 3;
    else if (thousandths % 100 != 0)
        decimals = 2;
    else if (thousandths % 1000 != 0)
        decimals = 1;
    return QString::asprintf("%.*f", decimals, angle);
}

namespace {

int skipDigits(const QString& text, int at)
{
    while (at < text.size() && text[at] >= u'0' && text[at] <= u'9')
        ++at;
    return at;
}

} // namespace

double ReadAngleText(const QString& text)
{
    const QString ascii = NormalizeFullWidthNumber(text);
    int at = 0;
    while (at < ascii.size() && ascii[at].isSpace())
        ++at;
    const int start = at;
    if (at < ascii.size() && (ascii[at] == u'-' || ascii[at] == u'+'))
        ++at;
    const int digitsStart = at;
    at = skipDigits(ascii, at);
    bool anyDigit = at > digitsStart;
    if (at < ascii.size() && ascii[at] == u'.') {
        const int fraction = at + 1;
        const int end = skipDigits(ascii, fraction);
        anyDigit = anyDigit || end > fraction;
        at = end;
    }
    if (!anyDigit)
        return 0;
    // An exponent counts only when digits follow it, so "2e" reads as 2 and "2e1" as 20.
    if (at < ascii.size() && (ascii[at] == u'e' || ascii[at] == u'E')) {
        int exponent = at + 1;
        if (exponent < ascii.size() && (ascii[exponent] == u'-' || ascii[exponent] == u'+'))
            ++exponent;
        const int end = skipDigits(ascii, exponent);
        if (end > exponent)
            at = end;
    }
    QString number = ascii.mid(start, at - start);
    if (number.endsWith(u'.'))
        number.chop(1);
    const double value = number.toDouble();
    return std::isfinite(value) ? value : 0;
}

// 1000 becomes 1000 - 2 * 360 = 280, while 720 stops at 360 and does not go on to 0.
double FoldRotationAngle(double angle)
{
    if (!std::isfinite(angle))
        return 0;
    // Whole turns at once, so that a huge number cannot keep the loop going.
    if (angle > 360)
        angle -= 360 * std::ceil((angle - 360) / 360);
    else if (angle < -360)
        angle += 360 * std::ceil((-360 - angle) / 360);
    return angle;
}

QString SkewAngleMessage(double angle)
{
    return angle < -89 || angle > 89 ? QStringLiteral("角度は-89～89で指定してください。") : QString();
}

QString GuideLineAngleMessage(double angle)
{
    return angle < -45 || angle > 45 ? QStringLiteral("角度は-45～45で指定してください。") : QString();
}
