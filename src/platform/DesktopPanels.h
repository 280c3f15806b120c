#pragma once
// The strips an X desktop's panels reserve on each monitor. Over several
// monitors Qt gives a screen's whole rectangle as its free area (the one
// work-area rectangle the window manager publishes spans every monitor and
// does not say which one a panel is on), so the panels' own reservations
// (their struts) are read and cut from each monitor that they touch.
//
// Read in one round of requests to the X server with a time-out, kept, and
// read again only after the window manager announces a change of its windows
// or of its work area (which it recomputes whenever a panel's strut changes).

#include <QRect>
#include <QSize>

#include <cstdint>
#include <optional>
#include <vector>

class QScreen;

// The screen less the strips the panels reserve on it, in the screen's
// coordinates; nothing where there is no X server to ask (offscreen,
// Wayland) or it did not answer in time.
std::optional<QRect> ScreenLessPanelStrips(const QScreen& screen);

// A panel's reservation, as the window manager reads it: the thickness along
// each edge of the whole X screen and, for each edge, the stretch of that
// edge it covers (first and last pixel).
struct PanelStrut {
    int left = 0, right = 0, top = 0, bottom = 0;
    int leftStart = 0, leftEnd = -1, rightStart = 0, rightEnd = -1;
    int topStart = 0, topEnd = -1, bottomStart = 0, bottomEnd = -1;
};

// A strut from the values of _NET_WM_STRUT_PARTIAL (twelve) or, where that is
// missing, _NET_WM_STRUT (four, each edge covered whole); nothing for others.
std::optional<PanelStrut> PanelStrutFromValues(const uint32_t* values, int count, QSize root);

// The monitor (X pixels) less the panels' strips that touch it: each strip
// takes its edge of the monitor back to the strip's inner edge. A strip that
// would leave the monitor nothing is not counted.
QRect MonitorLessStruts(const QRect& monitor, const std::vector<PanelStrut>& struts, QSize root);
