// Bringing a glyph on screen: the single road from a code or a glyph id to
// the document's current glyph, the created-characters list of the character
// table, the main frame's refresh and the running copies that follow along;
// and the commands that move from glyph to glyph.

#include "model/CopyGlyphMessage.h"
#include "model/DocumentWindows.h"
#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"
#include "platform/DocumentShell.h"
#include "platform/MDIChildWnd.h"
#include "platform/MDIFrameWnd.h"
#include "platform/MessageService.h"
#include "platform/Messages.h"
#include "platform/Settings.h"
#include "platform/View.h"
#include "platform/WinApp.h"

#include <QFileInfo>
#include <QGuiApplication>

#include <algorithm>

namespace {

const char* const kNoSuchCharacter = "文字は存在しません。";

} // namespace

// Gives null when there is no main window, when the active child window belongs to another
// document, or when its view is not a glyph view, so callers must test the result.
CGlyphViewLink* CKivrelDoc::GetActiveEditView() const
{
    CMDIFrameWnd* frame = AfxGetMainWnd();
    CMDIChildWnd* child = frame ? frame->MDIGetActive() : nullptr;
    if (!child || child->GetActiveDocument() != this)
        return nullptr;
    return dynamic_cast<CGlyphViewLink*>(child->GetActiveView());
}

uint16_t CKivrelDoc::GetActiveViewGlyph() const
{
    // With no editing window of this document active, the last glyph shown through ShowGlyph
    // stands in.
    const CGlyphViewLink* view = GetActiveEditView();
    return view ? uint16_t(view->GetShownGlyph()) : uint16_t(m_CurrentGlyph);
}

uint32_t CKivrelDoc::GetActiveViewCode() const
{
    return GlyphToUnicode(GetActiveViewGlyph());
}

bool CKivrelDoc::IsActiveGlyphVerticalForm() const
{
    const uint16_t glyph = GetActiveViewGlyph();
    // The validity test must come first, since the glyph number is used as an index into the
    // records.
    return IsValidGlyph(glyph) && (m_CharData[glyph].m_Flags & CharFlag::VerticalForm) != 0;
}

bool CKivrelDoc::IsGaijiModeActive()
{
    const MainFrameState& frame = KvDocumentShell().state;
    // The mode alone is not enough: until a face name is set, it counts as inactive.
    return frame.bGaijiMode && !frame.gaijiFaceName.isEmpty();
}

void CKivrelDoc::GetOpenGlyphCodes(std::vector<uint32_t>& codes, int codeKind) const
{
    // The list is built afresh, with one entry for each glyph view in view order. Two windows with
    // the same code give it twice.
    codes.clear();
    for (CView* view : GetViews()) {
        const auto* glyphView = dynamic_cast<const CGlyphViewLink*>(view);
        if (!glyphView)
            continue;
        const uint16_t glyph = uint16_t(glyphView->GetShownGlyph());
        uint32_t value = 0;
        // Taken before the zero test at the end of the loop, so glyph 0 stays in the list for this
        // kind.
        if (codeKind == CodeKind::Cid) {
            codes.push_back(glyph);
            continue;
        }
        if (m_bType1Mode && (codeKind == CodeKind::ShiftJis || codeKind == CodeKind::Jis)) {
            // A negative answer from GetType1GlyphCode becomes 0 and is then left out like any
            // other glyph without a code.
            value = uint32_t(std::max(0, GetType1GlyphCode(glyph)));
        } else if (codeKind == CodeKind::ShiftJis) {
            value = ConvertCodeToSJIS(GlyphToUnicode(glyph), CodeKind::Unicode, m_FontKind);
        } else if (codeKind == CodeKind::Jis) {
            value = ConvertCodeToJIS(GlyphToUnicode(glyph), CodeKind::Unicode, m_FontKind);
        } else {
            value = GlyphToUnicode(glyph);
        }
        if (value != 0)
            codes.push_back(value);
    }
}

