// The point table beside the view: the document and the view's clicks have
// it commit its cell edit, and every change of the outline or of the
// selection shows in it.

#include "editor/GlyphFrameLink.h"
#include "editor/KivrelView.h"

void CKivrelView::CommitPointTable()
{
    if (CGlyphFrameLink* link = GetFrameLink())
        link->CommitPointTableEdit();
}

void CKivrelView::RefreshPointTable()
{
    if (CGlyphFrameLink* link = GetFrameLink())
        link->RefreshPointTable(false);
}

void CKivrelView::SyncPointTable()
{
    if (CGlyphFrameLink* link = GetFrameLink())
        link->RefreshPointTable(true);
}
