#pragma once
// The area enclosed by one contour of a point array, control points taken as
// polygon corners. Works on any point type with x and y, so that the tracer's
// points and outline points share it.

#include <cmath>
#include <vector>

// The area of the closed polygon of points first..last (inclusive), never
// negative; 0 when the indexes do not name a run inside the array.
template <class Point>
double ContourAreaBmp(const std::vector<Point>& points, int first, int last)
{
    if (first < 0 || last < first || last >= static_cast<int>(points.size()))
        return 0.0;
    double sum = 0.0;
    for (int i = first; i <= last; ++i) {
        const int prev = i == first ? last : i - 1;
        const int next = i == last ? first : i + 1;
        sum += (static_cast<double>(points[prev].x) - points[next].x) * points[i].y;
    }
    return std::fabs(sum * 0.5);
}
