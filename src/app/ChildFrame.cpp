/*
 * Runs the child window around one glyph view: a code bar on top, and below it a splitter with the
 * point table and the edit view. Code bar buttons and recent menu items are sent through OnCmdMsg
 * to the handlers registered in AddFrameCommands. Shown glyphs are reported to the frame, which
 * keeps the back/forward history and the recent list. Size and show state go into a placement
 * shared by the glyph frames, read in the constructor and updated on resize and close.
 * OnCreateClient must run before the panes and code bar can be used.
 */
#include "app/ChildFrame.h"

#include "app/AppCommandIds.h"
#include "app/ChildFrameCodeBar.h"
#include "app/ChildFramePlacement.h"
#include "app/MainFrame.h"
#include "editor/GlyphCaption.h"
#include "editor/GridView.h"
#include "editor/KivrelView.h"
#include "model/DocumentWindows.h"
#include "model/GlyphShowRequest.h"
#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"
#include "platform/HelpTopics.h"
#include "platform/HelpViewer.h"
#include "platform/DocumentShell.h"
#include "platform/StringTable.h"
#include "platform/WinApp.h"

#include <algorithm>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMenu>
#include <QScreen>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Null when there is no main window or it is of another class, so callers test the result.
CMainFrame* mainFrame()
{
    return dynamic_cast<CMainFrame*>(AfxGetMainWnd());
}

// The glyph is a vertical form without a vertical form of its own.
bool isPlainVerticalForm(const CCharData& record)
{
    return (record.m_Flags & CharFlag::VerticalForm) && !(record.m_Flags & CharFlag::HasVerticalForm);
}

} // namespace

CChildFrame::CChildFrame(QWidget* parent) : CMDIChildWnd(parent)
{
    SetWindowHelpContext(this, HelpContext::kGlyphWindow);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal dpiY = screen ? screen->logicalDotsPerInchY() : 96;
    // 100 pixels at 96 dpi, scaled with the screen: 150 at 144 dpi.
    setMinimumHeight(qRound(100 * dpiY / 96));
    ApplyRememberedSize();
    AddFrameCommands();
    AddToolCommands();
    AddViewCommands();
    connect(this, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates before, Qt::WindowStates now) {
        // The signal also comes for minimising and maximising; only a change of the active bit
        // counts as activation.
        if (now.testFlag(Qt::WindowActive) != before.testFlag(Qt::WindowActive))
            OnMDIActivate(now.testFlag(Qt::WindowActive));
    });
}

CChildFrame::~CChildFrame() = default;

void CChildFrame::AddFrameCommands()
{
    OnCommand(CodeBarId::PointTable, [this] { OnPointTable(); });
    OnCommand(CodeBarId::Back, [this] { OnHistoryBack(); });
    OnCommand(CodeBarId::Forward, [this] { OnHistoryForward(); });
    OnCommand(CodeBarId::Recent, [this] { OnRecentMenu(); });
    OnCommandRange(kFirstRecentGlyphCommand, kLastRecentGlyphCommand, [this](unsigned id) { OnRecentMenuItem(id); });
    OnUpdateCommandUI(CodeBarId::PointTable, [this](CCmdUI* cmdUI) { cmdUI->SetCheck(m_bPointTable ? 1 : 0); });
    OnUpdateCommandUI(CodeBarId::Back, [this](CCmdUI* cmdUI) { cmdUI->Enable(m_history.CanGoBack()); });
    OnUpdateCommandUI(CodeBarId::Forward, [this](CCmdUI* cmdUI) { cmdUI->Enable(m_history.CanGoForward()); });
    OnUpdateCommandUI(CodeBarId::Recent, [this](CCmdUI* cmdUI) { cmdUI->Enable(m_history.CanOpenRecentMenu()); });
}

// The remembered size, never beyond the main frame's client area.
void CChildFrame::ApplyRememberedSize()
{
    const ChildFramePlacement& placement = SharedChildFramePlacement();
    // Only noted here; showEvent maximises the window, so the normal size set below remains for
    // restoring.
    m_bOpenMaximized = placement.showState == 3;
    CMDIFrameWnd* main = AfxGetMainWnd();
    // The client area is laid out only once the main window shows; before
    // that (a font opened from the command line) the window's size stands in.
    const QSize area = !main ? QSize(1024, 720) : main->isVisible() ? main->mdiArea()->size() : main->size();
    // Without a remembered size a new window takes three quarters of the area.
    QSize size = area * 3 / 4;
    // Each dimension replaces the default on its own. With nothing remembered and no main window,
    // 1024 x 720 gives 768 x 540. The cap at 32767 keeps the conversion to int positive.
    if (placement.width > 0)
        size.setWidth(int(std::min<uint32_t>(placement.width, 32767)));
    if (placement.height > 0)
        size.setHeight(int(std::min<uint32_t>(placement.height, 32767)));
    resize(size.boundedTo(area));
}

