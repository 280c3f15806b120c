// The metrics members of the document object: side bearings, the glyph's
// vertical advance and the font's ascent and descent.

#include "app/KivrelDocAuto.h"

#include "app/AutomationError.h"
#include "app/AutomationOutline.h"
#include "app/ChildFrame.h"
#include "editor/KivrelView.h"
#include "model/KivrelDoc.h"


int CKivrelDocAuto::LeftSideBearing()
{
    const ActiveGlyph active = FindActiveGlyph();
    int16_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    if (active.record)
        m_document->GetGlyphBBox(active.glyph, xMin, yMin, xMax, yMax);
    return xMin;
}

// The advance less the right edge of the box: an advance of 1000 with xMax 940 gives 60. It is
// negative when the outline reaches past the advance.
int CKivrelDocAuto::RightSideBearing()
{
    const ActiveGlyph active = FindActiveGlyph();
    if (!active.record)
        return 0;
    int16_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    m_document->GetGlyphBBox(active.glyph, xMin, yMin, xMax, yMax);
    return m_document->GetAdvanceWidth(active.glyph) - xMax;
}

// Works out the new advance and one horizontal shift for the whole outline, checks both, then
// applies them. With an outline from 50 to 950, lsb 30 and rsb 40 give an advance of 900 + 70 =
// 970 and a shift of -20; the outline then runs from 30 to 930, leaving 40 on the right.
void CKivrelDocAuto::SetLeftRightSideBearing(double lsb, double rsb)
{
    const ActiveGlyph active = FindActiveGlyph();
    if (!active.record || RefuseFixedWidth(active))
        return;
    int16_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    if (active.record->m_Outline.empty() || !m_document->GetGlyphBBox(active.glyph, xMin, yMin, xMax, yMax)) {
        Raise(kAutoErrEmptyOutline);
        return;
    }
    // The advance keeps Width's range and every point the edit range; a
    // refused call leaves the glyph as it was.
    const long long advance = xMax - xMin + MacroWholeNumber(lsb) + MacroWholeNumber(rsb);
    // Kept as long long so that the range checks see the full value; it is narrowed to int16_t
    // only after they pass.
    const long long shift = MacroWholeNumber(lsb) - xMin;
    bool inside = advance >= 0 && advance <= 30000;
    // The whole outline is checked before a point is written. Only x is tested, because the shift
    // leaves y alone.
    for (const CGlyphPoint& point : active.record->m_Outline)
        inside = inside && InMacroEditRange(point.x + shift);
    if (!inside) {
        Raise(kAutoErrOutOfRange);
        return;
    }
    for (CGlyphPoint& point : active.record->m_Outline)
        point.x = int16_t(point.x + shift);
    m_document->SetAdvanceWidth(active.glyph, uint16_t(advance));
    FinishPointChange(active);
}

int CKivrelDocAuto::Ascent() const
{
    return m_document ? m_document->m_Ascent : 0;
}

int CKivrelDocAuto::Descent() const
{
    return m_document ? m_document->m_Descent : 0;
}

// Shared work of SetAscent and SetDescent; `ascent` picks the value to change. The new value goes
// through the font information's step as a before and after pair that differs in that one field.
bool CKivrelDocAuto::SetAscentOrDescent(double value, int lowest, int highest, bool ascent)
{
    if (!m_document)
        return false;
    if (!m_document->m_bEditable) {
        Raise(kAutoErrReadOnly);
        return false;
    }
    // Written as a negated "inside" test so that NaN is refused as well; comparing for "below or
    // above" would let it through to the int conversion. The test sees the fraction: 1200.5 is
    // refused, while 880.7 passes and becomes 880.
    if (!(value >= lowest && value <= highest)) {
        Raise(kAutoErrOutOfRange);
        return false;
    }
    // The font information's own step moves the vertical origins with the
    // ascent; the other Windows metric stays as it was.
    const FontInfoValues before = m_document->MakeFontInfoValues();
    FontInfoValues after = before;
    (ascent ? after.ascent : after.descent) = int(value);
    // Both Windows metrics are noted before the step, and afterwards the one not being set is put
    // back: usWinDescent when the ascent changes, usWinAscent when the descent does.
    const uint16_t winAscent = m_document->m_OS2.usWinAscent, winDescent = m_document->m_OS2.usWinDescent;
    m_document->ApplyFontInfoMetrics(before, after);
    (ascent ? m_document->m_OS2.usWinDescent : m_document->m_OS2.usWinAscent) = ascent ? winDescent : winAscent;
    m_document->SetModifiedFlag(true);
    m_document->UpdateAllViews(nullptr);
    return true;
}

void CKivrelDocAuto::SetAscent(double ascent)
{
    SetAscentOrDescent(ascent, 500, 1200, true);
}

void CKivrelDocAuto::SetDescent(double descent)
{
    SetAscentOrDescent(descent, 0, 500, false);
}

// Answers 0 when there is no active glyph.
int CKivrelDocAuto::Height()
{
    const ActiveGlyph active = FindActiveGlyph();
    return active.record ? m_document->GetAdvanceHeight(active.glyph) : 0;
}
