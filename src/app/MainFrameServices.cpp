// What the main frame offers the rest of the program: the active glyph
// view, bitmap documents, the character list, the child-frame count and help.

#include "app/MainFrame.h"

#include "app/AppCommandIds.h"
#include "app/ChildFrame.h"
#include "app/ChildFrameList.h"
#include "app/SubToolBar.h"
#include "chartable/CharTableWnd.h"
#include "editor/KivrelView.h"
#include "model/KivrelDoc.h"
#include "platform/AppFolders.h"
#include "platform/DocTemplate.h"
#include "platform/DocumentShell.h"
#include "platform/HelpTopics.h"
#include "platform/HelpViewer.h"
#include "platform/MDIChildWnd.h"
#include "platform/MessageService.h"
#include "platform/Settings.h"
#include "platform/WinApp.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QUrl>

namespace {

const QString kBitmapTypeName = QStringLiteral("Kivrel BmpDocument");

QString FontNameOf(const CKivrelDoc& doc)
{
    return doc.m_Names.fullName.japanese.isEmpty() ? doc.m_Names.fullName.english : doc.m_Names.fullName.japanese;
}

} // namespace

// Looks for a font window from the active child onward by really activating each next one, so the
// window found stays active. OnCheckTracedPointCount depends on that. Gives null when there is no
// child, when a full round finds no font, or when the window found is not a CChildFrame.
CKivrelView* CMainFrame::GetActiveEditView()
{
    CMDIChildWnd* start = MDIGetActive();
    CMDIChildWnd* child = start;
    // At most one round: a hidden window may never come round again.
    qsizetype steps = mdiArea()->subWindowList().size();
    while (child && !qobject_cast<CKivrelDoc*>(child->GetActiveDocument())) {
        mdiArea()->activateNextSubWindow();
        child = MDIGetActive();
        // Two stops are needed: coming back to the start, and the step count in case the start
        // never comes round. With windows A, B and C and no font, the walk goes from A to B (steps
        // 2), to C (steps 1), then back to A, and ends.
        if (child == start || --steps <= 0)
            return nullptr;
    }
    auto* frame = dynamic_cast<CChildFrame*>(child);
    return frame ? frame->GetEditView() : nullptr;
}

// The first template with this type name wins. Null stands for both no application and no match,
// and OpenBitmapDocument passes it on as a failed open.
CDocTemplate* CMainFrame::FindTemplateByTypeName(const QString& typeName) const
{
    const CWinApp* app = AfxGetApp();
    if (!app)
        return nullptr;
    for (const auto& docTemplate : app->GetDocTemplates()) {
        QString name;
        if (docTemplate->GetDocString(name, CDocTemplate::regFileTypeName) && name == typeName)
            return docTemplate.get();
    }
    return nullptr;
}

CDocument* CMainFrame::OpenBitmapDocument(const QString& path)
{
    CDocTemplate* bitmapTemplate = FindTemplateByTypeName(kBitmapTypeName);
    return bitmapTemplate ? bitmapTemplate->OpenDocumentFile(path, true) : nullptr;
}

bool CMainFrame::TraceBitmapFile(const QString& path, bool hide)
{
    // Cleared before the open, so that whatever is found there afterwards comes from this file and
    // not from an earlier trace.
    m_pTracingBitmapDoc = nullptr;
    CDocument* opened = OpenBitmapDocument(path);
    // The bitmap document records itself as it opens; a plain one is taken
    // as it was opened.
    if (!m_pTracingBitmapDoc)
        m_pTracingBitmapDoc = opened;
    if (!m_pTracingBitmapDoc)
        return false;
    // The runner is optional. Without one the bitmap is only opened, and the method still returns
    // true: the result tells that a document is there, not that it was traced.
    if (m_traceRunner)
        m_traceRunner(*m_pTracingBitmapDoc, hide);
    return true;
}

CDocument* CMainFrame::OpenDocumentByExtension(const QString& path)
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return nullptr;
    // Only the part after the last dot counts, and the dot is put back to match the templates'
    // form: "logo.v2.BMP" gives ".BMP", which equals ".bmp" below as case is ignored. A name
    // without an extension gives just ".".
    const QString extension = QLatin1Char('.') + QFileInfo(path).suffix();
    const auto& templates = app->GetDocTemplates();
    // The first template, the font's, opens through the application, which
    // hands a file another copy has open over to that copy.
    for (size_t i = 1; i < templates.size(); ++i) {
        QString filterExtension;
        if (templates[i]->GetDocString(filterExtension, CDocTemplate::filterExt)
            && filterExtension.compare(extension, Qt::CaseInsensitive) == 0)
            return templates[i]->OpenDocumentFile(path, true);
    }
    return app->OpenDocumentFile(path);
}