void CChildFrame::OnCreateClient(CView* view)
{
    m_bPointTable = false;
    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_codeBar = new CKVLDialogBar(client);
    connect(m_codeBar, &CKVLDialogBar::commandRequested, this,
            [this](unsigned id) { OnCmdMsg(id, CmdCode::Command, nullptr); });
    layout->addWidget(m_codeBar);
    m_splitter = new QSplitter(Qt::Horizontal, client);
    // Collapsing must be allowed, since the point table is hidden by giving its pane width 0.
    m_splitter->setChildrenCollapsible(true);
    m_pointTable = new CGridView(m_splitter);
    m_pointTable->AttachDocument(view->GetDocument());
    // The order of adding fixes the pane numbers: the table is 0 and the view 1, as
    // GetSplitterPane and SetPointTableWidth assume.
    m_splitter->addWidget(m_pointTable);
    m_view = dynamic_cast<CKivrelView*>(view);
    m_splitter->addWidget(view);
    // Extra width goes to the edit view when the window grows.
    m_splitter->setStretchFactor(1, 1);
    layout->addWidget(m_splitter, 1);
    setWidget(client);
    SetActiveView(view);
    SetPointTableWidth(0);
    UpdateCodeBarButtons();
}

CKivrelDoc* CChildFrame::GetKivrelDoc() const
{
    return qobject_cast<CKivrelDoc*>(GetActiveDocument());
}

CKivrelView* CChildFrame::GetEditView() const
{
    // When the active view is not an edit view, the one given to OnCreateClient stands in, so
    // commands still find their glyph.
    if (auto* view = dynamic_cast<CKivrelView*>(GetActiveView()))
        return view;
    return m_view;
}

CView* CChildFrame::GetSplitterPane(int index) const
{
    if (index == 0)
        return m_pointTable;
    if (index == 1)
        return m_view;
    return nullptr;
}

// ---- Point table ----

void CChildFrame::CommitPointTableEdit()
{
    // Does nothing while the table is hidden, as OnPointTable commits the edit when it hides the
    // table.
    if (m_bPointTable && m_pointTable)
        m_pointTable->CommitEdit(true);
}

void CChildFrame::SetPointTableWidth(int width)
{
    if (!m_splitter)
        return;
    width = std::max(0, width);
    // Leaves the view at least one unit even before layout: a splitter 0 wide with width 0 gives
    // {0, 1}. At 800 wide a table of 200 gives {200, 600}.
    const int total = std::max(m_splitter->width(), width + 1);
    m_splitter->setSizes({width, total - width});
}

void CChildFrame::RefreshPointTable(bool commit)
{
    if (!m_bPointTable || !m_pointTable)
        return;
    // Commits before the scroll range is worked out, as an edit may change the points the table
    // shows.
    if (commit)
        m_pointTable->CommitEdit(true);
    m_pointTable->UpdateScrollRange();
    m_pointTable->update();
}

void CChildFrame::OnPointTable()
{
    m_bPointTable = !m_bPointTable;
    int width = 0;
    if (m_bPointTable) {
        width = m_pointTable->GetPreferredWidth();
        m_pointTable->UpdateScrollRange();
    } else {
        // Calls the table directly: the flag is already false, so CommitPointTableEdit would skip
        // the open edit.
        m_pointTable->CommitEdit(true);
    }
    SetPointTableWidth(width);
    if (CKivrelView* view = GetEditView())
        view->setFocus();
}

// ---- History ----

void CChildFrame::PushViewHistory(int glyph)
{
    m_history.Push(glyph);
    UpdateCodeBarButtons();
}

void CChildFrame::AddRecentGlyph(int glyph)
{
    m_history.AddRecent(glyph);
    UpdateCodeBarButtons();
}

void CChildFrame::OnGlyphShown(int glyph)
{
    // A glyph reached by back or forward is already in the history; pushing it again would disturb
    // the position. The flag covers one showing and is cleared below, so the next ordinary one is
    // recorded.
    if (!m_bHistoryNavigation)
        PushViewHistory(glyph);
    m_bHistoryNavigation = false;
}

void CChildFrame::OnHistoryBack()
{
    NavigateHistory(false);
}

void CChildFrame::OnHistoryForward()
{
    NavigateHistory(true);
}

