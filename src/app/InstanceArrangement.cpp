/*
 * Computes the frame each window is to take for the four layouts, without moving anything itself.
 * Arrange picks the layout; each one first has Select filter the windows and find the work area,
 * then orders or matches the windows and returns the moves in the order they are to be carried
 * out. Nothing is kept between calls, and an empty result means there is nothing to move.
 */
#include "app/InstanceArrangement.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Converts a length given for 96 dpi to the given dpi, rounded to the nearest pixel: 10 becomes 15
// at 144 dpi.
int Scale(int value, int dpi)
{
    return static_cast<int>(std::lround(static_cast<double>(value) * dpi / 96.0));
}

double Distance(QPoint a, QPoint b)
{
    const double dx = a.x() - b.x();
    const double dy = a.y() - b.y();
    return std::sqrt(dx * dx + dy * dy);
}

// The windows that take part, and the work area they are arranged on.
struct Selection {
    std::vector<ArrangedWindow> windows;
    QRect work;
    const ArrangedWindow* self = nullptr;
};

// When this window is not in the list or there are no screens, `self` stays null and `windows`
// empty, which the layouts take as nothing to do.
Selection Select(const ArrangementInput& input, bool leaveOutSelf)
{
    Selection selection;
    const auto self = std::find_if(input.windows.begin(), input.windows.end(),
                                   [&](const ArrangedWindow& w) { return w.handle == input.self; });
    if (self == input.windows.end() || input.screens.empty())
        return selection;
    // Points into the caller's list, so the input must outlive the selection.
    selection.self = &*self;
    const int home = CInstanceArrangement::ScreenOf(input.screens, self->normal.center());
    selection.work = input.screens[static_cast<size_t>(home)];
    for (const ArrangedWindow& window : input.windows) {
        if (window.minimised || (leaveOutSelf && window.handle == input.self))
            continue;
        if (input.screens.size() > 1 && CInstanceArrangement::ScreenOf(input.screens, window.normal.center()) != home)
            continue;
        selection.windows.push_back(window);
    }
    return selection;
}

// The sort is stable: windows with equal keys keep the order they were reported in.
template <typename Key>
void SortBy(std::vector<ArrangedWindow>& windows, Key key)
{
    std::stable_sort(windows.begin(), windows.end(),
                     [&](const ArrangedWindow& a, const ArrangedWindow& b) { return key(a) < key(b); });
}

// Windows nearest the desktop's origin come first, and each takes this window's size. With a
// 30-pixel caption at 96 dpi the step is 40; on a work area 1040 high the 25th window starts at
// 960, and the 26th returns to the top, one step further right.
std::vector<WindowMove> Cascade(const ArrangementInput& input)
{
    Selection s = Select(input, true);
    if (!s.self)
        return {};
    SortBy(s.windows, [](const ArrangedWindow& w) {
        return static_cast<int>(Distance(w.normal.center(), QPoint(0, 0)));
    });
    s.windows.push_back(*s.self);
    const int step = Scale(10, input.dpiY) + input.captionHeight;
    const QSize size = s.self->normal.size();
    const QRect& work = s.work;
    int x = work.left();
    int y = work.top();
    int column = 0;
    std::vector<WindowMove> moves;
    for (const ArrangedWindow& window : s.windows) {
        moves.push_back({window.handle, QRect(QPoint(x, y), size)});
        x += step;
        y += step;
        // right() and bottom() name the last pixel inside the area, hence the + 1. Running out of
        // width resets x alone, while running out of height also starts a new column.
        if (x + Scale(40, input.dpiX) >= work.right() + 1)
            x = work.left();
        if (y + Scale(40, input.dpiY) >= work.bottom() + 1) {
            ++column;
            y = work.top();
            x = work.left() + column * step;
        }
    }
    return moves;
}

