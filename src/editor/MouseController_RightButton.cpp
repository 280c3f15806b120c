// The right button of the path tools. Closing their open contour belongs
// with the path tools; until they take it, a right click is never taken.

#include "editor/MouseController.h"

bool CMouseController::OnRButtonDown(const MouseInput&)
{
    return false;
}
