// The main frame's private messages, the closing and session-end questions
// while a long job runs, and the message pump of the long jobs.

#include "app/MacroRunner.h"
#include "app/MainFrame.h"

#include "app/ChildFrame.h"
#include "app/ChildFrameCodeBar.h"
#include "app/MeterStatusBar.h"
#include "editor/KivrelView.h"
#include "model/CopyGlyphMessage.h"
#include "model/GlyphShowRequest.h"
#include "model/KivrelDoc.h"
#include "platform/DocumentShell.h"
#include "platform/MessagePump.h"
#include "platform/MessageService.h"
#include "platform/WinApp.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMenuBar>
#include <QToolBar>

namespace {

constexpr unsigned kAbortJobMessage = WM_USER + 100;
constexpr unsigned kTracedOutlineMessage = WM_USER + 103;
constexpr unsigned kApplyCharInfoMessage = WM_USER + 106;
constexpr unsigned kApplyOptionsMessage = WM_USER + 107;
constexpr unsigned kCancelValidationMessage = WM_USER + 111;
constexpr unsigned kPreviewPrintMessage = WM_USER + 112;
constexpr unsigned kPreviewCloseMessage = WM_USER + 113;
constexpr unsigned kToolbarSizeChangedMessage = WM_USER + 118;

// More points than this may keep the font from being recognised.
constexpr size_t kTracedPointLimit = 10000;

const char kPointCountWarning[] =
    "制御点の数が10,000を越えています。\nフォントとして正しく認識されない可能性があります。";
const char kDoNotShowAgain[] = "次回から表示しない";
const char kMacroRunning[] = "マクロを実行中です。終了するまでお待ちください。";
const char kStopBatchCopy[] = "一括コピーを中止しますか？";
const char kStopMiddleFont[] = "「２つのフォントから中間フォントを作成」を中止しますか？";

} // namespace

void CMainFrame::AddMessageHandlers()
{
    // Wraps handlers that return nothing into the form the message map takes; the sender gets 0 as
    // the answer to each of them.
    auto add = [this](unsigned message, std::function<void(uintptr_t, intptr_t)> handler) {
        m_messageMap.add(message, [handler](uintptr_t wParam, intptr_t lParam) {
            handler(wParam, lParam);
            return intptr_t{0};
        });
    };
    add(kAbortJobMessage, [this](uintptr_t, intptr_t) { OnAbortJobRequest(); });
    // Only a wParam of exactly 1 asks for a history entry; any other value takes the path for a
    // newly opened font or another window.
    add(kDocumentChangedMessage, [this](uintptr_t wParam, intptr_t) { OnDocumentChanged(wParam == 1); });
    add(kTracedOutlineMessage, [this](uintptr_t, intptr_t) { OnCheckTracedPointCount(); });
    add(kApplyCharInfoMessage, [this](uintptr_t, intptr_t) {
        CChildFrame* frame = ActiveGlyphFrame();
        if (auto* doc = frame ? qobject_cast<CKivrelDoc*>(frame->GetActiveDocument()) : nullptr)
            doc->ApplyCharInfoSheet();
    });
    add(kApplyOptionsMessage, [this](uintptr_t, intptr_t) {
        CChildFrame* frame = ActiveGlyphFrame();
        if (auto* doc = frame ? qobject_cast<CKivrelDoc*>(frame->GetActiveDocument()) : nullptr)
            doc->ApplyOptions();
    });
    add(kCancelValidationMessage, [this](uintptr_t, intptr_t) {
        if (CKivrelDoc* doc = CurrentDocument())
            doc->m_bFileCheckCancel = true;
    });
    // GetActiveEditView may activate another child window on its way to a font, so this message
    // can change which window is in front.
    add(kPreviewPrintMessage, [this](uintptr_t, intptr_t) {
        if (CKivrelView* view = GetActiveEditView())
            view->StartPrintJob();
    });
    add(kPreviewCloseMessage, [this](uintptr_t, intptr_t) {
        if (CKivrelView* view = GetActiveEditView())
            view->OnPrintRequest();
    });
    add(kToolbarSizeChangedMessage, [this](uintptr_t, intptr_t) { CheckToolbarButtonSizeSetting(); });
    add(kSyncShowGlyphMessage,
        [this](uintptr_t wParam, intptr_t lParam) { OnSyncShowGlyph(uint32_t(wParam), uint32_t(lParam)); });
    add(kSyncShowCodeMessage,
        [this](uintptr_t wParam, intptr_t lParam) { OnSyncShowCode(uint32_t(wParam), uint32_t(lParam)); });
}

