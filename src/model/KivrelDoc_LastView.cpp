/*
 * Returns the view at the end of the document's list, or null when the list is empty.
 */
#include "model/KivrelDoc.h"

CView* CKivrelDoc::GetLastView() const
{
    const QList<CView*>& views = GetViews();
    return views.isEmpty() ? nullptr : views.back();
}