// Keeps to one list window: a minimized one is restored, a missing one is created for the current
// document, and in each case it is brought to the front. With neither a window nor a document
// nothing happens.
void CMainFrame::OpenCharListWindow()
{
    MainFrameState& state = KvDocumentShell().state;
    QWidget* table = state.pCharTableWnd;
    if (table && table->isMinimized()) {
        table->showNormal();
    } else if (!table) {
        CKivrelDoc* doc = CurrentDocument();
        if (!doc)
            return;
        auto* created = new CCharTableWnd(doc);
        // The window deletes itself when closed, so nothing here frees it.
        created->setAttribute(Qt::WA_DeleteOnClose);
        created->setWindowTitle(QStringLiteral("文字一覧 - ") + FontNameOf(*doc));
        FollowWindowInCommandStates(*created);
        created->ShowAtSavedPlacement();
        state.pCharTableWnd = created;
        table = created;
    }
    table->raise();
    table->activateWindow();
}

// The glyph is used only when the list has to be opened. A list already there is brought forward
// and keeps its own position.
void CMainFrame::BringCharListForward(int glyph)
{
    QWidget* table = KvDocumentShell().state.pCharTableWnd;
    if (table) {
        if (table->isMinimized())
            table->showNormal();
        table->raise();
        table->activateWindow();
        return;
    }
    OpenCharListWindow();
    // Asked again from the state, because OpenCharListWindow opens nothing when there is no
    // document; the cast then gives null.
    if (auto* opened = dynamic_cast<CCharTableWnd*>(KvDocumentShell().state.pCharTableWnd.data()))
        opened->GoToGlyph(uint16_t(glyph));
}

void CMainFrame::HideFloatingPane()
{
    for (QWidget* bar : {static_cast<QWidget*>(m_bars.rectangleBar), static_cast<QWidget*>(m_bars.ellipseBar)}) {
        if (bar && bar->isVisible())
            bar->hide();
    }
}

void CMainFrame::RecreateCharTableWnd()
{
    MainFrameState& state = KvDocumentShell().state;
    QWidget* table = state.pCharTableWnd;
    // Without this test the command below would open a list that the user did not have.
    if (!table)
        return;
    table->close();
    // The closed window is deleted only later: it is forgotten at once, so
    // that the command opens a new one.
    state.pCharTableWnd = nullptr;
    RunCommand(ID_VIEW_CHAR_LIST);
}

void CMainFrame::CloseOtherChildFrames(QWidget* keep)
{
    if (GetChildFrameCount() < 2)
        return;
    // subWindowList returns a copy, so destroying frames inside the loop does not disturb it. A
    // null keep would close them all.
    for (QMdiSubWindow* window : mdiArea()->subWindowList())
        if (auto* child = dynamic_cast<CMDIChildWnd*>(window); child && child != keep)
            child->DestroyFrame();
}

// The list is built anew at each call from the application, so the count is current but not free
// of cost.
int CMainFrame::GetChildFrameCount() const
{
    const CWinApp* app = AfxGetApp();
    return app ? CChildFrameList().Rebuild(*app) : 0;
}

// Returns 3 for maximized, 2 for minimized, 1 for a normal window and -1 when there is no child.
int CMainFrame::GetActiveChildShowCommand() const
{
    const CMDIChildWnd* child = MDIGetActive();
    if (!child)
        return -1;
    return child->isMaximized() ? 3 : child->isMinimized() ? 2 : 1;
}

void CMainFrame::HtmlHelp(unsigned context)
{
    ShowHelp(context);
}

// A dialog or tool window in front of the main window answers for itself;
// otherwise the active child frame does, else the main window.
unsigned CMainFrame::ActiveHelpContext()
{
    QWidget* front = QApplication::activeModalWidget();
    if (!front)
        front = QApplication::activeWindow();
    if (front && front != this)
        return WindowHelpContext(front);
    if (CMDIChildWnd* child = MDIGetActive())
        return WindowHelpContext(child);
    return HelpContext::kMainWindow;
}

// Hides the tool windows when the program loses the front and shows them when it returns. Without
// a current document it does nothing, not even for the character list.
void CMainFrame::OnApplicationStateChanged(Qt::ApplicationState appState)
{
    CKivrelDoc* doc = CurrentDocument();
    if (!doc)
        return;
    const bool active = appState == Qt::ApplicationActive;
    // A null window, or a setting that is missing or 0, is left alone. Every state other than
    // active hides the window, and the return shows it only if it is not visible.
    auto follow = [active](QWidget* window, const QString& setting) {
        int32_t hides = 0;
        if (!window || !ReadSettingDword(QStringLiteral("Settings"), setting, hides) || hides == 0)
            return;
        if (!active)
            window->hide();
        else if (!window->isVisible()) {
            // Showing a window normally activates it, which would take the focus from the window
            // the user has just come back to.
            window->setAttribute(Qt::WA_ShowWithoutActivating);
            window->show();
        }
    };
    follow(KvDocumentShell().state.pCharTableWnd, QStringLiteral("CHRTBLWND_bHidesOnDeactivate"));
    // The preview and the related window share one setting, so they hide together; the character
    // list has its own.
    follow(doc->m_pPreviewWnd, QStringLiteral("bHidesOnDeactivate"));
    follow(doc->m_pRelatedWnd, QStringLiteral("bHidesOnDeactivate"));
}