void CChildFrame::NavigateHistory(bool forward)
{
    CKivrelView* view = GetEditView();
    CKivrelDoc* doc = GetKivrelDoc();
    if (!view || !doc)
        return;
    // The glyph now on view is passed along with the direction; an empty result means there is
    // nowhere to go.
    const std::optional<int> glyph = forward ? m_history.Forward(view->m_nGlyph) : m_history.Back(view->m_nGlyph);
    if (!glyph)
        return;
    // Must be set before ShowGlyph, so that OnGlyphShown finds it.
    m_bHistoryNavigation = true;
    doc->ShowGlyph({0, 0, 0, 0, uint16_t(*glyph)});
    // The step stays out of the back/forward history but still counts as a recent use.
    AddRecentGlyph(*glyph);
}

void CChildFrame::OnRecentMenu()
{
    CKivrelDoc* doc = GetKivrelDoc();
    // With fewer than two recent glyphs there is nothing to switch to.
    if (!doc || m_history.recent().size() < 2)
        return;
    const bool installed = doc->m_bTemporaryInstalled;
    const auto& entries =
        m_history.BuildRecentMenu([doc, installed](int glyph) { return MakeHistoryItemText(*doc, glyph, installed); });
    if (m_recentMenu)
        m_recentMenu->deleteLater();
    m_recentMenu = new QMenu(QStringLiteral("履歴"), this);
    // popup returns at once, so the menu has to outlive this method; it is made on the heap and
    // frees itself on closing.
    m_recentMenu->setAttribute(Qt::WA_DeleteOnClose);
    for (const RecentMenuEntry& entry : entries) {
        QAction* action = m_recentMenu->addAction(entry.text);
        // The action keeps the id by value, not the entry, which belongs to the history's own
        // list. OnRecentMenuItem later turns the id back into a glyph.
        const unsigned id = entry.id;
        connect(action, &QAction::triggered, this, [this, id] { OnCmdMsg(id, CmdCode::Command, nullptr); });
    }
    const QToolButton* button = m_codeBar->button(CodeBarId::Recent);
    m_recentMenu->popup(button->mapToGlobal(button->rect().bottomLeft()));
}

void CChildFrame::OnRecentMenuItem(unsigned id)
{
    CKivrelDoc* doc = GetKivrelDoc();
    const std::optional<int> glyph = m_history.GlyphOfMenuItem(id);
    // Unlike NavigateHistory, this leaves the navigation flag alone, so a glyph picked from the
    // menu is treated as a new step in the history.
    if (doc && glyph)
        doc->ShowGlyph({0, 0, 0, 0, uint16_t(*glyph)});
}

void CChildFrame::UpdateCodeBarButtons()
{
    // The history can change before OnCreateClient has made the code bar.
    if (!m_codeBar)
        return;
    m_codeBar->button(CodeBarId::Back)->setEnabled(m_history.CanGoBack());
    m_codeBar->button(CodeBarId::Forward)->setEnabled(m_history.CanGoForward());
    m_codeBar->button(CodeBarId::Recent)->setEnabled(m_history.CanOpenRecentMenu());
}

// ---- Code bar and tools ----

void CChildFrame::SetCodeBarTexts(const GlyphCaptionTexts& texts)
{
    if (m_codeBar)
        m_codeBar->SetTexts(texts);
}

// ---- Activation ----

void CChildFrame::OnMDIActivate(bool active)
{
    CKivrelView* view = GetEditView();
    CKivrelDoc* doc = GetKivrelDoc();
    // Activation can arrive while the frame has no view, document or valid glyph; the record
    // lookups below depend on this check.
    if (!view || !doc || !doc->IsValidGlyph(view->m_nGlyph))
        return;
    const MainFrameState& state = KvDocumentShell().state;
    if (!active) {
        // A changed glyph may look different in the character table, so the table is redrawn when
        // the user leaves the window.
        if (doc->m_CharData[size_t(view->m_nGlyph)].m_bModified && state.pCharTableWnd)
            state.pCharTableWnd->update();
        if (CMainFrame* main = mainFrame())
            main->EnableZoomSlider(false);
        return;
    }
    view->RealizeWallpaperPalette(false);
    view->setFocus();
    if (doc->m_pRelatedWnd)
        doc->RefreshRelatedWindow();
    if (doc->m_pPreviewWnd)
        doc->RefreshPreviewWindow();
    if (CMainFrame* main = mainFrame())
        main->EnableZoomSlider(true);
    SendGlyphToSyncedCopies(view->m_nGlyph);
}

void CChildFrame::SendGlyphToSyncedCopies(int glyph) const
{
    CKivrelDoc* doc = GetKivrelDoc();
    // The glyph indexes m_CharData unchecked here, so the caller must have validated it, as
    // OnMDIActivate does.
    const GlyphShowRequest shown {1, 0, CodeKind::Cid, isPlainVerticalForm(doc->m_CharData[size_t(glyph)]) ? 1 : 0,
                                  uint16_t(glyph)};
    doc->SendGlyphToSyncedWindows(uint16_t(glyph), 0, CodeKind::Cid, shown);
}

