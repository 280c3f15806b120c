#pragma once
// Which pop-up menu a right click in the editing view opens: the choice
// depends on the tool and on what lies under the mouse, which the view looks
// up. The menus' items are the command table's (platform/PopupMenus.h).

#include <cstdint>

namespace ViewPopupMenu {
inline constexpr int None = 0;
inline constexpr int Selection = 215;
inline constexpr int Default = 191;
inline constexpr int Point = 186;
inline constexpr int Segment = 594;
inline constexpr int GuideLine = 192;
inline constexpr int RotateSkew = 570;
} // namespace ViewPopupMenu

// What lies under the click, found by the view (-1 for none).
struct ContextMenuInput {
    uint8_t tool = 0;
    bool selection = false;
    bool cutPiece = false;
    int point = -1;
    int segment = -1;
    bool guide = false;
};

int ChooseContextMenu(const ContextMenuInput& in);

// Commands of the guide-line menu, handled by the view.
namespace GuideCommand {
inline constexpr unsigned Delete = 32853;
inline constexpr unsigned Properties = 32854;
inline constexpr unsigned Lock = 32935;
} // namespace GuideCommand
