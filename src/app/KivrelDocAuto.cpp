/*
 * Gives macros access to a font document: its path and state, the outline points and width of the
 * glyph in the active window, and showing, saving and closing. Most operations start with
 * FindActiveGlyph, which looks the glyph up anew on each call, and give up when it has no record.
 * Errors go to the script through Raise, after which the method still returns normally with a
 * neutral value. Changes to a glyph mark both its record and the document as modified and redraw
 * the view.
 */
#include "app/KivrelDocAuto.h"

#include "app/AutomationError.h"
#include "app/AutomationErrorTexts.h"
#include "app/AutomationOutline.h"
#include "app/ChildFrame.h"
#include "app/KivrelAutoProxy.h"
#include "editor/KivrelView.h"
#include "model/CharDataBounds.h"
#include "model/DocumentWindows.h"
#include "model/KivrelDoc.h"
#include "platform/DocumentShell.h"
#include "platform/MDIFrameWnd.h"
#include "platform/MessagePump.h"
#include "platform/MessageService.h"
#include "platform/Messages.h"
#include "platform/CodeConversion.h"
#include "platform/CommandIds.h"
#include "model/GlyphShowRequest.h"
#include "platform/WinApp.h"

#include <QJSEngine>

CKivrelDocAuto::CKivrelDocAuto(CKivrelDoc& document) : QObject(&document), m_document(&document) {}

