#pragma once
// The one remembered placement of the glyph child frames (show state and
// outer size), shared by every glyph frame of the process: read at start-up,
// updated by each frame as it is resized, written at exit. Stored under
// "ChildFrame", "WindowPos" as "show state,width,height".

#include <QString>

#include <cstdint>

struct ChildFramePlacement {
    // 1 normal, 3 maximised.
    int showState = 1;
    // The last normal-state outer size; 0 = not set.
    uint32_t width = 0;
    uint32_t height = 0;
};

// A text that does not parse gives the defaults; a set size is never below
// 200 x 100, and any show state but 3 is 1.
ChildFramePlacement ParseChildFramePlacement(const QString& text);
QString FormatChildFramePlacement(const ChildFramePlacement& placement);

ChildFramePlacement& SharedChildFramePlacement();
void LoadChildFramePlacement();
void SaveChildFramePlacement();
