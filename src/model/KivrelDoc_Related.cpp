/*
 * Opens, closes and tracks one window that belongs to the document. Two members share the work:
 * m_pRelatedWnd answers whether the window counts as open, while m_relatedWindowOwner keeps the
 * object itself. A close event clears only the first, so the object outlives its closing until the
 * next toggle replaces it.
 */
#include "model/KivrelDoc.h"

#include "model/DocumentWindows.h"
#include "platform/WinApp.h"

#include <QEvent>
#include <QWidget>

namespace {

// Clears the document's pointer when the user closes the window, so that a
// closed window is neither refreshed nor counted as open; the object stays.
class RelatedWindowCloseWatcher : public QObject {
public:
    RelatedWindowCloseWatcher(CKivrelDoc& doc, QWidget& window) : QObject(&window), m_doc(doc) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close && watched == m_doc.m_pRelatedWnd.data())
            m_doc.m_pRelatedWnd = nullptr;
        // False lets the close event go on to the window; true would swallow it and leave the
        // window on screen.
        return false;
    }

private:
    CKivrelDoc& m_doc;
};

} // namespace

void CKivrelDoc::RelatedWindowDeleter::operator()(QWidget* window) const
{
    delete window;
}

bool CKivrelDoc::IsRelatedWindowOpen() const
{
    return !m_pRelatedWnd.isNull();
}

bool CKivrelDoc::IsRelatedWindowShown() const
{
    return IsRelatedWindowOpen() && !IsTakenOffScreen(*m_pRelatedWnd);
}

void CKivrelDoc::ToggleRelatedWindow()
{
    if (IsRelatedWindowOpen()) {
        if (!ShowAgainIfTakenOffScreen(*m_pRelatedWnd))
            m_pRelatedWnd->close();
        return;
    }
    // The window closed earlier goes here, and the watcher with it as its child.
    m_relatedWindowOwner.reset();
    QWidget* window = KvDocumentWindows().OpenRelatedWindow(GlyphToUnicode(GetActiveViewGlyph()));
    if (!window)
        return;
    m_relatedWindowOwner.reset(window);
    window->installEventFilter(new RelatedWindowCloseWatcher(*this, *window));
    FollowWindowInCommandStates(*window);
    m_pRelatedWnd = window;
}
