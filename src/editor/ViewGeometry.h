#pragma once
// The editing view's geometry without its window: the zoom (pixels per font
// unit), the scroll positions and pages, the glyph origin on the canvas and
// the canvas itself, with the computations that change them. The window sizes
// passed in are the usable client area (rulers already taken off).
//
// Every result that comes from a division is checked before it becomes a
// zoom or a scroll position: a view that was never laid out has zoom 0, and a
// glyph with no advance in a font with an empty em box has nothing to fit, so
// an infinity or NaN must never reach the window.

#include <QPoint>
#include <QSize>

struct ViewGeometry {
    double zoom = 0;
    int scrollX = 125;
    int scrollY = 100;
    // The visible extent of a direction that scrolls, else 0.
    int pageX = 0;
    int pageY = 0;
    // The glyph origin, in font units from the canvas's left and top edges.
    int originX = 0;
    int originY = 0;
    // The scrollable canvas in font units.
    int canvasWidth = 0;
    int canvasHeight = 0;
};

// The limits a zoom is held in for a font's em and the "VIEWMAG_MAXBASE" value.
struct ZoomLimits {
    int unitsPerEm = 1000;
    int maxZoomBase = 80;

    double Lowest() const;
    double Highest() const;
};

// The vertical extent and advance that fitting centres in the window: top is
// the larger of the typographic and the Windows ascent, bottom minus the
// larger descent (both as the font stores them, unsigned 16 bits).
struct FitExtents {
    unsigned advance = 0;
    int top = 0;
    int bottom = 0;
};

// Nearest integer, halves away from zero; a value that is not finite, or
// beyond the int range, gives `fallback`.
int NearOr(double value, int fallback);

// A requested zoom truncated to two decimals (after adding 1e-6, so that
// 0.57 stays 0.57) and held in the limits.
double ClampZoomRequest(double requested, const ZoomLimits& limits);

// The origin and canvas a view takes for a font: 12 em square, the origin 6 em
// from the left and 6 em minus the ascender from the top.
void PlaceCanvas(ViewGeometry& geometry, int unitsPerEm, int ascender);

// Pages and positions of both directions for the usable client size; each
// position is clamped to what the canvas allows.
void SetScrollGeometry(ViewGeometry& geometry, int x, int y, QSize usable);
// One direction's largest scroll position (canvas extent * zoom - page).
int MaxScrollX(const ViewGeometry& geometry);
int MaxScrollY(const ViewGeometry& geometry);

// Sets the zoom keeping the window centre (keepCentre) or the client point
// (px, py) in place, then sets the scroll geometry.
void SetViewZoom(ViewGeometry& geometry, double requested, bool keepCentre, QPoint fixedPoint, QSize usable,
                 const ZoomLimits& limits);

// Zooms and scrolls so that the advance and the vertical extent, widened by a
// tenth, fit the usable area and centres them. Nothing for an empty area.
void FitGlyph(ViewGeometry& geometry, const FitExtents& extents, QSize usable, const ZoomLimits& limits);

// Where the glyph origin's pixel lies in the client area.
QPoint ViewportOrigin(const ViewGeometry& geometry, int top, QSize rulers);

// The percentage Ctrl+wheel moves to: 5 % of the zoom up or down, rounded;
// above 1000 % to a multiple of 10.
int WheelZoomPercent(double zoom, bool zoomIn);
// How far one wheel notch scrolls: a twentieth of the page, or a share of it
// for the small deltas of fine-grained devices.
int WheelScrollStep(int page, int delta);

// The step of an arrow key in font units.
int ArrowKeyStep(double zoom, bool shift, bool ctrl);

// A scroll bar's action and where it moves the position to.
enum class ScrollAction { LineUp, LineDown, PageUp, PageDown, Top, Bottom };
int ScrollActionTarget(ScrollAction action, int position, int page, int maxPosition);