CKivrelDoc* CMainFrame::CurrentDocument() const
{
    return qobject_cast<CKivrelDoc*>(KvDocumentShell().state.pCurrentDoc.data());
}

// Null both when no child window is active and when the active one is of another type, so callers
// have to test the result.
CChildFrame* CMainFrame::ActiveGlyphFrame() const
{
    return dynamic_cast<CChildFrame*>(MDIGetActive());
}

void CMainFrame::OnAbortJobRequest()
{
    MainFrameState& state = KvDocumentShell().state;
    // Both flags are set without asking which job runs. A value left over does no harm to the
    // blend, whose progress object resets its flag at the start. The 1 means a plain cancel:
    // unlike 2 and 3, it does not make OnMakeMiddleFile end the program afterwards.
    state.nBatchCopyAbort = 1;
    state.nMiddleFontAbort = 1;
}

// Serves two events. With pushHistory the glyph on show has changed, and the history, code bar and
// embedded bitmap window follow. Without it the zoom controls, the status text and the tabs are
// brought in line with the font. The redraws around these branches are common to both.
void CMainFrame::OnDocumentChanged(bool pushHistory)
{
    CChildFrame* frame = ActiveGlyphFrame();
    auto* doc = frame ? qobject_cast<CKivrelDoc*>(frame->GetActiveDocument()) : nullptr;
    CKivrelView* view = frame ? frame->GetEditView() : nullptr;
    if (!doc || !view)
        return;
    MainFrameState& state = KvDocumentShell().state;
    frame->CommitPointTableEdit();
    view->ShowCurrentGlyph();
    if (pushHistory) {
        // The suppress flag works once: it skips a single history entry and is cleared just below,
        // so the next glyph is recorded again. Calls without pushHistory leave it waiting.
        if (!state.bSuppressHistory)
            frame->OnGlyphShown(view->m_nGlyph);
        state.bSuppressHistory = false;
        if (state.bGaijiMode && frame->codeBar())
            frame->codeBar()->update();
        if (frame->m_pEmbeddedBitmapFrame)
            frame->m_pEmbeddedBitmapFrame->update();
    }
    if (CView* table = frame->GetSplitterPane(0))
        table->update();
    if (state.pCharTableWnd)
        state.pCharTableWnd->update();
    if (!pushHistory) {
        // A font just opened or another window: the zoom controls follow its
        // em, and the loading message has done its work.
        m_bars.setFontUnitsPerEm(doc->m_head.unitsPerEm);
        if (!m_bars.statusBar->progressShown())
            m_bars.statusBar->setPaneText(0, QString());
        // 3 is the number GetActiveChildShowCommand uses for a maximized window. The m_bTabs test
        // keeps the tabs from being switched on a second time.
        if (frame->GetShowCommand() == 3 && !m_bTabs)
            SetMdiTabs(true);
    }
    doc->RefreshRelatedWindow();
    doc->RefreshPreviewWindow();
    view->setFocus();
}

void CMainFrame::OnCheckTracedPointCount()
{
    MainFrameState& state = KvDocumentShell().state;
    // Exactly 10000 points pass silently and 10001 bring the warning. It only informs: the outline
    // is inserted below whatever the user does. A tick is kept in the frame's state, which
    // silences later warnings.
    if (m_TracedOutline.size() > kTracedPointLimit && !state.bNoPointCountWarning) {
        bool ticked = false;
        KvMessageBoxWithCheck(QString::fromUtf8(kPointCountWarning), MB_OK | MB_ICONWARNING,
                              QString::fromUtf8(kDoNotShowAgain), ticked);
        if (ticked)
            state.bNoPointCountWarning = true;
    }
    // GetActiveEditView walks to the first window of the font and leaves it active.
    if (GetActiveEditView())
        if (auto* doc = qobject_cast<CKivrelDoc*>(MDIGetActive()->GetActiveDocument()))
            doc->InsertTracedOutline(m_TracedOutline, m_nTracedAdvance);
    if (state.pCharTableWnd)
        state.pCharTableWnd->update();
}

void CMainFrame::OnSyncShowGlyph(uint32_t glyph, uint32_t codeWord)
{
    CKivrelDoc* doc = CurrentDocument();
    if (!doc)
        return;
    // No request comes back when the copied glyph cannot be turned into one for this document; the
    // view then stays as it is.
    if (const std::optional<GlyphShowRequest> request = GlyphRequestFromCopy(*doc, glyph, codeWord))
        doc->ShowGlyph(*request);
}

