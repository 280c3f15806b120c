/*
 * Builds the preview window and routes its commands to the page view it hosts. CreatePreviewWindow
 * sets up the tool bar, the view and the actions in that order, places the window, starts the page
 * and then connects the signals that keep the commands current. Until it has run there is no view,
 * and the methods that pass work to the view return early. Actions are kept in one map by command
 * id, which the shortcuts and UpdateCommands index directly. The two window options are read in
 * the constructor, changed in OpenSettings and acted on by SetTopMost and FollowApplicationState.
 */
#include "sysfonts/GlyphPreviewWnd.h"

#include "sysfonts/GlyphPreviewView.h"
#include "sysfonts/PreviewSetupDlg.h"

#include "platform/HelpTopics.h"
#include "platform/HelpViewer.h"
#include "platform/GaijiLinks.h"
#include "platform/ScreenDpi.h"
#include "platform/ScreenPlacement.h"
#include "platform/Settings.h"
#include "platform/StringTable.h"
#include "platform/WinApp.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QMenu>
#include <QToolBar>

#include <memory>

namespace {

const QString kSettingsSection = QStringLiteral("GlyphPreviewWnd");

// A setting that cannot be read counts as off, the same as a stored 0; other values count as on.
bool ReadFlag(const QString& name)
{
    uint32_t value = 0;
    return ReadSettingDword(kSettingsSection, name, value) && value != 0;
}

} // namespace

CGlyphPreviewWnd::CGlyphPreviewWnd() : QMainWindow(nullptr)
{
    // Closing deletes the window, so it has to be created on the heap, and a pointer to it is dead
    // after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    SetWindowHelpContext(this, HelpContext::kGlyphPreview);
    m_bTopMost = ReadFlag(QStringLiteral("bTopMost"));
    m_bHidesOnDeactivate = ReadFlag(QStringLiteral("bHidesOnDeactivate"));
}

CGlyphPreviewWnd::~CGlyphPreviewWnd() = default;

bool CGlyphPreviewWnd::CreatePreviewWindow(CKivrelDoc* doc, const QWidget* mainFrame, QSize toolBarIconSize)
{
    // Refused before any child is created, so the view stays null and the guards elsewhere hold.
    if (!doc)
        return false;
    CreateToolBar(toolBarIconSize);
    // The view is this window's child and goes with it, so the callback stored in it below may
    // hold a plain this.
    m_pView = new CGlyphPreviewView(doc, this);
    setCentralWidget(m_pView);
    m_pView->m_openSettings = [this] { OpenSettings(); };
    setWindowTitle(QStringLiteral("プレビュー - ") + m_pView->GetDocumentFaceName());
    // The command lambdas copy the view pointer and the buttons go on the tool bar, so both must
    // exist by now.
    CreateCommands();
    PutAtFirstPlace(mainFrame);
    // The page knows its size before its first frames.
    m_pView->resize(width(), height() - m_toolBar->sizeHint().height());
    m_pView->StartPage();
    // Changing the flag hides a visible window, which is why SetTopMost shows it again; here the
    // window has not been shown by this method, so setting the flag is enough.
    if (m_bTopMost)
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
    connect(m_pView, &CGlyphPreviewView::commandStateChanged, this, &CGlyphPreviewWnd::UpdateCommands);
    // Paste follows another program's copying in the program's rounds, which
    // an owner that takes the clipboard back after each read cannot keep
    // going; its own copying says so itself.
    UpdateInCommandStateRounds(*this, [this] { UpdateCommands(); });
    // These senders outlive the window. Naming the window or the view as receiver ends each
    // connection when that object is destroyed.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &CGlyphPreviewWnd::FollowApplicationState);
    connect(qApp, &QGuiApplication::fontDatabaseChanged, m_pView, &CGlyphPreviewView::FontsChanged);
    connect(&GaijiLinkSignals::instance(), &GaijiLinkSignals::linksChanged, m_pView, &CGlyphPreviewView::FontsChanged);
    // The signals report later changes; the first state has to be set by hand.
    UpdateCommands();
    return true;
}

void CGlyphPreviewWnd::PutAtFirstPlace(const QWidget* mainFrame)
{
    // Lengths designed at 96 dpi, scaled to the screen, near the corner of
    // the main window's monitor (not of the primary one) and fitted to it: a
    // monitor shorter or narrower than the design must not leave the
    // window's edge on none.
    PlaceAtOwnersScreenCorner(*this, mainFrame, QSize(CScreenDpi::ScaleX(912), CScreenDpi::ScaleY(784)),
                              QPoint(CScreenDpi::ScaleX(20), CScreenDpi::ScaleY(20)));
}

