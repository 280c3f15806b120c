#pragma once
// The one remembered size of the bitmap child frames, shared by every bitmap
// frame of the process: read at start-up, updated as a frame is resized in
// normal state, written at exit. Stored under "ChildFrameBmp", "WindowPos"
// as "width,height". Bitmap frames have no remembered show state.

#include <QSize>
#include <QString>

#include <cstdint>

struct BitmapFramePlacement {
    // The last normal-state outer size; 0 = not set.
    uint32_t width = 0;
    uint32_t height = 0;
};

// A text that does not parse gives 0 x 0; a set size is never below 200 x 100.
BitmapFramePlacement ParseBitmapFramePlacement(const QString& text);
QString FormatBitmapFramePlacement(const BitmapFramePlacement& placement);

BitmapFramePlacement& SharedBitmapFramePlacement();
void LoadBitmapFramePlacement();
void SaveBitmapFramePlacement();

// The size a new frame opens at: each set dimension of the placement in
// place of the default, never beyond the main window's client area.
QSize BitmapFrameOpeningSize(const BitmapFramePlacement& placement, const QSize& defaultSize, const QSize& clientArea);