// Settles on a glyph, looks for a window that already shows it, and otherwise loads it, makes it
// current, updates the created list, tells the main frame and lastly the synchronised copies.
// False means that the request led to no valid glyph, and nothing has been changed by then.
bool CKivrelDoc::ShowGlyph(GlyphShowRequest request)
{
    uint16_t glyph = request.wGlyph;
    uint32_t code = request.dwCode;
    int codeKind = request.nCodeKind;
    // The value 0xFFFF asks for a lookup by code. A glyph given without a code is shown by its
    // CID: glyph 12 with code 0 goes on as kind Cid with CidOfGlyph(12). A glyph given with a code
    // keeps both as they came.
    if (glyph == 0xFFFF) {
        glyph = GetGlyphIndex(code, 0, codeKind, request.bVertical);
    } else if (code == 0) {
        codeKind = CodeKind::Cid;
        code = CidOfGlyph(glyph);
    }
    if (glyph == 0xFFFF || !IsValidGlyph(glyph))
        return false;

    // A window that already shows the glyph is only brought forward.
    for (CView* view : GetViews()) {
        auto* glyphView = dynamic_cast<CGlyphViewLink*>(view);
        if (glyphView && uint16_t(glyphView->GetShownGlyph()) == glyph) {
            // Returns before the current glyph, the created list and the synchronised copies are
            // touched.
            glyphView->ActivateFrame();
            return true;
        }
    }

    CCharData& record = m_CharData[glyph];
    // Remembered before the load below, because the metrics step needs to know whether the outline
    // was there beforehand.
    const bool wasLoaded = record.m_bOutlineLoaded != 0;
    // A glyph that cannot be decoded is named each time it is shown.
    if ((!wasLoaded || record.HoldsUndecodedCharString()) && !GetPathName().isEmpty())
        LoadGlyph(glyph);
    // Runs on the first showing, or later if the metrics were never refreshed. An undo history
    // that already exists is kept, so earlier steps survive.
    if (!wasLoaded || !record.m_bMetricsRefreshed) {
        RefreshCharMetrics(glyph, GetAdvanceWidth(glyph));
        record.m_bMetricsRefreshed = 1;
        if (!HasUndoHistory(glyph))
            ResetUndoHistory(glyph);
    }
    // Set here as well because a document without a path skips LoadGlyph; its glyph counts as
    // loaded from now on.
    record.m_bOutlineLoaded = 1;

    // Must be read before m_CurrentGlyph changes: without an active editing window
    // GetActiveViewGlyph falls back to that member and would return the new glyph.
    const uint16_t previousGlyph = GetActiveViewGlyph();
    m_CurrentGlyph = glyph;
    CDocumentWindows& windows = KvDocumentWindows();
    bool tableChanged = windows.AddCreatedChar(codeKind, code, request.bVertical != 0);

    // Stays 0 for a new window and becomes 1 when the glyph replaces the one in the present
    // window.
    uintptr_t notification = 0;
    if (request.bNewWindow) {
        KvDocumentShell().NewWindowForActiveDocument();
    } else {
        // A glyph that was only looked at leaves the created list again.
        if (IsValidGlyph(previousGlyph) && previousGlyph != glyph) {
            const CCharData& previous = m_CharData[previousGlyph];
            if (!previous.m_bModified && previous.m_Outline.empty() && windows.RemoveCreatedChar(previousGlyph))
                tableChanged = true;
        }
        notification = 1;
    }
    if (CMDIFrameWnd* frame = AfxGetMainWnd())
        SendKvMessage(frame, kDocumentChangedMessage, notification, 0);
    // One layout refresh covers both the character added and the one removed.
    if (tableChanged)
        windows.RefreshCharTableLayout();

    SendGlyphToSyncedWindows(glyph, code, codeKind, request);
    return true;
}

// The two groups get different messages. syncCopies receive the code in the kind it was asked for,
// while syncSiblings are never sent a CID: it is first turned into a character code, with its
// variation selector beside it.
void CKivrelDoc::SendGlyphToSyncedWindows(uint16_t glyph, uint32_t code, int codeKind, const GlyphShowRequest& request)
{
    CDocumentShell& shell = KvDocumentShell();
    const bool newWindow = request.bNewWindow != 0;
    const bool vertical = request.bVertical != 0;
    if (!shell.state.syncCopies.empty()) {
        const CopyGlyphMessage message = GlyphMessageForCopies(*this, glyph, code, codeKind, newWindow, vertical);
        shell.SendToCopies(shell.state.syncCopies, kSyncShowGlyphMessage, message.wParam, message.lParam);
    }
    if (!shell.state.syncSiblings.empty()) {
        uint32_t sent = code;
        uint32_t selector = 0;
        int sentKind = codeKind;
        if (codeKind == CodeKind::Cid) {
            sentKind = CodeKind::Unicode;
            // A Type 1 font has its own glyph codes; a glyph without one is sent as 0.
            if (m_bType1Mode)
                sent = uint32_t(std::max(0, GetType1GlyphCode(glyph)));
            else
                GetGlyphUnicodeAndSelector(glyph, sent, selector);
        }
        shell.SendToCopies(shell.state.syncSiblings, kSyncShowGlyphMessage, selector,
                           MakeSyncGlyphParam(sent, sentKind, newWindow, vertical));
    }
}

bool CKivrelDoc::ShowNextGlyph(int bNewWindow)
{
    // Holding Shift makes the step pass over glyphs without an outline; ShowPrevGlyph does the
    // same in the other direction.
    return ShowAdjacentGlyph(bNewWindow, 1, QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier));
}

bool CKivrelDoc::ShowPrevGlyph(int bNewWindow)
{
    return ShowAdjacentGlyph(bNewWindow, -1, QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier));
}