void CGlyphPreviewWnd::CreateToolBar(QSize iconSize)
{
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("GlyphPreviewToolBar"));
    // Locked: the buttons cannot be dragged, dropped or rearranged.
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    // A main window offers a menu that can hide its tool bars. This stops the request on the bar,
    // and the policy set on the window below stops it elsewhere.
    m_toolBar->setContextMenuPolicy(Qt::PreventContextMenu);
    m_toolBar->setIconSize(iconSize);
    addToolBar(Qt::TopToolBarArea, m_toolBar);
    setContextMenuPolicy(Qt::NoContextMenu);
}

// The command's string holds the status text and the tool tip, split by a line break: "A\nB" gives
// status "A" and tip "B". The tip also names the action when no prompt is given, and a missing
// part reads as empty.
QAction* CGlyphPreviewWnd::AddCommand(int id, const QString& prompt, const QString& icon, std::function<void()> run)
{
    const QString text = LoadKvString(static_cast<unsigned>(id));
    const QStringList parts = text.split(QLatin1Char('\n'));
    auto* action = new QAction(prompt.isEmpty() ? parts.value(1) : prompt, this);
    action->setStatusTip(parts.value(0));
    action->setToolTip(parts.value(1));
    action->setData(id);
    if (!icon.isEmpty())
        action->setIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(icon)));
    connect(action, &QAction::triggered, this, [run = std::move(run)] { run(); });
    // A shortcut works while its action belongs to a widget; adding it to the window makes the
    // keys of commands without a button work too.
    addAction(action);
    m_actions[id] = action;
    return action;
}

void CGlyphPreviewWnd::CreateCommands()
{
    CGlyphPreviewView* view = m_pView;
    m_toolBar->addAction(AddCommand(ID_SHOW_SAVE_MENU, {}, QStringLiteral("save"), [this] { ShowSaveMenu(); }));
    m_toolBar->addAction(AddCommand(ID_OPEN_LAYOUT, {}, QStringLiteral("open"), [view] { view->OpenLayout(); }));
    m_toolBar->addSeparator();
    // In the order of the mode numbers: mode 3 takes the fourth icon and the id 33086 + 3 = 33089.
    // A new mode needs an icon here, an id in the range and a higher bound in the loops here and
    // in UpdateCommands.
    const char* modeIcons[] = {"tool-select", "preview-add-horizontal-sizes", "preview-add-vertical-sizes",
                               "preview-add-horizontal-chars", "preview-add-vertical-chars"};
    for (int mode = 0; mode <= 4; ++mode) {
        QAction* action =
            AddCommand(ID_MODE_SELECT + mode, {}, QString::fromLatin1(modeIcons[mode]), [view, mode] { view->SetMode(mode); });
        // The mode buttons are in no exclusive group; UpdateCommands checks the one that matches
        // the view's mode and clears the others.
        action->setCheckable(true);
        m_toolBar->addAction(action);
    }
    m_toolBar->addSeparator();
    m_toolBar->addAction(AddCommand(ID_DELETE, QStringLiteral("削除(&D)"), QStringLiteral("delete"),
                                    [view] { view->DeleteSelectedFrames(); }));
    m_toolBar->addSeparator();
    m_toolBar->addAction(AddCommand(ID_PROPERTIES, QStringLiteral("書式設定(&S)..."), QStringLiteral("edit-options"),
                                    [view] { view->EditProperties(); }));
    m_toolBar->addSeparator();
    // The hook is looked up at the click, so it may be set after the window is created; without it
    // the button does nothing.
    m_toolBar->addAction(AddCommand(ID_HELP, {}, QStringLiteral("help-context"), [this] {
        if (m_help)
            m_help();
    }));
    // From here on the commands get no button; they are reached by shortcut or through Action().
    AddCommand(ID_CUT, QStringLiteral("切り取り(&T)"), {}, [view] { view->CutFrames(); });
    AddCommand(ID_COPY, QStringLiteral("コピー(&C)"), {}, [view] { view->CopyFrames(); });
    AddCommand(ID_PASTE, QStringLiteral("貼り付け(&P)"), {}, [view] { view->PasteFrames(); });
    AddCommand(ID_SELECT_ALL, QStringLiteral("すべて選択(&L)"), {}, [view] { view->SelectAll(); });
    AddCommand(ID_DESELECT, QStringLiteral("選択解除(&N)"), {}, [view] { view->DeselectAll(); });
    AddCommand(ID_CLEAR_CHARS, QStringLiteral("すべての文字を削除(&F)"), {}, [view] { view->ClearChars(); });
    AddCommand(ID_SAVE_DEFAULT, QStringLiteral("初期値として保存"), {}, [view] { view->SaveLayoutAsDefault(); });
    AddCommand(ID_SAVE_AS, QStringLiteral("名前を付けて保存..."), {}, [view] { view->SaveLayoutAs(); });
    const std::pair<int, QKeySequence> keys[] = {
        {ID_COPY, QKeySequence(Qt::CTRL | Qt::Key_C)},   {ID_CUT, QKeySequence(Qt::CTRL | Qt::Key_X)},
        {ID_DELETE, QKeySequence(Qt::Key_Delete)},       {ID_PASTE, QKeySequence(Qt::CTRL | Qt::Key_V)},
        {ID_SELECT_ALL, QKeySequence(Qt::CTRL | Qt::Key_A)}, {ID_DESELECT, QKeySequence(Qt::CTRL | Qt::Key_D)},
    };
    // Indexing the map with an id that was not added would yield a null action, so this loop has
    // to follow the AddCommand calls.
    for (const auto& [id, key] : keys) {
        m_actions[id]->setShortcut(key);
        m_actions[id]->setShortcutContext(Qt::WindowShortcut);
    }
}

