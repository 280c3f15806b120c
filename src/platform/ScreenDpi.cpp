/*
 * Turns design lengths and point sizes into pixels from one cached reading of the primary screen.
 * The first getter call fills the cache through filled(), and the scaling functions hand the
 * cached dpi to MulDiv. The application object has to exist before that first call, or the
 * fallback values stay until SetForTesting clears them.
 */
#include "platform/ScreenDpi.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr int kFallbackDpi = 96;

struct DpiCache {
    bool initialised = false;
    int dpiX = kFallbackDpi;
    int dpiY = kFallbackDpi;
    double ratio = 1.0;
};

DpiCache& cache()
{
    static DpiCache values;
    return values;
}

const DpiCache& filled()
{
    DpiCache& values = cache();
    if (values.initialised)
        return values;
    // Set before the screen is looked for, so finding none is remembered too and not tried again.
    values.initialised = true;
    const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                                ? QGuiApplication::primaryScreen()
                                : nullptr;
    if (!screen)
        return values;
    values.dpiX = UsableDpi(screen->logicalDotsPerInchX());
    values.dpiY = UsableDpi(screen->logicalDotsPerInchY());
    const qreal ratio = screen->devicePixelRatio();
    values.ratio = std::isfinite(ratio) && ratio > 0 ? ratio : 1.0;
    return values;
}

} // namespace

int UsableDpi(double reported)
{
    // Infinite, NaN or huge reports become 0 here and so end as the fallback, as does 0.4, which
    // rounds to 0.
    const int rounded = std::isfinite(reported) && std::abs(reported) < 1e6 ? RoundToInt(reported) : 0;
    return rounded > 0 ? rounded : kFallbackDpi;
}

int RoundToInt(double x)
{
    // Values beyond the int range (and NaN, as 0) saturate rather than wrap.
    if (!(x == x))
        return 0;
    // The cast below truncates toward zero, so -2.5 becomes -3.0 and then -3.
    const double rounded = x >= 0 ? x + 0.5 : x - 0.5;
    if (rounded >= 2147483647.0)
        return std::numeric_limits<int>::max();
    if (rounded <= -2147483648.0)
        return std::numeric_limits<int>::min();
    return static_cast<int>(rounded);
}

int MulDiv(int n, int numerator, int denominator)
{
    if (denominator == 0)
        return -1;
    const int64_t product = int64_t(n) * numerator;
    // Half the divisor is added to magnitudes and the sign put back last: -3 * 120 / 96 gives (360
    // + 48) / 96 = 4, hence -4.
    const int64_t half = std::abs(int64_t(denominator)) / 2;
    const bool negative = (product < 0) != (denominator < 0);
    const int64_t quotient = (std::abs(product) + half) / std::abs(int64_t(denominator));
    return static_cast<int>(negative ? -quotient : quotient);
}

int CScreenDpi::DpiX()
{
    return filled().dpiX;
}

int CScreenDpi::DpiY()
{
    return filled().dpiY;
}

double CScreenDpi::DevicePixelRatio()
{
    return filled().ratio;
}

int CScreenDpi::PointsToPixels(int points)
{
    return MulDiv(points, DpiY(), 72);
}

int CScreenDpi::ScaleX(int n)
{
    return MulDiv(n, DpiX(), 96);
}

int CScreenDpi::ScaleY(int n)
{
    return MulDiv(n, DpiY(), 96);
}

void CScreenDpi::SetForTesting(int dpiX, int dpiY)
{
    DpiCache& values = cache();
    if (dpiX <= 0 || dpiY <= 0) {
        values = DpiCache();
        return;
    }
    // Marks the cache as filled so the screen is not read over these values; the ratio keeps what
    // it had.
    values.initialised = true;
    values.dpiX = dpiX;
    values.dpiY = dpiY;
}
