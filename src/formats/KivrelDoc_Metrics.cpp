// Per-glyph metric accessors of the font document.

#include "model/KivrelDoc.h"

namespace {

// The long metric that holds a glyph's advance: its own, or the last one for
// the glyphs beyond the long metrics. Null when the table has none.
template <typename Metrics>
auto LongMetricOf(Metrics& metrics, uint16_t glyph) -> decltype(metrics.data())
{
    if (metrics.empty())
        return nullptr;
    return glyph < metrics.size() ? &metrics[glyph] : &metrics.back();
}

} // namespace

uint16_t CKivrelDoc::GetAdvanceWidth(uint16_t glyph) const
{
    const sfnt_longHorMetric* metric = LongMetricOf(m_hmtx.hMetrics, glyph);
    return metric ? metric->advanceWidth : 0;
}

void CKivrelDoc::SetAdvanceWidth(uint16_t glyph, uint16_t value)
{
    // Beyond the long metrics this changes the shared last entry, and with it
    // the advance of every glyph from there on: the table has no other place.
    if (sfnt_longHorMetric* metric = LongMetricOf(m_hmtx.hMetrics, glyph))
        metric->advanceWidth = value;
}
