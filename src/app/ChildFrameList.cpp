/*
 * Collects the child frames by walking from templates to documents to views, replacing the
 * previous result on each call.
 */
#include "app/ChildFrameList.h"

#include "platform/DocTemplate.h"
#include "platform/Document.h"
#include "platform/View.h"
#include "platform/WinApp.h"

#include <algorithm>

int CChildFrameList::Rebuild(const CWinApp& app)
{
    m_frames.clear();
    for (const auto& docTemplate : app.GetDocTemplates())
        for (const CDocument* document : docTemplate->GetDocuments())
            for (const CView* view : document->GetViews()) {
                CMDIChildWnd* frame = view ? view->GetParentFrame() : nullptr;
                // Several views can share one frame; the search keeps only its first occurrence,
                // which also fixes the order.
                if (frame && std::find(m_frames.begin(), m_frames.end(), frame) == m_frames.end())
                    m_frames.push_back(frame);
            }
    return int(m_frames.size());
}
