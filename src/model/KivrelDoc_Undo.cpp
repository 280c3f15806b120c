// Per-glyph undo and redo of the font document.

#include "model/KivrelDoc.h"

#include <algorithm>

void CKivrelDoc::ResetUndoHistory(int glyph)
{
    if (!IsValidGlyph(glyph))
        return;
    CCharDataUndoRedo& history = m_CharDataUndoRedo[glyph];
    history.m_Snapshots.assign(1, m_CharData[glyph]);
    history.m_Position = 0;
}

bool CKivrelDoc::HasUndoHistory(int glyph) const
{
    return IsValidGlyph(glyph) && !m_CharDataUndoRedo[glyph].IsEmpty();
}

int CKivrelDoc::SaveUndo(int glyph)
{
    if (!IsValidGlyph(glyph))
        return -1;
    CCharDataUndoRedo& history = m_CharDataUndoRedo[glyph];
    // A history that was never started begins with the present state rather
    // than with an empty record that undo would restore over the glyph.
    if (history.IsEmpty()) {
        ResetUndoHistory(glyph);
        return 0;
    }
    const size_t kept = static_cast<size_t>(std::max(history.m_Position, 0)) + 1;
    if (history.m_Snapshots.size() > kept)
        history.m_Snapshots.resize(kept);
    history.m_Snapshots.push_back(m_CharData[glyph]);
    history.m_Position = static_cast<int>(history.m_Snapshots.size()) - 1;
    return history.m_Position;
}

bool CKivrelDoc::CanUndoGlyph(int glyph) const
{
    return IsValidGlyph(glyph) && m_CharDataUndoRedo[glyph].CanUndo();
}

bool CKivrelDoc::CanRedoGlyph(int glyph) const
{
    return IsValidGlyph(glyph) && m_CharDataUndoRedo[glyph].CanRedo();
}

bool CKivrelDoc::UndoGlyph(int glyph)
{
    if (!CanUndoGlyph(glyph))
        return false;
    RestoreUndoSnapshot(glyph, m_CharDataUndoRedo[glyph].m_Position - 1);
    return true;
}

bool CKivrelDoc::RedoGlyph(int glyph)
{
    if (!CanRedoGlyph(glyph))
        return false;
    RestoreUndoSnapshot(glyph, m_CharDataUndoRedo[glyph].m_Position + 1);
    return true;
}

void CKivrelDoc::RestoreUndoSnapshot(int glyph, int position)
{
    CCharDataUndoRedo& history = m_CharDataUndoRedo[glyph];
    history.m_Position = position;
    CCharData& record = m_CharData[glyph];
    record = history.m_Snapshots[position];

    // The advance lives in hmtx as well; vertical metrics are not restored.
    SetAdvanceWidth(static_cast<uint16_t>(glyph), record.m_AdvanceWidth);
    // So do the proportional metrics: the record's copies go back to the stores.
    const auto id = static_cast<uint16_t>(glyph);
    if (record.m_bHasPalt)
        SetPalt({id, record.m_PaltPlacement, record.m_PaltAdvance});
    else
        RemovePalt(id);
    if (record.m_bHasVpal)
        SetVpal({id, record.m_VpalPlacement, record.m_VpalAdvance});
    else
        RemoveVpal(id);

    // Going back to the state at load still counts as a change: the file on
    // disk may hold a later state saved in between.
    record.m_bModified = 1;
    SetModifiedFlag(true);
    record.m_Edit.Set(&CharEditState::m_CutPiece, {});
    record.m_Edit.Set(&CharEditState::m_CutRemainder, {});
}
