/*
 * Keeps whole copies of the image in a list and steps a position along it; undo and redo copy the
 * image at the new position back to the caller.
 */
#include "bitmap/BitmapUndoRing.h"

void BitmapUndoRing::Reset(const CDib& image)
{
    m_snapshots.clear();
    m_snapshots.push_back(image);
    m_position = 0;
}

void BitmapUndoRing::Push(const CDib& image)
{
    // Snapshots after the position were undone and are given up: with three held and the position
    // at 0, two are erased.
    if (!m_snapshots.empty())
        m_snapshots.erase(m_snapshots.begin() + m_position + 1, m_snapshots.end());
    m_snapshots.push_back(image);
    while (int(m_snapshots.size()) > kCapacity)
        m_snapshots.pop_front();
    m_position = int(m_snapshots.size()) - 1;
}

void BitmapUndoRing::ReplaceLast(const CDib& image)
{
    if (!m_snapshots.empty())
        m_snapshots.back() = image;
}

bool BitmapUndoRing::Undo(CDib& image)
{
    if (!CanUndo())
        return false;
    --m_position;
    return image.CopyFrom(m_snapshots[size_t(m_position)]);
}

bool BitmapUndoRing::Redo(CDib& image)
{
    if (!CanRedo())
        return false;
    ++m_position;
    return image.CopyFrom(m_snapshots[size_t(m_position)]);
}
