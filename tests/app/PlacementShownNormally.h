#pragma once
// The stored placement of a window shown normally at a rectangle, as the
// placement tests write it before a window opens.

#include "app/WindowPlacement.h"

#include <QRect>

inline WindowPlacement PlacementShownNormallyAt(const QRect& rect)
{
    WindowPlacement placement;
    placement.left = rect.left();
    placement.top = rect.top();
    placement.right = rect.left() + rect.width();
    placement.bottom = rect.top() + rect.height();
    return placement;
}
