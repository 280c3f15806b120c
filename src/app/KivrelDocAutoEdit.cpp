// The document object's members that run the Edit menu's commands, trace an
// image or paste a character of an installed font into the active glyph.

#include "app/KivrelDocAuto.h"

#include "app/AutomationError.h"
#include "app/MainFrame.h"
#include "editor/KivrelView.h"
#include "editor/PasteSources.h"
#include "model/DocumentWindows.h"
#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"
#include "platform/WinApp.h"

#include <cmath>

namespace {

// The standard Edit command ids of the document's message map.
constexpr unsigned kEditCut = 57635;
constexpr unsigned kEditCopy = 57634;
constexpr unsigned kEditPaste = 57637;

} // namespace

// Needs a non-empty glyph whose contours are closed; with an open contour FindClosedGlyph raises
// 2003 and the command is not run.
void CKivrelDocAuto::Cut()
{
    if (FindClosedGlyph(false).record)
        RunDocumentCommand(kEditCut);
}

void CKivrelDocAuto::Copy()
{
    if (FindClosedGlyph(false).record)
        RunDocumentCommand(kEditCopy);
}

// Accepts an empty glyph, unlike Cut and Copy, because pasting needs no outline to start from. An
// open contour still refuses it.
void CKivrelDocAuto::Paste()
{
    if (FindClosedGlyph(true).record)
        RunDocumentCommand(kEditPaste);
}

void CKivrelDocAuto::Delete()
{
    if (FindClosedGlyph(false).record)
        m_document->OnEditDelete();
}

void CKivrelDocAuto::Reverse()
{
    if (FindClosedGlyph(false).record)
        m_document->OnReverseDirection();
}

void CKivrelDocAuto::DeleteOverlapOutline()
{
    if (FindClosedGlyph(false).record)
        m_document->OnDeleteOverlapOutline();
}

// Asks only for an active glyph, so an open contour or an empty outline does not stop the command
// here, as it does for Reverse.
void CKivrelDocAuto::NormalizePathDirection()
{
    if (FindActiveGlyph().record)
        m_document->OnFixDirection();
}

void CKivrelDocAuto::ImportBMPFile(const QString& path)
{
    if (!FindActiveGlyph().record)
        return;
    // When the main window is missing or of another class the cast gives null, and the call ends
    // without raising an error.
    if (auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd()))
        frame->TraceBitmapFile(path, false);
}

void CKivrelDocAuto::ImportCSVFile(const QString& path)
{
    if (FindActiveGlyph().record)
        m_document->ImportGlyphCsv(path, false);
}

void CKivrelDocAuto::ExportCSVFile(const QString& path, bool withWidth)
{
    if (FindActiveGlyph().record)
        m_document->ExportGlyphCsv(path, withWidth);
}

void CKivrelDocAuto::PasteFont(const QString& faceName, int type, double code)
{
    const ActiveGlyph active = FindClosedGlyph(true);
    if (!active.record)
        return;
    // A code that is negative, above 0x10FFFF or NaN is passed on as 0 instead of being refused.
    // The test comes before the cast because converting such a double would be undefined.
    const uint32_t value = code >= 0 && code <= 0x10FFFF ? uint32_t(code) : 0;
    bool isUnicode = false;
    uint32_t passed = value;
    // Type 0 passes the code on as Shift-JIS, type 1 converts JIS to Shift-JIS first, and type 2
    // passes it unchanged with isUnicode set. The CID type that GetCode knows is refused here,
    // before the glyph is touched.
    switch (type) {
    case 0: break;
    case 1: passed = ConvertCodeToSJIS(value, 2, m_document->m_FontKind); break;
    case 2: isUnicode = true; break;
    default: Raise(kAutoErrBadCodeType); return;
    }
    InsertSystemFontOutline(*m_document, active.glyph, faceName, passed, isUnicode, 0);
    // The outline has new points now, so the view's selection, the drawing and the point table are
    // all brought up to date.
    active.view->UpdatePointSelection(true);
    active.view->update();
    SyncActivePointTable();
}
