// The document object's members about codes: the glyph's own code, showing
// the next, previous or a variation-sequence glyph.

#include "app/KivrelDocAuto.h"

#include "app/AutomationError.h"
#include "model/DocumentWindows.h"
#include "model/GlyphShowRequest.h"
#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"
#include "platform/MessagePump.h"

#include <QJSEngine>

#include <algorithm>
#include <cmath>

// Last step of ViewNextCode, ViewPreviousCode and SetCode3. Messages are pumped once either way:
// PumpAndRaise does it on failure before raising the code, and the call at the end does it on
// success.
void CKivrelDocAuto::FinishShowing(bool shown, int failure)
{
    if (!shown) {
        PumpAndRaise(failure);
        return;
    }
    PumpPendingMessages();
}

void CKivrelDocAuto::ViewNextCode()
{
    // The glyph is looked for first, so Stop is not asked about when there is none. Whichever step
    // refuses has raised its own error where one is due, hence the plain return.
    if (!FindActiveGlyph().record || StopRequested())
        return;
    SyncActivePointTable();
    FinishShowing(m_document->ShowNextGlyph(0), kAutoErrNoNextGlyph);
}

void CKivrelDocAuto::ViewPreviousCode()
{
    if (!FindActiveGlyph().record || StopRequested())
        return;
    SyncActivePointTable();
    FinishShowing(m_document->ShowPrevGlyph(0), kAutoErrNoNextGlyph);
}

// Finds the glyph's own code first, then converts it to the type asked for; only type 3 ignores
// that code and goes from the glyph straight to its CID. Without an active glyph the answer is 0.
int CKivrelDocAuto::GetCode(int type, QJSValue isVertical)
{
    const ActiveGlyph active = FindActiveGlyph();
    if (!active.record)
        return 0;
    // The glyph's own code: its Type 1 encoding as Shift-JIS, else its Unicode.
    const bool type1 = m_document->m_bType1Mode;
    const int own = type1 ? m_document->GetType1GlyphCode(active.glyph) : int(m_document->GlyphToUnicode(active.glyph));
    // A negative answer, meaning no usable code, becomes 0 here; cast directly, -1 would turn into
    // 0xFFFFFFFF.
    const uint32_t code = uint32_t(std::max(own, 0));
    const int codeKind = type1 ? 1 : 3;
    const int fontKind = m_document->m_FontKind;
    int result = 0;
    switch (type) {
    case 0: result = int(ConvertCodeToSJIS(code, codeKind, fontKind)); break;
    case 1: result = int(ConvertCodeToJIS(code, codeKind, fontKind)); break;
    case 2: result = int(ConvertCodeToUnicode(code, codeKind, fontKind)); break;
    // A CID is read back as SetCode takes it: the charset's.
    case 3: result = m_document->CidOfGlyph(active.glyph); break;
    default: Raise(kAutoErrBadCodeType); return 0;
    }
    // Reached only with a valid type, so a refused call leaves the caller's object untouched. A
    // QJSValue copy refers to the same script object, which is why setting the property on the
    // parameter reaches the caller.
    if (isVertical.isObject()) {
        const uint16_t flags = active.record->m_Flags;
        const bool verticalForm = (flags & CharFlag::VerticalForm) && !(flags & CharFlag::HasVerticalForm);
        isVertical.setProperty(QStringLiteral("value"), verticalForm);
    }
    return result;
}

int CKivrelDocAuto::GetCode2(int type)
{
    return GetCode(type);
}

// Uses GetCode's output object to get the flag: the type 2 is merely a valid one, and the code it
// returns is dropped. The object has to be made by the engine this object belongs to; without one
// the answer is false.
bool CKivrelDocAuto::IsVertical()
{
    if (!FindActiveGlyph().record)
        return false;
    QJSEngine* engine = qjsEngine(this);
    if (!engine)
        return false;
    QJSValue answer = engine->newObject();
    GetCode(2, answer);
    return answer.property(QStringLiteral("value")).toBool();
}

void CKivrelDocAuto::SetCode3(double code, double selector, bool vertical, bool newWindow)
{
    if (!FindActiveGlyph().record || StopRequested())
        return;
    // NaN fails these comparisons too. Converting a double outside the range to uint32_t would be
    // undefined, so the casts below happen only for valid values.
    const bool valid = code >= 0 && code <= 0x10FFFF && selector >= 0 && selector <= 0x10FFFF;
    const uint32_t base = valid ? uint32_t(code) : 0, variation = valid ? uint32_t(selector) : 0;
    uint16_t glyph = valid && m_document->HasIVSGlyph(base, variation) ? m_document->GetIVSGlyph(base, variation) : 0xFFFF;
    // There is no fallback to the horizontal glyph: a sequence whose glyph lacks a vertical form
    // ends as 0xFFFF, and the call fails with kAutoErrNoGlyph.
    if (glyph != 0xFFFF && vertical)
        glyph = m_document->HasVertGlyph(glyph) ? m_document->GetVertGlyph(glyph) : 0xFFFF;
    if (glyph != 0xFFFF) {
        SyncActivePointTable();
        m_document->ShowGlyph({newWindow ? 1 : 0, 0, 0, vertical ? 1 : 0, glyph});
    }
    FinishShowing(glyph != 0xFFFF, kAutoErrNoGlyph);
}
