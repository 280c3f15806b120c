#pragma once
// One glyph's undo history: complete copies of its record, each the state
// after an edit, oldest first, and the position of the present state. Entries
// after the position are redo states. The history has no length limit.

#include "model/CharData.h"

#include <vector>

class CCharDataUndoRedo {
public:
    bool IsEmpty() const { return m_Snapshots.empty(); }
    bool CanUndo() const { return m_Position > 0 && m_Position < static_cast<int>(m_Snapshots.size()); }
    bool CanRedo() const { return m_Position >= 0 && m_Position + 1 < static_cast<int>(m_Snapshots.size()); }

    int m_Position = 0;
    std::vector<CCharData> m_Snapshots;
};