// The object is created on first use as a child of the document, so later calls find the same one
// and it is destroyed with the document.
CKivrelDocAuto* CKivrelDocAuto::Of(CKivrelDoc& document)
{
    if (auto* existing = document.findChild<CKivrelDocAuto*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new CKivrelDocAuto(document);
}

// Null when no document is open or the current one is of another class.
QObject* CKivrelDocAuto::OfCurrentDocument()
{
    auto* document = qobject_cast<CKivrelDoc*>(KvDocumentShell().state.pCurrentDoc.data());
    return document ? Of(*document) : nullptr;
}

QString CKivrelDocAuto::Name() const
{
    const QString path = FullName();
    // Without a slash lastIndexOf gives -1, so mid starts at 0 and the whole text is the name.
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString CKivrelDocAuto::FullName() const
{
    return m_document ? m_document->GetPathName() : QString();
}

QString CKivrelDocAuto::Path() const
{
    const QString path = FullName();
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.left(slash);
}

QObject* CKivrelDocAuto::Application() const
{
    return CKivrelAutoProxy::Current();
}

bool CKivrelDocAuto::Saved() const
{
    return m_document && !m_document->IsModified();
}

int CKivrelDocAuto::UnitsPerEm() const
{
    return m_document ? m_document->m_head.unitsPerEm : 0;
}

void CKivrelDocAuto::Raise(int code)
{
    ThrowAutomationError(this, code, AutomationErrorText(code));
}

// An empty result has several causes, and only one raises an error: an active window that is not a
// glyph window. No active window, no document, a glyph number outside the table or a glyph that
// fails to load give it silently. Callers must test `record` before using the rest.
CKivrelDocAuto::ActiveGlyph CKivrelDocAuto::FindActiveGlyph()
{
    CMDIFrameWnd* frame = AfxGetMainWnd();
    CMDIChildWnd* child = frame ? frame->MDIGetActive() : nullptr;
    if (!child || !m_document)
        return {};
    auto* glyphFrame = dynamic_cast<CChildFrame*>(child);
    CKivrelView* view = glyphFrame ? glyphFrame->GetEditView() : nullptr;
    if (!view) {
        Raise(kAutoErrNotGlyphWindow);
        return {};
    }
    const int glyph = view->GetShownGlyph();
    if (glyph < 0 || size_t(glyph) >= m_document->m_CharData.size() || !m_document->LoadGlyph(uint16_t(glyph)))
        return {};
    return {&m_document->m_CharData[size_t(glyph)], view, uint16_t(glyph)};
}

int CKivrelDocAuto::TotalPoint()
{
    const ActiveGlyph active = FindActiveGlyph();
    return active.record ? int(active.record->m_Outline.size()) : 0;
}

// Raises only for an index outside the outline; without an active glyph it just returns null. The
// pointer leads into the outline itself, so use it before points are added or removed.
const CGlyphPoint* CKivrelDocAuto::PointAt(int index)
{
    const ActiveGlyph active = FindActiveGlyph();
    if (!active.record)
        return nullptr;
    if (index < 0 || size_t(index) >= active.record->m_Outline.size()) {
        Raise(kAutoErrNoPoint);
        return nullptr;
    }
    return &active.record->m_Outline[size_t(index)];
}

int CKivrelDocAuto::GetPointX(int index)
{
    const CGlyphPoint* point = PointAt(index);
    return point ? point->x : 0;
}

int CKivrelDocAuto::GetPointY(int index)
{
    const CGlyphPoint* point = PointAt(index);
    return point ? point->y : 0;
}

int CKivrelDocAuto::GetPointFlags(int index)
{
    const CGlyphPoint* point = PointAt(index);
    return point ? MacroPointFlags(point->flags) : 0;
}

// Gives the script x, y and flags in one object, with the same flag conversion as GetPointFlags.
// The result is undefined when there is no such point or no script engine is tied to this object.
QJSValue CKivrelDocAuto::GetPoint2(int index)
{
    const CGlyphPoint* point = PointAt(index);
    QJSEngine* engine = qjsEngine(this);
    if (!point || !engine)
        return {};
    QJSValue result = engine->newObject();
    result.setProperty(QStringLiteral("x"), point->x);
    result.setProperty(QStringLiteral("y"), point->y);
    result.setProperty(QStringLiteral("flags"), MacroPointFlags(point->flags));
    return result;
}

void CKivrelDocAuto::AddPoint(int x, int y, int flags)
{
    const ActiveGlyph active = FindActiveGlyph();
    if (!active.record)
        return;
    CCharData& record = *active.record;
    const MacroPointResult result = AppendMacroPoint(record.m_Outline, x, y, flags);
    // On an error the method leaves before the tool, the bounds and the modified marks are
    // touched.
    if (result.error) {
        Raise(result.error);
        return;
    }
    // A point that ends its contour switches to the select tool and has the next point start a new
    // contour; otherwise the pen stays active and the contour goes on.
    record.m_Edit.Write().m_Tool = result.endsContour ? GlyphTool::Select : GlyphTool::Pen;
    record.m_Edit.Write().m_bStartNewContour = result.endsContour ? 1 : 0;
    FinishPointChange(active);
}

// The common end of a point edit. It needs an `active` with a record, and the bounds are
// recalculated before the view and the point table are refreshed.
void CKivrelDocAuto::FinishPointChange(const ActiveGlyph& active)
{
    active.record->m_bModified = 1;
    CalcCharDataBounds(*active.record);
    m_document->SetModifiedFlag(true);
    active.view->update();
    RefreshActivePointTable();
}

// Outline state 1 passes, and state 0 only with `acceptEmpty`. State 2 raises an error, while
// other refusals return an empty result silently.
CKivrelDocAuto::ActiveGlyph CKivrelDocAuto::FindClosedGlyph(bool acceptEmpty)
{
    const ActiveGlyph active = FindActiveGlyph();
    if (!active.record)
        return {};
    const int state = m_document->GetActiveOutlineState();
    if (state == 2) {
        Raise(kAutoErrContourOpen);
        return {};
    }
    return state == 1 || (acceptEmpty && state == 0) ? active : ActiveGlyph{};
}

void CKivrelDocAuto::RunDocumentCommand(unsigned id)
{
    m_document->OnCmdMsg(id, CmdCode::Command, nullptr);
}

// Handles the waiting messages first, so a macro that keeps running into errors still lets the
// window respond.
void CKivrelDocAuto::PumpAndRaise(int code)
{
    PumpPendingMessages();
    Raise(code);
}

bool CKivrelDocAuto::StopRequested()
{
    if (!KvDocumentShell().state.bMacroStopRequest)
        return false;
    PumpAndRaise(kAutoErrStopped);
    return true;
}

// Tells whether the code leads to a glyph to show. CIDs and converted Type 1 codes also yield the
// glyph's index; on the ordinary path `glyph` stays 0xFFFF and the code alone identifies it.
bool CKivrelDocAuto::ResolveShownGlyph(int codeKind, uint32_t code, bool vertical, uint16_t& glyph) const
{
    glyph = 0xFFFF;
    if (codeKind == 4) {
        const uint16_t cidGlyph = m_document->GlyphOfCid(code);
        if (cidGlyph >= m_document->m_CharData.size())
            return false;
        glyph = vertical ? m_document->GetVertGlyph(cidGlyph) : cidGlyph;
        // GetCode gives a vertical form its own CID and says it is one: as
        // its own vertical form it comes back the way it went out.
        if (glyph == 0xFFFF && vertical && m_document->IsVerticalFormGlyph(cidGlyph))
            glyph = cidGlyph;
        return glyph != 0xFFFF;
    }
    // A Type 1 font finds its glyphs by its encoding's codes, which GetCode
    // gives as Shift-JIS and converts to JIS and Unicode: such a code is
    // converted back the same way.
    if (m_document->m_bType1Mode && codeKind != CodeKind::ShiftJis) {
        const uint32_t encoded = ConvertCodeToSJIS(code, codeKind, m_document->m_FontKind);
        glyph = m_document->GetGlyphIndex(encoded, 0, CodeKind::ShiftJis, 0);
        // Vertical forms are refused on this path, whatever the code.
        return !vertical && m_document->IsValidGlyph(glyph);
    }
    if (!m_document->HasGlyphForCode(code, 0, codeKind))
        return false;
    return !vertical || m_document->HasVertGlyph(m_document->GetGlyphIndex(code, 0, codeKind, 0));
}

void CKivrelDocAuto::SetCode2(int type, double code, bool vertical, bool newWindow)
{
    if (!FindActiveGlyph().record || StopRequested())
        return;
    if (type < 0 || type > 3) {
        PumpAndRaise(kAutoErrBadCodeType);
        return;
    }
    // Macro types 0 to 3 become code kinds 1 to 4, so type 3 is the CID case of ResolveShownGlyph.
    const int codeKind = type + 1;
    // A negative number, one above 0x10FFFF or NaN becomes 0xFFFFFFFF, which is refused below. The
    // range is tested before the conversion, which drops a fraction: 65.9 gives 65.
    const uint32_t value = code >= 0 && code <= 0x10FFFF ? uint32_t(code) : 0xFFFFFFFF;
    uint16_t glyph = 0xFFFF;
    if (value == 0xFFFFFFFF || !ResolveShownGlyph(codeKind, value, vertical, glyph)) {
        PumpAndRaise(kAutoErrNoGlyph);
        return;
    }
    // The point table is synchronised while the old glyph is still the one shown.
    SyncActivePointTable();
    m_document->ShowGlyph({newWindow ? 1 : 0, value, codeKind, vertical ? 1 : 0, glyph});
    PumpPendingMessages();
}

void CKivrelDocAuto::SetCode(int type, double code, bool vertical)
{
    SetCode2(type, code, vertical, false);
}

void CKivrelDocAuto::Save()
{
    if (!FindActiveGlyph().record)
        return;
    if (!m_document->m_bEditable) {
        Raise(kAutoErrReadOnly);
        return;
    }
    if (m_document->m_bInstalledFont || m_document->m_bSystemFolder) {
        Raise(kAutoErrInstalledFont);
        return;
    }
    m_document->OnFileSave();
}

void CKivrelDocAuto::PostClose()
{
    if (CMDIFrameWnd* frame = AfxGetMainWnd())
        PostKvCommand(frame, ID_FILE_CLOSE);
}

// Returns 0 when there was nothing to ask, 1 after saving, 2 when the changes were discarded and 3
// when the font stays open because of a cancel or a failed save. A modified font that is not
// editable closes without a question and gives 0. Without an active glyph the answer is also 0,
// but nothing is closed.
int CKivrelDocAuto::CloseAskSave()
{
    if (!FindActiveGlyph().record)
        return 0;
    int result = 0;
    if (m_document->IsModified() && m_document->m_bEditable) {
        if (CMDIFrameWnd* frame = AfxGetMainWnd()) {
            frame->raise();
            frame->activateWindow();
        }
        const int answer = KvMessageBox(QStringLiteral("ﾃﾞｰﾀが変更されています。保存しますか？"), MB_YESNOCANCEL);
        if (answer == IDCANCEL)
            return 3;
        if (answer == IDYES) {
            m_document->OnFileSave();
            // A failed save keeps the font open and modified: nothing is lost.
            if (!m_document || m_document->IsModified())
                return 3;
            result = 1;
        } else {
            result = 2;
        }
    }
    // Clears the mark after a "no" as well, so the posted close finds an unmodified document.
    m_document->SetModifiedFlag(false);
    PostClose();
    return result;
}

int CKivrelDocAuto::Width()
{
    const ActiveGlyph active = FindActiveGlyph();
    return active.record ? m_document->GetAdvanceWidth(active.glyph) : 0;
}

void CKivrelDocAuto::SetWidth(double width)
{
    const ActiveGlyph active = FindActiveGlyph();
    if (!active.record)
        return;
    if (RefuseFixedWidth(active))
        return;
    // Written as a negated range so that NaN is refused too. The limit keeps the value within 16
    // bits, and a fraction is cut off: 512.9 sets 512.
    if (!(width >= 0 && width <= 30000)) {
        Raise(kAutoErrOutOfRange);
        return;
    }
    m_document->SetAdvanceWidth(active.glyph, uint16_t(width));
    active.record->m_bModified = 1;
    m_document->SetModifiedFlag(true);
    active.view->update();
}

// Either condition is enough to refuse: the gaiji mode, which is not tied to one document, or the
// fixed-width flag of this glyph. `active.record` must not be null.
bool CKivrelDocAuto::RefuseFixedWidth(const ActiveGlyph& active)
{
    if (!CKivrelDoc::IsGaijiModeActive() && !(active.record->m_Flags & CharFlag::FixedWidth))
        return false;
    Raise(kAutoErrCannotSet);
    return true;
}
