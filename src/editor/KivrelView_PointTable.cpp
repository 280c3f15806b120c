// The document asks the view to commit the point table beside it.

#include "editor/GlyphFrameLink.h"
#include "editor/KivrelView.h"

void CKivrelView::CommitPointTable()
{
    if (CGlyphFrameLink* link = GetFrameLink())
        link->CommitPointTableEdit();
}
