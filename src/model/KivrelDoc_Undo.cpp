// Per-glyph undo and redo of the font document.

#include "model/KivrelDoc.h"
#include "platform/MessageService.h"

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
    if (!CanUndoGlyph(glyph) || !UndoSnapshotFits(glyph, m_CharDataUndoRedo[glyph].m_Position - 1, false))
        return false;
    RestoreUndoSnapshot(glyph, m_CharDataUndoRedo[glyph].m_Position - 1);
    return true;
}

bool CKivrelDoc::RedoGlyph(int glyph)
{
    if (!CanRedoGlyph(glyph) || !UndoSnapshotFits(glyph, m_CharDataUndoRedo[glyph].m_Position + 1, true))
        return false;
    RestoreUndoSnapshot(glyph, m_CharDataUndoRedo[glyph].m_Position + 1);
    return true;
}

bool CKivrelDoc::UndoSnapshotFits(int glyph, int position, bool redo) const
{
    // A step that brings back proportional metrics the glyph has no entry
    // for adds to what GPOS stores, as ticking them on does: it is asked the
    // same, and refused whole when a save could not write the table.
    const CCharData& snapshot = m_CharDataUndoRedo[glyph].m_Snapshots[size_t(position)];
    const auto id = static_cast<uint16_t>(glyph);
    std::optional<GPOS_SingleAdjustment> palt;
    std::optional<GPOS_SingleAdjustment> vpal;
    if (snapshot.m_bHasPalt)
        palt = GPOS_SingleAdjustment {id, snapshot.m_PaltPlacement, snapshot.m_PaltAdvance};
    if (snapshot.m_bHasVpal)
        vpal = GPOS_SingleAdjustment {id, snapshot.m_VpalPlacement, snapshot.m_VpalAdvance};
    if (ProportionalEntriesFit(id, palt, vpal))
        return true;
    const QString step = redo ? QStringLiteral("やり直し") : QStringLiteral("元に戻す操作");
    KvMessageBox(GposRefusal(QStringLiteral("%1のプロポーショナルメトリクスを設定し直す%2はしませんでした。")
                                         .arg(GlyphLabel(id), step)),
                 MB_OK | MB_ICONWARNING);
    return false;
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
