/*
 * Connects the bitmap document's tracing to the running program: it answers questions about the
 * current font and hands results to the main frame or the editing view. The main window and the
 * current document are looked up afresh on each call, and either may be absent, so the methods
 * fall back to default values or do nothing. SetMainFrameTracing keeps a shared flag and a close
 * filter in step, so that the main window stays open during a trace.
 */
#include "app/AppBitmapTraceHost.h"

#include "app/MainFrame.h"
#include "bitmap/MonochromeImageLoad.h"
#include "editor/KivrelView.h"
#include "model/KivrelDoc.h"
#include "platform/DocumentShell.h"
#include "platform/MDIChildWnd.h"
#include "platform/WinApp.h"

#include <QEvent>
#include <QMdiArea>

namespace {

constexpr unsigned kTracedOutlinePostedMessage = WM_USER + 103;

CMainFrame* MainFrame()
{
    // Null when there is no main window or it is of another type; callers have to check.
    return dynamic_cast<CMainFrame*>(AfxGetMainWnd());
}

CKivrelDoc* FontDocument()
{
    return qobject_cast<CKivrelDoc*>(KvDocumentShell().state.pCurrentDoc.data());
}

// Returns the frame of the first view that has one, or null when no view does.
CMDIChildWnd* FrameOf(CDocument& document)
{
    for (CView* view : document.GetViews())
        if (CMDIChildWnd* frame = view->GetParentFrame())
            return frame;
    return nullptr;
}

// While a trace runs the main window does not close: the trace pumps events
// and would find its document gone.
class TraceCloseGuard : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Ignoring the event refuses the close, and returning true keeps it from reaching the
        // window at all.
        if (event->type() == QEvent::Close && KvDocumentShell().state.bTracing) {
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

TraceCloseGuard g_closeGuard;

} // namespace

bool AppBitmapTraceHost::HasFontDocument() const
{
    return FontDocument() != nullptr;
}

int AppBitmapTraceHost::UnitsPerEm() const
{
    const CKivrelDoc* doc = FontDocument();
    // With no font open, this 1000, the 1000 of OriginPlusDescent and the 0 of Descent together
    // describe one consistent em.
    return doc ? doc->m_head.unitsPerEm : 1000;
}

int AppBitmapTraceHost::OriginPlusDescent() const
{
    const CKivrelDoc* doc = FontDocument();
    return doc ? int(doc->m_Ascent) + int(doc->m_Descent) : 1000;
}

int AppBitmapTraceHost::Descent() const
{
    const CKivrelDoc* doc = FontDocument();
    return doc ? doc->m_Descent : 0;
}

// Returns -1 when there is no main frame, font, editing view or valid glyph, so callers must test
// for it before using the width.
int AppBitmapTraceHost::ActiveAdvanceWidth() const
{
    CMainFrame* main = MainFrame();
    const CKivrelDoc* doc = FontDocument();
    if (!main || !doc)
        return -1;
    // Looking the editing view up activates its window: the bitmap window
    // comes back to the front afterwards.
    CMDIChildWnd* bitmapWindow = main->MDIGetActive();
    const CKivrelView* view = main->GetActiveEditView();
    if (bitmapWindow && main->MDIGetActive() != bitmapWindow)
        main->mdiArea()->setActiveSubWindow(bitmapWindow);
    if (!view || !doc->IsValidGlyph(view->GetShownGlyph()))
        return -1;
    return doc->m_CharData[size_t(view->GetShownGlyph())].m_AdvanceWidth;
}

void AppBitmapTraceHost::DeliverTracedOutline(const std::vector<CGlyphPoint>& outline, int pendingAdvance)
{
    CMainFrame* main = MainFrame();
    if (!main)
        return;
    // The outline and its advance are stored before the message goes out, so they are in place
    // when the frame handles it.
    main->m_TracedOutline = outline;
    main->m_nTracedAdvance = pendingAdvance;
    SendKvMessage(main, kTracedOutlinePostedMessage);
}

void AppBitmapTraceHost::CloseBitmapWindow(CFontBitmapDoc& document)
{
    if (CMDIChildWnd* frame = FrameOf(document))
        frame->close();
}

void AppBitmapTraceHost::ShowWallpaper(const QString& path, int fitKind)
{
    CMainFrame* main = MainFrame();
    CMDIChildWnd* bitmapWindow = main ? main->MDIGetActive() : nullptr;
    CKivrelView* view = main ? main->GetActiveEditView() : nullptr;
    if (bitmapWindow && main->MDIGetActive() != bitmapWindow)
        main->mdiArea()->setActiveSubWindow(bitmapWindow);
    if (!view)
        return;
    // The image is loaded into a local object, so a file that cannot be read leaves the view's
    // present wallpaper untouched.
    CDib wallpaper;
    QString error;
    if (!LoadImageAsMonochrome(path, wallpaper, error, false))
        return;
    // The ink shows light grey under the outline, as in the bitmap window.
    if (wallpaper.BitCount() == 1) {
        // A reference into the colour table: the assignment below recolours whichever of the two
        // entries is the dark one, and the pixels stay as they are.
        RGBQUAD& dark = wallpaper.GetColorTable()[wallpaper.IsIndexZeroDark() ? 0 : 1];
        dark = RGBQUAD{192, 192, 192, 0};
        wallpaper.CreateImagePalette();
    }
    view->m_Wallpaper = std::move(wallpaper);
    view->m_bWallpaperShown = true;
    // A fit kind of 0 is stored as mode 3; other values pass unchanged, so 2 stays 2.
    view->m_nWallpaperFitMode = fitKind == 0 ? 3 : fitKind;
    view->update();
}

void AppBitmapTraceHost::SetMainFrameTracing(bool tracing)
{
    // The flag is set even without a main window. Qt keeps a filter installed twice on one object
    // only once, so a single removal is enough.
    KvDocumentShell().state.bTracing = tracing;
    if (CMainFrame* main = MainFrame()) {
        if (tracing)
            main->installEventFilter(&g_closeGuard);
        else
            main->removeEventFilter(&g_closeGuard);
    }
}

void InstallAppBitmapTraceHost()
{
    // Static because CFontBitmapDoc is given only its address; the object has to outlive this
    // call.
    static AppBitmapTraceHost host;
    CFontBitmapDoc::SetTraceHost(&host);
}

void RunBitmapTrace(CDocument& document, bool hide)
{
    auto* bitmap = qobject_cast<CFontBitmapDoc*>(&document);
    if (!bitmap)
        return;
    // The frame is hidden, not closed, so the document is still there for the trace that follows.
    if (hide)
        if (CMDIChildWnd* frame = FrameOf(document))
            frame->hide();
    bitmap->TraceAndImport();
}