// Null for an unknown id; the lookup adds no entry to the map.
QAction* CGlyphPreviewWnd::Action(int id) const
{
    const auto found = m_actions.find(id);
    return found == m_actions.end() ? nullptr : found->second;
}

// The guard tests the view alone, not the map, so this must not be called between the view's
// creation and the end of CreateCommands.
void CGlyphPreviewWnd::UpdateCommands()
{
    if (!m_pView)
        return;
    for (int mode = 0; mode <= 4; ++mode)
        m_actions[ID_MODE_SELECT + mode]->setChecked(m_pView->Mode() == mode);
    // The page's own update rules, as its pop-up menu asks them.
    for (int id : {ID_DELETE, ID_CUT, ID_COPY, ID_DESELECT, ID_PROPERTIES, ID_PASTE, ID_SELECT_ALL, ID_CLEAR_CHARS})
        CCmdUI::UpdateActions(unsigned(id), {m_actions[id]}, *m_pView);
}

void CGlyphPreviewWnd::ShowSaveMenu()
{
    if (!m_pView)
        return;
    // The view hands over a new menu, which is deleted here once exec returns. It opens at the
    // page's top left corner, just below the tool bar.
    std::unique_ptr<QMenu> menu(m_pView->CreateSaveMenu(this));
    menu->exec(mapToGlobal(m_pView->geometry().topLeft()));
}

void CGlyphPreviewWnd::RestoreWindowPlacement()
{
    // A hook that returns true must have shown the window itself, since nothing more is done here.
    // Otherwise the window appears where PutAtFirstPlace left it.
    if (m_applySavedPlacement && m_applySavedPlacement(*this))
        return;
    showNormal();
}

void CGlyphPreviewWnd::UpdateCurrentChar()
{
    if (m_pView)
        m_pView->UpdateCurrentChar();
}

// Applies the option without storing it; OpenSettings writes the setting.
void CGlyphPreviewWnd::SetTopMost(bool topMost)
{
    m_bTopMost = topMost;
    // Read before the flag changes, because the change itself hides the window.
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, topMost);
    // Changing the flag hides the window; it comes back where it was.
    if (visible) {
        // Keeps the reshown window from taking the focus; cleared again so that later shows
        // activate as usual.
        setAttribute(Qt::WA_ShowWithoutActivating);
        show();
        setAttribute(Qt::WA_ShowWithoutActivating, false);
    }
}

void CGlyphPreviewWnd::OpenSettings()
{
    CPreviewSetupDlg dialog(this);
    // The dialog works on copies, so cancelling leaves the members and the stored settings as they
    // were.
    dialog.m_bTopMost = m_bTopMost;
    dialog.m_bHidesOnDeactivate = m_bHidesOnDeactivate;
    dialog.OnInitDialog();
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_bHidesOnDeactivate = dialog.m_bHidesOnDeactivate;
    WriteSettingDword(kSettingsSection, QStringLiteral("bTopMost"), dialog.m_bTopMost ? 1 : 0);
    WriteSettingDword(kSettingsSection, QStringLiteral("bHidesOnDeactivate"), m_bHidesOnDeactivate ? 1 : 0);
    SetTopMost(dialog.m_bTopMost);
}

// Every state other than active hides the window, not just the inactive one. With the option off
// the window is left as it is.
void CGlyphPreviewWnd::FollowApplicationState(Qt::ApplicationState state)
{
    if (!m_bHidesOnDeactivate)
        return;
    if (state != Qt::ApplicationActive) {
        hide();
    } else if (!isVisible()) {
        // Coming back to the program must not move the focus from the window the user chose to
        // this one.
        setAttribute(Qt::WA_ShowWithoutActivating);
        show();
        setAttribute(Qt::WA_ShowWithoutActivating, false);
    }
}

void CGlyphPreviewWnd::closeEvent(QCloseEvent* event)
{
    // Saved while the window still exists; accepting the close leads to its deletion.
    if (m_savePlacement)
        m_savePlacement(*this);
    event->accept();
}
