// The main frame's own commands (those of no document window) and the
// drop-downs it fills as they open.

#include "app/MainFrame.h"

#include "app/AppCommandIds.h"
#include "app/BarButtonTable.h"
#include "app/ChildFrame.h"
#include "app/CodeHistoryMenu.h"
#include "app/MyApp.h"
#include "app/ViewToolBar.h"
#include "model/KivrelDoc.h"
#include "platform/CommandIds.h"
#include "platform/DocumentShell.h"
#include "platform/HelpTopics.h"
#include "platform/MessageService.h"
#include "platform/StringTable.h"
#include "platform/WinApp.h"

#include <QDesktopServices>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

// The two bases lie 13 apart (32989 - 32976), so ids counted up from the first stay clear of the
// second for at most 13 entries.
constexpr unsigned kFirstOtherCharNewWindowItem = 32976;
constexpr unsigned kFirstOtherCharSameWindowItem = 32989;
// Items of the developer menu, which no window shows.
constexpr unsigned kDeveloperCommands[] = {33062, 33111};

// The user's font folder, where fontconfig finds the fonts installed for
// this user; empty when there is none.
QString UserFontsFolder()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString folder = data.isEmpty() ? QString() : QDir(data).filePath(QStringLiteral("fonts"));
    // With no data location, folder is empty and QDir takes it as the current directory, which
    // normally exists; the result is still the empty string. Otherwise a path such as
    // "<data>/fonts" is returned only if it is there.
    return QDir(folder).exists() ? folder : QString();
}

void OpenFontsFolder()
{
    const QString folder = UserFontsFolder();
    // The empty test comes first, so no empty path is handed to the desktop. A missing folder and
    // a refused opening give the same message.
    if (folder.isEmpty() || !QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
        KvMessageBoxId(IDS_EXECUTE_FAILED, MB_OK | MB_ICONERROR);
}

// The desktop's character map, when one is installed; failures are not reported.
void StartCharacterMap()
{
    // The programs are tried in this order and the first one found is started, detached so that it
    // can outlive this application.
    for (const char* program : {"gucharmap", "kcharselect"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(program));
        if (!path.isEmpty()) {
            QProcess::startDetached(path, {});
            return;
        }
    }
}

} // namespace

