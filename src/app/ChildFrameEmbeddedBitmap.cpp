#include "app/ChildFrameEmbeddedBitmap.h"

#include "app/ChildFrame.h"
#include "platform/MDIFrameWnd.h"
#include "platform/WinApp.h"

#include <QCloseEvent>
#include <QSplitter>

namespace {

const QString kCaption = QStringLiteral("ビットマップフォント");

} // namespace

CChildFrameEmbeddedBitmap::CChildFrameEmbeddedBitmap(QWidget* parent) : CTabbedChildFrame(parent)
{
    setWindowTitle(kCaption);
}

CChildFrameEmbeddedBitmap::~CChildFrameEmbeddedBitmap()
{
    ForgetGlyphFrame();
}

void CChildFrameEmbeddedBitmap::OnCreateClient(CView* view)
{
    if (const CMDIFrameWnd* main = AfxGetMainWnd())
        m_pGlyphFrame = dynamic_cast<CChildFrame*>(main->MDIGetActive());
    if (m_pGlyphFrame)
        m_pGlyphFrame->m_pEmbeddedBitmapFrame = this;

    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setChildrenCollapsible(false);
    // The strike table comes with the bitmap subsystem; its pane keeps its place.
    auto* table = new QWidget(m_splitter);
    table->setFixedWidth(kTablePaneWidth);
    m_splitter->addWidget(table);
    m_splitter->addWidget(view);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->handle(1)->setEnabled(false);
    setWidget(m_splitter);
    SetActiveView(view);
}

void CChildFrameEmbeddedBitmap::closeEvent(QCloseEvent* event)
{
    CTabbedChildFrame::closeEvent(event);
    // Still open when the document refused; otherwise the frame is on its way out.
    if (event->isAccepted() || !isVisible())
        ForgetGlyphFrame();
}

void CChildFrameEmbeddedBitmap::ForgetGlyphFrame()
{
    if (m_pGlyphFrame && m_pGlyphFrame->m_pEmbeddedBitmapFrame == this)
        m_pGlyphFrame->m_pEmbeddedBitmapFrame = nullptr;
    m_pGlyphFrame = nullptr;
}
