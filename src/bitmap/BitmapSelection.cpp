/*
 * Computes selection rectangles and moves pixels between an image and a floating copy. The usual
 * path is a dragged rectangle or outline, a lift that copies the pixels out and whitens their
 * place, shifts of the rectangle, and a drop that writes the copy back. Each image's
 * IsIndexZeroDark is read once and passed to the pixel calls, since source, target and mask may
 * differ in it.
 */
#include "bitmap/BitmapSelection.h"

#include "bitmap/MonoRaster.h"

#include <algorithm>

QRect DraggedSelectionRect(QPoint press, QPoint release, int width, int height)
{
    // In an image 10 wide, a drag from column 2 to 15 gives 2 to 9, while one from 9 to 12 gives 9
    // to 9 and so selects nothing.
    const int left = std::max(std::min(press.x(), release.x()), 0);
    const int right = std::min(std::max(press.x(), release.x()), width - 1);
    const int bottom = std::max(std::min(press.y(), release.y()), 0);
    const int top = std::min(std::max(press.y(), release.y()), height - 1);
    // Both the drag and the image are cut as boxes whose larger column and
    // row lie outside them; what is left then counts both its edges. So a
    // drag along one row or column, or one starting in the last column or
    // row, leaves nothing.
    if (left >= right || bottom >= top)
        return {};
    return QRect(QPoint(left, bottom), QPoint(right, top));
}

QRect MovedSelectionRect(const QRect& start, QPoint delta, int zoom)
{
    if (zoom <= 0)
        return start;
    // With the starting rectangle and the whole delta passed in, truncation does not add up over a
    // drag. A delta of -30 at zoom 400 moves by -7 pixels.
    return start.translated(delta.x() * 100 / zoom, delta.y() * 100 / zoom);
}

namespace {

// A copy of the image's header and colours, all white, of that size.
bool WhiteImageLike(const CDib& image, CDib& result, int width, int height)
{
    if (!result.CopyFrom(image) || !result.ResizeCanvas(width, height))
        return false;
    result.ClearAll();
    return true;
}

} // namespace

bool LiftRectSelection(CDib& image, CDib& floating, const QRect& rect)
{
    const QRect bounds(0, 0, image.Width(), image.Height());
    if (image.IsEmpty() || rect.isEmpty() || !bounds.contains(rect))
        return false;
    if (floating.IsEmpty() && !floating.CopyFrom(image))
        return false;
    // The pixels must be copied out before the loop below whitens them.
    if (!floating.ExtractRect(image, rect.left(), rect.top(), rect.width(), rect.height()))
        return false;
    const bool zeroDark = image.IsIndexZeroDark();
    for (int row = rect.top(); row <= rect.bottom(); ++row)
        for (int x = rect.left(); x <= rect.right(); ++x)
            image.SetWhite(x, row, zeroDark);
    return true;
}

bool LiftFreeFormSelection(CDib& image, CDib& floating, CDib& mask, QRect& rect,
                           const std::vector<QPoint>& outline)
{
    if (image.IsEmpty() || outline.size() < 3)
        return false;
    // The box of (2,2), (6,2) and (6,5) spans columns 2 to 6 and rows 2 to 5; the cut keeps
    // columns 2 to 5 and rows 2 to 4. An outline along a single row or column therefore leaves an
    // empty cut.
    QRect box;
    for (const QPoint& p : outline)
        box |= QRect(p, QSize(1, 1));
    // A polygon covers the pixels up to, not including, its largest column and row.
    const QRect cut = QRect(box.topLeft(), box.size() - QSize(1, 1)) & QRect(0, 0, image.Width(), image.Height());
    if (cut.isEmpty())
        return false;
    CDib inside;
    if (!WhiteImageLike(image, inside, cut.width(), cut.height()))
        return false;
    std::vector<QPoint> local;
    local.reserve(outline.size());
    // The outline is shifted so that the cut's corner becomes (0,0) of the mask; points beyond the
    // image may turn negative.
    for (const QPoint& p : outline)
        local.push_back(p - cut.topLeft());
    MonoRaster(inside).FillPolygonInside(local, false);
    CDib lifted;
    if (!WhiteImageLike(image, lifted, cut.width(), cut.height()))
        return false;
    const bool zeroDark = image.IsIndexZeroDark();
    for (int row = 0; row < cut.height(); ++row)
        for (int x = 0; x < cut.width(); ++x) {
            if (!inside.IsBlack(x, row, zeroDark))
                continue;
            if (image.IsBlack(cut.left() + x, cut.top() + row, zeroDark))
                lifted.SetBlack(x, row, zeroDark);
            image.SetWhite(cut.left() + x, cut.top() + row, zeroDark);
        }
    // The outputs are set only here, after both work images were made, so an earlier failure
    // leaves them and the image as they were.
    floating = std::move(lifted);
    mask = std::move(inside);
    rect = cut;
    return true;
}

void DropSelection(const CDib& floating, CDib& target, const QRect& rect, bool transparent, const CDib* mask)
{
    if (floating.IsEmpty() || target.IsEmpty())
        return;
    const bool sourceZeroDark = floating.IsIndexZeroDark();
    const bool zeroDark = target.IsIndexZeroDark();
    // A mask of another size than the floating image is ignored, and then every white pixel counts
    // as selected. Black pixels are written whatever the mask says.
    const bool masked = mask && !mask->IsEmpty() && mask->Width() == floating.Width()
                        && mask->Height() == floating.Height();
    const bool maskZeroDark = masked && mask->IsIndexZeroDark();
    for (int row = 0; row < floating.Height(); ++row)
        for (int x = 0; x < floating.Width(); ++x) {
            const int tx = rect.left() + x, trow = rect.top() + row;
            if (tx < 0 || trow < 0 || tx >= target.Width() || trow >= target.Height())
                continue;
            if (floating.IsBlack(x, row, sourceZeroDark))
                target.SetBlack(tx, trow, zeroDark);
            else if (!transparent && (!masked || mask->IsBlack(x, row, maskZeroDark)))
                target.SetWhite(tx, trow, zeroDark);
        }
}
