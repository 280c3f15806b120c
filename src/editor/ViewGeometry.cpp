/*
 * Computes zoom, pages and scroll positions as plain numbers held in a ViewGeometry. SetViewZoom
 * and FitGlyph settle the zoom first and finish in SetScrollGeometry, because pages and clamped
 * positions depend on canvas size times zoom. PlaceCanvas has to come before them: with an empty
 * canvas the positions are clamped to 0. Conversions from double to int pass through NearOr or
 * truncOr, which replace unusable values by a fallback.
 */
#include "editor/ViewGeometry.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Keeps the zoom limits from dividing by zero when a font has no usable em.
int emOrDefault(int unitsPerEm)
{
    return unitsPerEm > 0 ? unitsPerEm : 1000;
}

// Truncation toward zero with the same guard as NearOr.
int truncOr(double value, int fallback)
{
    // Casting a NaN or an out-of-range double to int is undefined in C++, so the test must come
    // before the cast.
    if (!std::isfinite(value) || value > INT_MAX || value < INT_MIN)
        return fallback;
    return static_cast<int>(value);
}

// One direction of the scroll geometry: returns the page and clamps the position.
int scrollDirection(double extent, int client, int& position)
{
    // With an extent of 1200 and a client size of 500, a position of 900 is cut to 700. An extent
    // that fits does not scroll and gets page 0.
    if (extent > client) {
        position = std::max(0, std::min(position, truncOr(extent - client, 0)));
        return client;
    }
    position = 0;
    return 0;
}

} // namespace

double ZoomLimits::Lowest() const
{
    // At this zoom the em is 120 pixels: an em of 1000 gives 0.12.
    return 120.0 / emOrDefault(unitsPerEm);
}

double ZoomLimits::Highest() const
{
    // The default base of 80 with an em of 1000 gives 20, or 2000 %.
    return maxZoomBase * 250.0 / emOrDefault(unitsPerEm);
}

int NearOr(double value, int fallback)
{
    if (!std::isfinite(value))
        return fallback;
    // Negative values are mirrored so that -2.5 gives -3; floor(value + 0.5) alone would give -2.
    const double rounded = value < 0 ? -std::floor(-value + 0.5) : std::floor(value + 0.5);
    if (rounded > INT_MAX || rounded < INT_MIN)
        return fallback;
    return static_cast<int>(rounded);
}

double ClampZoomRequest(double requested, const ZoomLimits& limits)
{
    // 0.57 * 100 comes out just below 57 in floating point, and plain truncation would make it
    // 0.56.
    double zoom = std::trunc(requested * 100 + 0.000001) / 100;
    // Has to precede the limits, as a NaN would pass through std::max and std::min unchanged.
    if (!std::isfinite(zoom))
        zoom = limits.Highest();
    zoom = std::max(zoom, limits.Lowest());
    return std::min(zoom, limits.Highest());
}

void PlaceCanvas(ViewGeometry& geometry, int unitsPerEm, int ascender)
{
    geometry.originX = 6 * unitsPerEm;
    geometry.originY = 6 * unitsPerEm - ascender;
    geometry.canvasWidth = geometry.canvasHeight = 12 * unitsPerEm;
}

void SetScrollGeometry(ViewGeometry& geometry, int x, int y, QSize usable)
{
    geometry.scrollX = x;
    geometry.scrollY = y;
    geometry.pageX = scrollDirection(geometry.canvasWidth * geometry.zoom, usable.width(), geometry.scrollX);
    geometry.pageY = scrollDirection(geometry.canvasHeight * geometry.zoom, usable.height(), geometry.scrollY);
}

int MaxScrollX(const ViewGeometry& geometry)
{
    return std::max(0, truncOr(geometry.canvasWidth * geometry.zoom - geometry.pageX, 0));
}

int MaxScrollY(const ViewGeometry& geometry)
{
    return std::max(0, truncOr(geometry.canvasHeight * geometry.zoom - geometry.pageY, 0));
}

void SetViewZoom(ViewGeometry& geometry, double requested, bool keepCentre, QPoint fixedPoint, QSize usable,
                 const ZoomLimits& limits)
{
    const double old = geometry.zoom;
    // The ratio below uses the zoom after clamping, so the kept point stays put even when the
    // request was cut.
    geometry.zoom = ClampZoomRequest(requested, limits);
    // A view never laid out has no zoom to scale its positions from: they stay.
    int x = geometry.scrollX;
    int y = geometry.scrollY;
    if (old > 0) {
        const double r = geometry.zoom / old;
        const double w = usable.width(), h = usable.height();
        if (keepCentre) {
            // Scales the content point at the window's centre and puts it back there. Scroll 100,
            // width 400 and r 2 give 200 - (400 - 800) / 2 = 400, and indeed (100 + 200) * 2 - 200
            // = 400.
            x = NearOr(geometry.scrollX * r - (w - w * r) / 2, x);
            y = NearOr(geometry.scrollY * r - (h - h * r) / 2, y);
        } else {
            // The same with the client point instead of half the window: scroll 100, point 50 and
            // r 2 give 250.
            x = NearOr(geometry.scrollX * r - fixedPoint.x() * (1 - r), x);
            y = NearOr(geometry.scrollY * r - fixedPoint.y() * (1 - r), y);
        }
    }
    SetScrollGeometry(geometry, x, y, usable);
}