// Starts from the glyph of the active window. The result tells whether there was a neighbour to go
// to: from glyph 0 a step of -1 gives -1, which ends in the message and false.
bool CKivrelDoc::ShowAdjacentGlyph(int bNewWindow, int step, bool skipEmpty)
{
    if (QWidget* table = KvDocumentShell().state.pCharTableWnd.data())
        table->update();
    const int numGlyphs = m_maxp.numGlyphs;
    int candidate = int(GetActiveViewGlyph()) + step;
    if (skipEmpty) {
        // One file view serves the whole walk instead of a new one for each glyph looked at.
        FontFileView file;
        // The range is tested before the record is read. A modified glyph stops the walk even when
        // it is empty, so the user's own work is not passed over.
        while (candidate >= 0 && candidate < numGlyphs && IsValidGlyph(candidate)
               && !m_CharData[size_t(candidate)].m_bModified && !GlyphHasOutline(uint16_t(candidate), file))
            candidate += step;
    }
    if (candidate >= 0 && candidate < numGlyphs && IsValidGlyph(candidate)) {
        GlyphShowRequest request;
        request.bNewWindow = bNewWindow;
        request.dwCode = 0;
        request.nCodeKind = 0;
        request.wGlyph = uint16_t(candidate);
        ShowGlyph(request);
        return true;
    }
    // A document driven by a macro gets only the false result, with no box to wait for.
    if (!m_bCreatedByAutomation)
        KvMessageBox(QString::fromUtf8(kNoSuchCharacter), MB_OK);
    return false;
}

void CKivrelDoc::GoToCharacter(int bNewWindow, QWidget* parent)
{
    CharacterCodeEntry entry;
    // A stored kind of 0 means that none has been chosen yet, so the dialog starts with Unicode.
    entry.codeKind = m_Settings.nFntSlctDlgCodeKind != 0 ? m_Settings.nFntSlctDlgCodeKind : CodeKind::Unicode;
    entry.vertical = m_bCodeEntryVertical != 0;
    if (!KvDocumentWindows().AskCharacterCode(entry, parent))
        return;
    m_Settings.nFntSlctDlgCodeKind = entry.codeKind;
    m_bCodeEntryVertical = entry.vertical ? 1 : 0;
    WriteSettingDword(QStringLiteral("Settings"), QStringLiteral("nFntSlctDlgCodeKind"), uint32_t(entry.codeKind));

    // Stays 0xFFFF for a plain character code, which leaves the lookup, vertical form included, to
    // ShowGlyph.
    uint16_t glyph = 0xFFFF;
    if (entry.selector != 0) {
        // The selector picks the glyph here, since GlyphShowRequest has no place for one. When the
        // font lacks that variation, ShowGlyph searches by the bare code instead.
        glyph = GetIVSGlyph(entry.code, entry.selector);
        if (entry.vertical && glyph != 0xFFFF) {
            const uint16_t vertical = GetVertGlyph(glyph);
            glyph = vertical != 0xFFFF ? vertical : glyph;
        }
    } else if (entry.codeKind == CodeKind::Cid) {
        glyph = GlyphOfCid(entry.code);
        // A glyph without a vertical form is shown in its horizontal one.
        if (entry.vertical && glyph != 0xFFFF) {
            const uint16_t vertical = GetVertGlyph(glyph);
            glyph = vertical != 0xFFFF ? vertical : glyph;
        }
    }
    ShowGlyph({bNewWindow, entry.code, entry.codeKind, entry.vertical ? 1 : 0, glyph});
}

void CKivrelDoc::GoToGaijiCharacter(int bNewWindow)
{
    GaijiCodeEntry picker;
    picker.fontFile = KvDocumentShell().state.gaijiFileName;
    picker.codeKind = m_Settings.nSelectGaijiCodeDlgCodeKind;
    picker.glyphCount = m_maxp.numGlyphs;
    picker.fileName = QFileInfo(GetPathName()).fileName();
    const int initialKind = picker.codeKind;
    uint32_t start = 0;
    if (GetActiveEditView()) {
        start = GetActiveViewCode();
        // The picker works in Shift-JIS when its kind is 0 and in Unicode otherwise, so the
        // starting code is converted to match.
        if (picker.codeKind == 0)
            start = ConvertCodeToSJIS(start, CodeKind::Unicode, m_FontKind);
    }
    picker.code = start;
    // Accepting the dialog with the code it started from shows nothing new.
    if (KvDocumentWindows().AskGaijiCode(picker) && picker.code != start) {
        const int kind = picker.codeKind != 0 ? CodeKind::Unicode : CodeKind::ShiftJis;
        ShowGlyph({bNewWindow, picker.code, kind, 0, 0xFFFF});
    }
    // Outside the block above, so a changed kind is remembered even when no character was shown.
    if (picker.codeKind != initialKind) {
        m_Settings.nSelectGaijiCodeDlgCodeKind = picker.codeKind;
        WriteSettingDword(QStringLiteral("Settings"), QStringLiteral("nSelectGaijiCodeDlgCodeKind"),
                          uint32_t(picker.codeKind));
    }
}

void CKivrelDoc::RefreshPreviewWindow()
{
    if (m_pPreviewWnd)
        KvDocumentWindows().RefreshPreview(m_pPreviewWnd.data());
}

void CKivrelDoc::RefreshRelatedWindow()
{
    // Follows the active window's glyph, which may differ from m_CurrentGlyph when several windows
    // are open.
    if (m_pRelatedWnd)
        KvDocumentWindows().SetRelatedCharacter(m_pRelatedWnd.data(), GlyphToUnicode(GetActiveViewGlyph()));
}
