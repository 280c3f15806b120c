#pragma once
// Arranging the main windows of all running copies. This copy asks every
// other copy about its main window at once, under a deadline, computes the
// layout on the work area of its own screen and sends each copy the frame it
// is to take, one after another, each confirming before the next; each copy
// moves its own window (the window system lets a program place only its own
// windows). A copy that does not answer in time is left where it is. Under
// Wayland no program may place its windows, so the commands are off there.

#include "app/CopyChannel.h"
#include "app/InstanceArrangement.h"

#include <cstdint>
#include <vector>

class QWidget;

class CInstanceArranger {
public:
    static constexpr int kQueryDeadlineMs = 1000;

    // Whether the window system lets a program place its own windows.
    static bool IsSupported();

    // What this copy answers to the window query.
    static CopyWindowInfo DescribeWindow(const QWidget& window);
    // What this copy does on a move request: restore when maximised, raise,
    // then give the frame (decorations included) that rectangle.
    static void MoveWindow(QWidget& window, const QRect& frame);

    // Arranges `self` (main-window handle `selfHandle`) and the copies with
    // the given main-window handles.
    static void Arrange(ArrangeKind kind, QWidget& self, uint32_t selfHandle, const std::vector<uint32_t>& others,
                        int deadlineMs = kQueryDeadlineMs);
};
