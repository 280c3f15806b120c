#include "editor/TemplateGlyphPlan.h"

#include "model/CharData.h"
#include "platform/CodeConversion.h"
#include "platform/ScreenDpi.h"

bool IsShownAsVerticalForm(uint16_t glyphFlags)
{
    return (glyphFlags & CharFlag::VerticalForm) && !(glyphFlags & CharFlag::HasVerticalForm);
}

TemplatePlacement PlaceTemplateGlyph(bool vertical, int unitsPerEm, int vertOrigin, double zoom,
                                     const TemplateEmMetrics& metrics)
{
    if (!vertical)
        return {};
    // A template whose em reads as nothing is measured like an unreadable one.
    const TemplateEmMetrics m = metrics.em > 0 ? metrics : kUnreadableTemplateMetrics;
    // The descent in the document's units: whole units for the pen position,
    // exact where the template font's own em box lies.
    const int64_t wholeDescent = int64_t(unitsPerEm) * m.descent / m.em;
    const double descent = double(unitsPerEm) * m.descent / m.em;
    TemplatePlacement placement;
    placement.reference = QPoint(RoundToInt(double(wholeDescent) * zoom), RoundToInt(vertOrigin * zoom));
    // The em box's corner at the descent's left and the em's top, where the
    // glyph origin would draw it.
    const QPoint emCorner(RoundToInt(descent * zoom), RoundToInt((unitsPerEm - descent) * zoom));
    placement.shift = placement.reference - emCorner;
    return placement;
}
