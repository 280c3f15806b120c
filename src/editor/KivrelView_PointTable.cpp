// The point table beside the view: the document asks the view to commit it,
// and every change of the outline shows in it.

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
