/*
 * Ties a bitmap window to the glyph window active when its client is created, and shows that
 * window's font and glyph in two panes. OnCreateClient links the two frames in both directions,
 * fills m_source with callbacks that ask the glyph window afresh on each call, then builds the
 * splitter. A repaint of the frame is passed on to both panes, and closing or destroying the frame
 * undoes the link.
 */
#include "app/ChildFrameEmbeddedBitmap.h"

#include "app/ChildFrame.h"
#include "editor/KivrelView.h"
#include "model/KivrelDoc.h"
#include "platform/FixedSplitter.h"
#include "platform/HelpTopics.h"
#include "platform/HelpViewer.h"
#include "platform/ScreenDpi.h"
#include "platform/MDIFrameWnd.h"
#include "platform/WinApp.h"

#include <QCloseEvent>

namespace {

const QString kCaption = QStringLiteral("ビットマップフォント");
// Far more than any window: the bitmap view takes all the width the table leaves.
constexpr int kBitmapPaneStart = 1 << 20;

} // namespace

CChildFrameEmbeddedBitmap::CChildFrameEmbeddedBitmap(QWidget* parent) : CTabbedChildFrame(parent)
{
    setWindowTitle(kCaption);
    SetWindowHelpContext(this, HelpContext::kEmbeddedBitmap);
}

CChildFrameEmbeddedBitmap::~CChildFrameEmbeddedBitmap()
{
    ForgetGlyphFrame();
}

void CChildFrameEmbeddedBitmap::OnCreateClient(CView* view)
{
    // Any other kind of active window leaves the pointer null; the source then reports no font and
    // glyph -1.
    if (const CMDIFrameWnd* main = AfxGetMainWnd())
        m_pGlyphFrame = dynamic_cast<CChildFrame*>(main->MDIGetActive());
    if (m_pGlyphFrame)
        m_pGlyphFrame->m_pEmbeddedBitmapFrame = this;

    m_source.font = [this]() -> const CKivrelDoc* {
        const CKivrelView* glyphView = m_pGlyphFrame ? m_pGlyphFrame->GetEditView() : nullptr;
        return glyphView ? qobject_cast<const CKivrelDoc*>(glyphView->GetDocument()) : nullptr;
    };
    m_source.glyph = [this] {
        const CKivrelView* glyphView = m_pGlyphFrame ? m_pGlyphFrame->GetEditView() : nullptr;
        return glyphView ? glyphView->m_nGlyph : -1;
    };
    // A view of another class leaves m_view null: it still fills the right pane, but gets no
    // source and no updates from here.
    m_view = dynamic_cast<CEmbeddedBitmapEditView*>(view);
    if (m_view)
        m_view->SetSource(&m_source);

    m_splitter = new CFixedSplitter(Qt::Horizontal, this);
    m_splitter->setChildrenCollapsible(false);
    m_table = new CEmbeddedBitmapTableView(m_source, m_splitter);
    m_table->setFixedWidth(CScreenDpi::ScaleX(kTablePaneWidth));
    m_table->m_onSelectionChanged = [this] {
        if (m_view)
            m_view->update();
    };
    m_splitter->addWidget(m_table);
    m_splitter->addWidget(view);
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    // The splitter would otherwise hand the fixed-width table most of the
    // width at first and leave the bitmap view none.
    m_splitter->setSizes({m_table->width(), kBitmapPaneStart});
    setWidget(m_splitter);
    SetActiveView(view);
}

void CChildFrameEmbeddedBitmap::paintEvent(QPaintEvent* event)
{
    CTabbedChildFrame::paintEvent(event);
    if (m_table)
        m_table->viewport()->update();
    if (m_view)
        m_view->update();
}

void CChildFrameEmbeddedBitmap::closeEvent(QCloseEvent* event)
{
    // The base handler runs first because the test below needs its verdict on the event.
    CTabbedChildFrame::closeEvent(event);
    // Still open when the document refused; otherwise the frame is on its way out.
    if (event->isAccepted() || !isVisible())
        ForgetGlyphFrame();
}

void CChildFrameEmbeddedBitmap::ForgetGlyphFrame()
{
    // A bitmap frame opened later from the same glyph window takes over the back pointer, so it is
    // cleared only while it still names this frame. The null set below turns a repeated call, as
    // from the destructor after a close, into a no-op.
    if (m_pGlyphFrame && m_pGlyphFrame->m_pEmbeddedBitmapFrame == this)
        m_pGlyphFrame->m_pEmbeddedBitmapFrame = nullptr;
    m_pGlyphFrame = nullptr;
}
