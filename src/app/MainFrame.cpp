#include "app/MainFrame.h"
#include "app/MainFramePrinting.h"

#include "app/AppBitmapTraceHost.h"
#include "app/AppCommandIds.h"
#include "app/AppProcess.h"
#include "app/ChildFrame.h"
#include "app/ChildFrameBmp.h"
#include "app/DpiKinds.h"
#include "app/FrameMenus.h"
#include "app/MainBackWnd.h"
#include "app/MdiTabs.h"
#include "app/MeterStatusBar.h"
#include "app/SetThickPenWnd.h"
#include "app/ViewToolBar.h"
#include "editor/KivrelView.h"
#include "model/GlyphShowRequest.h"
#include "model/KivrelDoc.h"
#include "platform/CommandIds.h"
#include "platform/CommandStateRound.h"
#include "platform/DocumentShell.h"
#include "platform/HelpTopics.h"
#include "platform/HelpViewer.h"
#include "platform/MDIChildWnd.h"
#include "platform/StringTable.h"

#include <QAction>
#include <QApplication>
#include <QSessionManager>
#include <QCloseEvent>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopedValueRollback>
#include <QMenuBar>
#include <QSlider>


namespace {

// Posted after the tabs were switched: the frame lays itself out again.
constexpr unsigned kRecalcAllMessage = WM_USER + 117;
// The font-file check's cancel button asks the document to stop.
// The customise drop-downs of the main, file, edit and view tool bars.
constexpr unsigned kFirstCustomiseCommand = 122;
constexpr unsigned kLastCustomiseCommand = 125;

constexpr QSize kDefaultSize(1024, 720);

} // namespace

CMainFrame::CMainFrame(QWidget* parent) : CMDIFrameWnd(parent)
{
    setWindowTitle(LoadKvString(IDS_APP_NAME));
    SetWindowHelpContext(this, HelpContext::kMainWindow);
    CreateMenus();
    m_bars = SetUpMainFrameBars(*this, ReadBarSizeKinds(ScreenHorizontalDpi()));
    // The bars' buttons never change after this (customising only hides
    // them), so the idle update can ask once per id from a fixed map.
    for (QAction* action : m_bars.commandActions())
        m_barActionsByCommand[CommandIdOf(*action)].append(action);
    RouteBarCommands();
    m_pBackWnd = new CMainBackWnd(mdiArea());
    m_printing = std::make_unique<MainFramePrinting>(*this);

    connect(m_bars.statusBar, &CMeterStatusBar::zoomSliderMoved, this,
            [this](int percent, bool endScroll, double dragBaseScale) {
                OnZoomSlider({percent, endScroll ? 1 : 0, dragBaseScale});
            });
    // A glyph window enables the zoom slider while it is active; until one
    // is, and once none is (the last one closed, another kind came to the
    // front), the slider has nothing to zoom.
    EnableZoomSlider(false);
    connect(mdiArea(), &QMdiArea::subWindowActivated, this, [this] {
        if (!ActiveGlyphFrame())
            EnableZoomSlider(false);
    });
    mdiArea()->viewport()->installEventFilter(this);

    // The customise drop-downs are the bars' own, always at hand.
    OnUpdateCommandUIRange(kFirstCustomiseCommand, kLastCustomiseCommand, [](CCmdUI* cmdUI) { cmdUI->Enable(); });
    m_messageMap.add(kRecalcAllMessage, [this](uintptr_t, intptr_t) {
        layout()->activate();
        update();
        mdiArea()->viewport()->update();
        return intptr_t{0};
    });

    AddMessageHandlers();
    AddFrameCommands();
    AddWindowCommands();
    AddMacroCommands();
    AddBatchCopyCommands();
    AddMiddleFileCommands();
    setAcceptDrops(true);
    m_traceRunner = RunBitmapTrace;
    // The session ends (logout, shutdown): a running job says no.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
        manager.allowsInteraction();
        if (!QueryEndSession())
            manager.cancel();
    });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &CMainFrame::OnApplicationStateChanged);

    resize(SavedInitialSize().value_or(kDefaultSize));
}

bool CMainFrame::IsSaving() const
{
    return KvDocumentShell().state.bSaving;
}

CMainFrame::~CMainFrame()
{
    // The window system closes the frame only after this destructor, and the
    // child windows it hides then activate one another: the menu switch must
    // not reach the menus already gone.
    QObject::disconnect(mdiArea(), &QMdiArea::subWindowActivated, this, nullptr);
}

void CMainFrame::CreateMenus()
{
    m_menus = std::make_unique<FrameMenus>(*this);
    m_menus->Show(kNoDocumentMenu);
    // Each kind of window brings its own menu bar, as it did its menu resource.
    connect(mdiArea(), &QMdiArea::subWindowActivated, this, [this] {
        m_menus->Show(FrameMenus::KindOf(MDIGetActive()));
        ShowTitleOfNoFont();
    });
}

