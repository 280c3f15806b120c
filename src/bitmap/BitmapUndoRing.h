#pragma once
// The image snapshots behind undo and redo in the bitmap window: the loaded
// image and up to ten changes after it. A change after an undo drops the
// snapshots beyond the position; an eleventh change drops the oldest.

#include "bitmap/Dib.h"

#include <deque>

class BitmapUndoRing {
public:
    static constexpr int kCapacity = 11;

    void Reset(const CDib& image);
    void Push(const CDib& image);
    // Revises the last snapshot, as for a change that continues the last one.
    void ReplaceLast(const CDib& image);

    bool CanUndo() const { return m_position > 0; }
    bool CanRedo() const { return m_position + 1 < int(m_snapshots.size()); }
    // Moves one step and copies that snapshot into the image; false when
    // there is no step to go.
    bool Undo(CDib& image);
    bool Redo(CDib& image);

    int Count() const { return int(m_snapshots.size()); }
    int Position() const { return m_position; }

private:
    std::deque<CDib> m_snapshots;
    int m_position = 0;
};