void FitGlyph(ViewGeometry& geometry, const FitExtents& extents, QSize usable, const ZoomLimits& limits)
{
    if (usable.isEmpty())
        return;
    int top = extents.top, bottom = extents.bottom;
    if (top < bottom)
        std::swap(top, bottom);
    const int adv = int(extents.advance & 0xFFFF);
    const int right = adv + adv / 10;
    // A top of 880 and a bottom of -120 give 968 + 132 = 1100.
    const int height = (top + top / 10) - (bottom + bottom / 10);
    // An extent of 0 does not bound the zoom; with neither bounded the zoom
    // stays, or starts at one pixel per unit.
    double ratio = INFINITY;
    if (right > 0)
        ratio = double(usable.width()) / right;
    if (height > 0)
        ratio = std::min(ratio, double(usable.height()) / height);
    // Truncating rather than rounding keeps the glyph inside: 600 pixels for 1100 units give 0.54,
    // not 0.55.
    double zoom = std::isfinite(ratio) ? std::trunc(ratio * 100) / 100 : (geometry.zoom > 0 ? geometry.zoom : 1.0);
    zoom = std::min(zoom, limits.Highest());
    geometry.zoom = std::max(zoom, limits.Lowest());

    // Centres the true advance, without the added tenth. With originX 6000, zoom 0.5, advance 1000
    // and width 600, the free space is 100, so x is 3000 - 50 = 2950 and the origin shows 50
    // pixels from the left.
    const int x = truncOr(geometry.originX * geometry.zoom - std::trunc((usable.width() - adv * geometry.zoom) * 0.5), 0);
    const int y = truncOr(
        geometry.originY * geometry.zoom - std::trunc((usable.height() - (top - bottom) * geometry.zoom) * 0.5), 0);
    SetScrollGeometry(geometry, x, y, usable);
}

QPoint ViewportOrigin(const ViewGeometry& geometry, int top, QSize rulers)
{
    const int x = truncOr(geometry.originX * geometry.zoom - geometry.scrollX, 0);
    const int y = truncOr((geometry.originY + top) * geometry.zoom - geometry.scrollY, 0);
    // Scroll positions refer to the area without rulers, so their sizes are added back.
    return {x + rulers.width(), y + rulers.height()};
}

int WheelZoomPercent(double zoom, bool zoomIn)
{
    const double step = zoom * 0.05;
    int percent = NearOr((zoomIn ? zoom + step : zoom - step) * 100, 100);
    // A zoom of 11 going in gives 1155, which becomes 1160.
    if (percent > 1000)
        percent = NearOr(percent / 10.0, percent / 10) * 10;
    return percent;
}

int WheelScrollStep(int page, int delta)
{
    int step = NearOr(page / 20.0, 0);
    // A page of 600 has a step of 30, and a delta of 5 takes 5 * 30 / 200 = 0.75 of it, rounded to
    // 1. The sign of delta is dropped, so the direction is up to the caller.
    if (std::abs(delta) < 10)
        step = NearOr(std::abs(delta) * step / 200.0, 0);
    return step;
}

int ArrowKeyStep(double zoom, bool shift, bool ctrl)
{
    // Ctrl wins over Shift. Otherwise a zoom of 1.5 steps by 2 units, or 8 with Shift.
    if (ctrl)
        return 1;
    const int step = zoom <= 1.0 ? 4 : zoom <= 2.0 ? 2 : 1;
    return shift ? step * 4 : step;
}

int ScrollActionTarget(ScrollAction action, int position, int page, int maxPosition)
{
    int target = position;
    switch (action) {
    // In a direction that does not scroll the page is 0, so line and page actions add nothing.
    case ScrollAction::LineUp: target = position - page / 20; break;
    case ScrollAction::LineDown: target = position + page / 20; break;
    case ScrollAction::PageUp: target = position - page / 2; break;
    case ScrollAction::PageDown: target = position + page / 2; break;
    case ScrollAction::Top: target = 0; break;
    case ScrollAction::Bottom: target = maxPosition; break;
    }
    // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow.
    return std::clamp(target, 0, std::max(0, maxPosition));
}