// The font's name (and its "*") leaves the title with the font, however its
// last window closed.
void CMainFrame::ShowTitleOfNoFont()
{
    const QString title = LoadKvString(IDS_APP_NAME);
    if (!KvDocumentShell().state.pCurrentDoc && windowTitle() != title)
        setWindowTitle(title);
}

// Bar buttons run their commands along the same route as menu items.
void CMainFrame::RouteBarCommands()
{
    QList<QAction*> actions = m_bars.commandActions();
    actions.append(m_bars.statusBar->zoomMenuAction());
    for (QAction* action : actions) {
        const unsigned id = CommandIdOf(*action);
        connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
    }
}

void CMainFrame::OnIdleUpdateCmdUI()
{
    // One question along the route per id, its answer given to every button
    // bearing the id.
    const CommandStateRound round;
    for (const auto& [id, actions] : m_barActionsByCommand)
        CCmdUI::UpdateActions(id, actions, *this);
    const CKivrelView* view = GetActiveGlyphView();
    m_bars.viewBar->UpdateZoomControls(view ? std::optional<double>(view->m_geom.zoom) : std::nullopt,
                                       m_bars.statusBar);
    // A bitmap window's bars live in the window itself.
    for (QMdiSubWindow* child : mdiArea()->subWindowList())
        if (auto* bitmapFrame = dynamic_cast<CChildFrameBmp*>(child))
            bitmapFrame->UpdateBarControls();
}

void CMainFrame::ShowMainWindow(bool otherCopyRunning, unsigned showCmd)
{
    ::ShowMainWindow(*this, showCmd, otherCopyRunning);
}

FirstShow CMainFrame::PlaceMainWindow(bool otherCopyRunning, const std::optional<QRect>& origin)
{
    return ::PlaceMainWindow(*this, kShowNormal, otherCopyRunning, origin);
}

void CMainFrame::ShowPlacedMainWindow(const FirstShow& decision)
{
    ::ShowPlacedMainWindow(*this, decision);
}

void CMainFrame::BringToFront()
{
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

bool CMainFrame::OnCmdMsg(unsigned id, CmdCode code, CCmdUI* cmdUI)
{
    if (IsSaving() && code != CmdCode::QueryHandler)
        return true;
    return CMDIFrameWnd::OnCmdMsg(id, code, cmdUI);
}

void CMainFrame::SetStatusProgress(int mode, int percent, const QString* text)
{
    m_bars.statusBar->SetProgressMode(mode, percent, text);
}

void CMainFrame::SetStatusPaneTexts(const QString& xText, const QString& yText)
{
    m_bars.statusBar->setPaneText(2, xText);
    m_bars.statusBar->setPaneText(3, yText);
}

void CMainFrame::EnableZoomSlider(bool enable)
{
    m_bars.statusBar->zoomSlider()->setEnabled(enable);
}

void CMainFrame::OnZoomSlider(const ViewZoomRequest& request)
{
    SetActiveViewZoom(request);
}

void CMainFrame::SetBackgroundText(const QString& text)
{
    m_pBackWnd->SetBackgroundText(text);
}

void CMainFrame::PaintBackground()
{
    m_pBackWnd->PaintBackground();
}

void CMainFrame::SetMdiTabs(bool on)
{
    const QScopedValueRollback switching(m_bSwitchingTabs, true);
    if (!::SetMdiTabs(*mdiArea(), on))
        return;
    m_bTabs = MdiTabsOn(*mdiArea());
    PostKvMessage(this, kRecalcAllMessage);
}

void CMainFrame::RequestMdiTabs(bool on)
{
    if (m_bSwitchingTabs)
        return;
    m_bTabsWished = on;
    if (m_bTabDecisionQueued)
        return;
    m_bTabDecisionQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_bTabDecisionQueued = false;
            SetMdiTabs(m_bTabsWished);
        },
        Qt::QueuedConnection);
}

void CMainFrame::CheckTabsOnChildClose()
{
    if (m_bTabs && mdiArea()->subWindowList().size() < 2)
        SetMdiTabs(false);
}

void CMainFrame::CheckToolbarButtonSizeSetting()
{
    if (!::CheckToolbarButtonSizeSetting(m_bars.kinds))
        return;
    KvDocumentShell().RestartApplication();
    SendKvMessage(this, WM_COMMAND, ID_APP_EXIT);
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    // A child window left the client area; the area forgets it only afterwards.
    if (watched == mdiArea()->viewport() && event->type() == QEvent::ChildRemoved)
        QMetaObject::invokeMethod(this, &CMainFrame::CheckTabsOnChildClose, Qt::QueuedConnection);
    return CMDIFrameWnd::eventFilter(watched, event);
}
