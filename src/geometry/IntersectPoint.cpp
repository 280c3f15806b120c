#include "geometry/IntersectPoint.h"

namespace {
// Touched only from the user-interface thread.
int32_t crossingCounter = 0;
} // namespace

int32_t NextCrossingNumber()
{
    return ++crossingCounter;
}