// ---- Closing and placement ----

bool CChildFrame::RemoveUntouchedCreatedChar()
{
    const CKivrelView* view = GetEditView();
    const CKivrelDoc* doc = GetKivrelDoc();
    if (!view || !doc || !doc->IsValidGlyph(view->m_nGlyph) || !KvDocumentShell().state.pCharTableWnd)
        return false;
    const CCharData& record = doc->m_CharData[size_t(view->m_nGlyph)];
    // The order matters: RemoveCreatedChar changes the document, so it is reached only for a glyph
    // that is unmodified and has no outline. The result tells closeEvent whether the table needs a
    // new layout.
    return !record.m_bModified && record.m_Outline.empty() && KvDocumentWindows().RemoveCreatedChar(uint16_t(view->m_nGlyph));
}

void CChildFrame::closeEvent(QCloseEvent* event)
{
    // Both refusals come before any side effect, so a refused close leaves the bitmap frame, the
    // glyph and the placement untouched.
    if (CMainFrame::RefuseCloseForMacro()) {
        event->ignore();
        return;
    }
    // Closing while the font check runs would pull the glyph from under it.
    if (KvDocumentShell().state.bFileCheck) {
        event->ignore();
        return;
    }
    if (m_pEmbeddedBitmapFrame)
        m_pEmbeddedBitmapFrame->close();
    // This and RecordShowState read the frame's view, document and window state, so they run ahead
    // of the base class's close handling.
    const bool removed = RemoveUntouchedCreatedChar();
    RecordShowState();
    CMDIChildWnd::closeEvent(event);

    CMDIFrameWnd* main = AfxGetMainWnd();
    bool othersOpen = false;
    if (main)
        for (QMdiSubWindow* window : main->mdiArea()->subWindowList())
            othersOpen = othersOpen || (window != this && window->isVisible());
    // With the last visible child gone, the title goes back to the bare program name.
    if (main && !othersOpen && main->windowTitle() != LoadKvString(IDS_APP_NAME))
        main->setWindowTitle(LoadKvString(IDS_APP_NAME));
    if (QWidget* table = KvDocumentShell().state.pCharTableWnd) {
        if (removed)
            KvDocumentWindows().RefreshCharTableLayout();
        table->update();
    }
}

void CChildFrame::RecordShowState()
{
    const int show = GetShowCommand();
    ChildFramePlacement& placement = SharedChildFramePlacement();
    // A minimised frame is recorded as normal, so the next window does not open minimised.
    if (show == 1 || show == 2)
        placement.showState = 1;
    else if (show == 3)
        placement.showState = 3;
}

int CChildFrame::GetShowCommand() const
{
    // The numbers are those the placement stores: 1 normal, 2 minimised, 3 maximised.
    if (isMaximized())
        return 3;
    if (isMinimized())
        return 2;
    return 1;
}

void CChildFrame::showEvent(QShowEvent* event)
{
    CMDIChildWnd::showEvent(event);
    // New glyph windows open maximised when the last one was.
    if (!m_bShown && m_bOpenMaximized)
        setWindowState(windowState() | Qt::WindowMaximized);
    // Set last: until then resizeEvent records nothing, so the sizes passed through while opening
    // do not overwrite the remembered one. It also limits the maximising above to the first show.
    m_bShown = true;
}

void CChildFrame::resizeEvent(QResizeEvent* event)
{
    CMDIChildWnd::resizeEvent(event);
    // Resizes before the first show, while hidden or during a batch copy are not the user's choice
    // of size.
    if (!m_bShown || !isVisible() || KvDocumentShell().state.bBatchCopy)
        return;
    ChildFramePlacement& placement = SharedChildFramePlacement();
    // Only the state changes here, so a frame of 800 x 600 that is maximised keeps 800 x 600 as
    // its normal size. A minimised frame changes neither.
    if (isMaximized()) {
        placement.showState = 3;
    } else if (!isMinimized()) {
        placement.showState = 1;
        placement.width = uint32_t(frameGeometry().width());
        placement.height = uint32_t(frameGeometry().height());
    }
    PaintMainBackground();
}

void CChildFrame::moveEvent(QMoveEvent* event)
{
    CMDIChildWnd::moveEvent(event);
    // A move leaves the shared placement as it is; only the main window's background is repainted.
    PaintMainBackground();
}

void CChildFrame::PaintMainBackground() const
{
    if (CMainFrame* main = mainFrame())
        main->PaintBackground();
}