// Registers the handlers and connects the two character menus. The bars must have been set up
// before, because the end of the method reaches through m_bars.viewBar.
void CMainFrame::AddFrameCommands()
{
    // The handlers keep this reference and read the state when they run, not when they are
    // registered, so the shell's state has to outlive them.
    const MainFrameState& state = KvDocumentShell().state;
    OnCommand(ID_VIEW_CHAR_LIST, [this, &state] {
        if (!CurrentDocument() || state.bGaijiMode)
            return;
        // Works as a toggle: no window opens one, a window taken off the screen is brought back,
        // and otherwise the window is closed. The close is queued, so it runs from the event loop
        // after this handler has returned.
        if (QWidget* table = state.pCharTableWnd) {
            if (!ShowAgainIfTakenOffScreen(*table))
                QMetaObject::invokeMethod(table, &QWidget::close, Qt::QueuedConnection);
        } else {
            OpenCharListWindow();
        }
    });
    OnUpdateCommandUI(ID_VIEW_CHAR_LIST, [this, &state](CCmdUI* cmdUI) {
        cmdUI->Enable(CurrentDocument() && !state.bGaijiMode);
        // The pointer is tested before it is dereferenced. A window taken off the screen shows no
        // check mark, matching the command, which would bring it back.
        cmdUI->SetCheck(state.pCharTableWnd && !IsTakenOffScreen(*state.pCharTableWnd) ? 1 : 0);
    });
    // The font answers for its preview and related-character windows; where
    // it does not (closed, or another kind of window active) the buttons are
    // off and show whether the window is still open.
    OnUpdateCommandUI(ID_VIEW_PREVIEW, [this](CCmdUI* cmdUI) {
        const CKivrelDoc* doc = CurrentDocument();
        cmdUI->Enable(false);
        cmdUI->SetCheck(doc && doc->IsPreviewWindowShown() ? 1 : 0);
    });
    OnUpdateCommandUI(ID_VIEW_RELATED_CHARS, [this](CCmdUI* cmdUI) {
        const CKivrelDoc* doc = CurrentDocument();
        cmdUI->Enable(false);
        cmdUI->SetCheck(doc && doc->IsRelatedWindowShown() ? 1 : 0);
    });
    OnCommand(ID_APP_EXIT, [this] { OnAppExit(); });
    OnCommand(ID_TOOL_FONTS_FOLDER, [] { OpenFontsFolder(); });
    OnCommand(ID_TOOL_CHARACTER_MAP, [] { StartCharacterMap(); });
    OnCommand(ID_TOOL_RESET_SETTINGS, [this] { OnResetSettings(); });
    OnUpdateCommandUI(ID_ZOOM_SLIDER,
                      [this](CCmdUI* cmdUI) { cmdUI->Enable(CurrentDocument() && ActiveGlyphFrame()); });
    OnUpdateCommandUI(ID_WINDOW_LIST, [this](CCmdUI* cmdUI) { cmdUI->Enable(GetChildFrameCount() > 0); });
    OnUpdateCommandUI(ID_WINDOW_TABS, [this](CCmdUI* cmdUI) {
        // Turning tabs on takes at least two child windows, but while tabs are on the command
        // stays enabled, so they can be turned off with one window or none left.
        cmdUI->Enable(m_bTabs || GetChildFrameCount() > 1);
        cmdUI->SetCheck(m_bTabs ? 1 : 0);
    });
    for (unsigned id : kDeveloperCommands)
        OnCommand(id, [] {});
    // The two status-bar panes count as enabled.
    OnCommand(ID_INDICATOR_X, [] {});
    OnCommand(ID_INDICATOR_Y, [] {});
    OnCommand(ID_HELP_FINDER, [this] { HtmlHelp(HelpContext::kContents); });
    OnCommand(ID_HELP_CONTEXT, [this] { HtmlHelp(ActiveHelpContext()); });

    // The menus are filled on opening, not here. A command for which the view bar has no menu is
    // skipped.
    for (unsigned command : {unsigned(kOtherCharNewWindowCommand), unsigned(kOtherCharSameWindowCommand)})
        if (QMenu* menu = m_bars.viewBar->characterMenu(int(command)))
            connect(menu, &QMenu::aboutToShow, this, [this, menu, command] { OnShowCharacterMenu(menu, command); });
}

void CMainFrame::OnResetSettings()
{
    const QString app = LoadKvString(IDS_APP_NAME);
    const QString text = app + QStringLiteral("のWindowsレジストリや設定データを全て削除し、初期状態に戻します。\n") + app
        + QStringLiteral("は再起動されます。");
    if (KvMessageBox(text, MB_OKCANCEL | MB_ICONWARNING, HelpContext::kResetSettings) == IDCANCEL)
        return;
    // Nothing is deleted in this method: it only leaves the request on the application object, and
    // does so before the restart and exit are set going.
    if (CMyApp* myApp = CMyApp::Get())
        myApp->m_bResetRequest = true;
    KvDocumentShell().RestartApplication();
    SendKvMessage(this, WM_COMMAND, ID_APP_EXIT);
}

void CMainFrame::OnShowCharacterMenu(QMenu* menu, unsigned command)
{
    // The list is rebuilt at every opening, so it follows the current history and mode. Clearing
    // also deletes the menu's old actions, and their connections with them.
    menu->clear();
    const unsigned first =
        command == unsigned(kOtherCharNewWindowCommand) ? kFirstOtherCharNewWindowItem : kFirstOtherCharSameWindowItem;
    for (const CodeHistoryItem& item : ReadCodeHistoryItems(KvDocumentShell().state.bGaijiMode, first)) {
        QAction* action = menu->addAction(item.text);
        // The id is copied because the lambda runs when the user picks the entry, long after item
        // and the list it refers to are gone.
        const unsigned id = item.command;
        connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
    }
}