std::vector<WindowMove> Strips(const ArrangementInput& input, bool sideBySide)
{
    Selection s = Select(input, false);
    if (s.windows.empty())
        return {};
    // Sorting by centre along the split direction keeps the windows in the order they already have
    // on screen.
    SortBy(s.windows, [&](const ArrangedWindow& w) { return sideBySide ? w.normal.center().x() : w.normal.center().y(); });
    const int n = static_cast<int>(s.windows.size());
    const QRect& work = s.work;
    std::vector<WindowMove> moves;
    for (int i = 0; i < n; ++i) {
        // The integer division leaves the remainder free at the far edge: 7 windows on a width of
        // 1920 get 274 each, 1918 together.
        const QRect frame = sideBySide ? QRect(work.left() + i * (work.width() / n), work.top(), work.width() / n, work.height())
                                       : QRect(work.left(), work.top() + i * (work.height() / n), work.width(), work.height() / n);
        moves.push_back({s.windows[static_cast<size_t>(i)].handle, frame});
    }
    return moves;
}

std::vector<WindowMove> Tiles(const ArrangementInput& input)
{
    Selection s = Select(input, false);
    if (s.windows.empty())
        return {};
    const QSize grid = CInstanceArrangement::TileGrid(static_cast<int>(s.windows.size()), s.work);
    const int cellW = s.work.width() / grid.width();
    const int cellH = s.work.height() / grid.height();
    std::vector<WindowMove> moves;
    for (int row = 0; row < grid.height() && !s.windows.empty(); ++row) {
        for (int col = 0; col < grid.width() && !s.windows.empty(); ++col) {
            const QRect cell(s.work.left() + col * cellW, s.work.top() + row * cellH, cellW, cellH);
            // Cells are filled row by row, each taking the nearest window still left, so earlier
            // cells choose first. Cells beyond the last window stay empty.
            const auto nearest = std::min_element(s.windows.begin(), s.windows.end(), [&](const auto& a, const auto& b) {
                return Distance(a.normal.center(), cell.center()) < Distance(b.normal.center(), cell.center());
            });
            moves.push_back({nearest->handle, cell});
            s.windows.erase(nearest);
        }
    }
    return moves;
}

} // namespace

QSize CInstanceArrangement::TileGrid(int n, const QRect& work)
{
    if (n <= 0)
        return {1, 1};
    int r = static_cast<int>(std::sqrt(static_cast<double>(n)));
    // Makes up for a square root that came out just under a whole number, so r is the largest
    // integer whose square fits in n.
    while ((r + 1) * (r + 1) <= n)
        ++r;
    if (r * r == n)
        return {r, r};
    // Between two squares, one extra column or row is tried before both. 5 windows fit in 3 by 2,
    // the longer side of the work area getting the 3; 7 exceed 6 and need 3 by 3.
    if ((r + 1) * r < n)
        return {r + 1, r + 1};
    return work.width() < work.height() ? QSize(r, r + 1) : QSize(r + 1, r);
}

int CInstanceArrangement::ScreenOf(const std::vector<QRect>& screens, QPoint point)
{
    int best = -1;
    double bestDistance = std::numeric_limits<double>::max();
    for (size_t i = 0; i < screens.size(); ++i) {
        if (screens[i].contains(point))
            return static_cast<int>(i);
        // The closest point of the screen to `point`. On equal distances the earlier screen wins,
        // because the comparison below is strict.
        const QPoint clamped(std::clamp(point.x(), screens[i].left(), screens[i].right()),
                             std::clamp(point.y(), screens[i].top(), screens[i].bottom()));
        const double d = Distance(point, clamped);
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

std::vector<WindowMove> CInstanceArrangement::Arrange(ArrangeKind kind, const ArrangementInput& input)
{
    switch (kind) {
    case ArrangeKind::Cascade: return Cascade(input);
    case ArrangeKind::SideBySide: return Strips(input, true);
    case ArrangeKind::Stacked: return Strips(input, false);
    case ArrangeKind::Tiles: return Tiles(input);
    }
    return {};
}
