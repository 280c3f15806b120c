#pragma once
// BitmapSelection: the geometry of the paint view's floating selection,
// apart from the widgets. A selection lifts pixels of the image into a
// floating image (leaving white behind), may be moved, and is dropped back.
// Rectangles are in image columns and rows (rows counted upward, memory
// order) with all four edges inclusive. A free-form selection also carries
// a mask: black where a pixel lies inside its outline by the alternate rule.

#include "bitmap/Dib.h"

#include <QPoint>
#include <QRect>

#include <vector>

// The pixels a rectangle drag from `press` to `release` (both pixels)
// selects in a width x height image. Empty when nothing is selected: a drag
// wholly outside the image, along one row or column, or starting in the
// image's last column or row.
QRect DraggedSelectionRect(QPoint press, QPoint release, int width, int height);

// The selection rectangle moved by a drag of `delta` logical units at `zoom`
// percent (truncating toward zero).
QRect MovedSelectionRect(const QRect& start, QPoint delta, int zoom);

// Lifts the rectangle: `floating` becomes its pixels and the image turns
// white there. False (nothing changed) for an empty rectangle or image.
bool LiftRectSelection(CDib& image, CDib& floating, const QRect& rect);

// Lifts the inside of the outline: `floating` becomes the outline's box cut
// to the image, with the image's black pixels inside; `mask` marks the
// inside; the image turns white inside. `rect` receives the box. False
// (nothing changed) for fewer than 3 points or a box outside the image.
bool LiftFreeFormSelection(CDib& image, CDib& floating, CDib& mask, QRect& rect,
                           const std::vector<QPoint>& outline);

// Drops the floating pixels into `target` at the rectangle's lower-left
// corner: black pixels make it black; white pixels make it white unless the
// drop is transparent, and with a mask only where the mask is black.
// Pixels outside the target are skipped.
void DropSelection(const CDib& floating, CDib& target, const QRect& rect, bool transparent, const CDib* mask);
