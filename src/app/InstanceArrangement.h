#pragma once
// Arranging the main windows of all running copies on the monitor of this
// copy: cascade, side by side, one above another, tiles. Pure geometry over
// what the copies report about their windows, so it runs without a screen.

#include <QRect>

#include <cstdint>
#include <vector>

// One copy's main window as it answered the window query.
struct ArrangedWindow {
    uint32_t handle = 0;  // the copy's main-window handle
    QRect normal;         // its normal (restored) rectangle, frame included
    bool minimised = false;
    bool maximised = false;
};

struct ArrangementInput {
    std::vector<ArrangedWindow> windows; // this copy's window among them
    uint32_t self = 0;
    std::vector<QRect> screens;          // available geometry of each screen
    int dpiX = 96;
    int dpiY = 96;
    int captionHeight = 0;               // title-bar height from the style
};

struct WindowMove {
    uint32_t handle = 0;
    QRect frame;
    bool operator==(const WindowMove&) const = default;
};

enum class ArrangeKind { Cascade, SideBySide, Stacked, Tiles };

class CInstanceArrangement {
public:
    // Where each window goes, in the order the windows are to be moved. Left
    // out: minimised windows, windows whose centre lies on another screen than
    // this window's (only with more than one screen) and, for the cascade,
    // this window itself, which is placed last so that it ends on top.
    static std::vector<WindowMove> Arrange(ArrangeKind kind, const ArrangementInput& input);

    // Columns and rows of the tile layout for n windows on that work area.
    static QSize TileGrid(int n, const QRect& work);
    // The screen whose area holds the point, else the nearest one; -1 for none.
    static int ScreenOf(const std::vector<QRect>& screens, QPoint point);
};