// Differs from OnSyncShowGlyph in that the sender gives a character code, not a glyph number: the
// number is looked up in this document's own font, where the same code may have another glyph.
void CMainFrame::OnSyncShowCode(uint32_t selector, uint32_t codeWord)
{
    CKivrelDoc* doc = CurrentDocument();
    if (!doc)
        return;
    const SyncGlyphParam word = SplitSyncGlyphParam(codeWord);
    const uint16_t id = doc->GetGlyphIndex(word.code, selector, word.codeKind, word.vertical ? 1 : 0);
    doc->ShowGlyph({word.newWindow ? 1 : 0, word.code, word.codeKind, word.vertical ? 1 : 0, id});
}

bool CMainFrame::PumpPendingMessages()
{
    // The leading :: picks the free function; without it the method would call itself without end.
    // Its zero becomes false, which the blend's progress object takes as a sign to quit.
    return ::PumpPendingMessages() != 0;
}

// Returns true whenever one of the two jobs runs, even if the user agrees to stop it, because the
// job must first notice the flag and unwind. The caller's abortValue tells the job's starter why
// it ended: closeEvent passes 2, QueryEndSession 3. At most one question is asked per call, with
// the batch copy first.
bool CMainFrame::RefuseCloseForJob(int abortValue)
{
    MainFrameState& state = KvDocumentShell().state;
    if (state.bBatchCopy) {
        // Any answer other than No stops the job, so a box that ends without a plain Yes or No
        // counts as agreement.
        if (KvMessageBox(QString::fromUtf8(kStopBatchCopy), MB_YESNO | MB_ICONQUESTION) != IDNO)
            state.nBatchCopyAbort = abortValue;
        return true;
    }
    if (state.bMiddleFontRunning) {
        if (KvMessageBox(QString::fromUtf8(kStopMiddleFont), MB_YESNO | MB_ICONQUESTION) != IDNO)
            state.nMiddleFontAbort = abortValue;
        return true;
    }
    return false;
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    const MainFrameState& state = KvDocumentShell().state;
    // A running job pumps messages and may be here re-entrantly: it is only
    // asked to stop, and ends itself.
    if (state.bMacroRunning) {
        // Refused in both branches below: the macro's own call is still on the stack, so the
        // window must not go yet.
        event->ignore();
        // The user's close (the close box from the window system; the exit
        // command asks before it closes) waits for the macro.
        if (event->spontaneous()) {
            RefuseCloseForMacro();
            return;
        }
        // The program's end (SIGTERM) closes as it would without a macro: the
        // macro gives way first, and the window closes once it has ended
        // (RunScript).
        m_bCloseAfterMacro = true;
        // The flag is set before the stop is requested, so RunScript finds it however soon the
        // macro gives way, and then queues the close again.
        StopRunningMacro(MacroStop::ProgramEnds);
        return;
    }
    // The order matters: saving and the file check refuse silently, and the job question is asked
    // only when neither is going on. After a Yes during a blend, the 2 makes OnMakeMiddleFile post
    // the exit command once the job has returned, so the user need not close again.
    if (IsSaving() || state.bFileCheck || RefuseCloseForJob(2)) {
        event->ignore();
        return;
    }
    // A window that was never shown has no placement worth keeping.
    if (isVisible())
        SaveWindowPlacement(CaptureWindowPlacement(*this));
    CMDIFrameWnd::closeEvent(event);
}

// Has to ask here, because a close() made by the program is not spontaneous: closeEvent would take
// it for the program's end and stop the macro instead of waiting for it.
void CMainFrame::OnAppExit()
{
    if (RefuseCloseForMacro())
        return;
    close();
}

bool CMainFrame::RefuseCloseForMacro()
{
    if (!KvDocumentShell().state.bMacroRunning)
        return false;
    KvMessageBox(QString::fromUtf8(kMacroRunning), MB_OK);
    return true;
}

// The macro is stopped last, when nothing can refuse any more, so a session end that is called off
// leaves it running. A Yes to the job question still returns false: the flag becomes 3, the blend
// sees it as not zero and stops, and OnMakeMiddleFile then posts the exit. Tracing refuses without
// a message.
bool CMainFrame::QueryEndSession()
{
    CWinApp* app = AfxGetApp();
    if (app && !app->SaveAllModified())
        return false;
    if (RefuseCloseForJob(3))
        return false;
    if (KvDocumentShell().state.bTracing)
        return false;
    // The session ends as it would without a macro: the macro gives way.
    StopRunningMacro(MacroStop::ProgramEnds);
    return true;
}
