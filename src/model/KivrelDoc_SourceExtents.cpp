// The extents of a save that changed a few glyphs of a large font, taken over
// from the file the font was read from instead of from every glyph's box.
//
// Each extent is the smallest or the largest of one value over the glyphs
// with points. When the file's own value is that extreme, and no glyph whose
// outline or metrics may have changed reached it, the glyphs left alone still
// reach it: the saved value is the file's, moved only by the changed glyphs'
// new shares. Whether the file's values are the extremes cannot be known
// without every box; the ones the metrics tables settle (the largest
// advances, the smallest side bearings, and through those the left edge of
// the font's box) are checked, and a file that fails any check has every
// glyph's box read, as does a save where a changed glyph reached an extreme.

#include "formats/ByteReader.h"
#include "formats/CffGlyphBoxes.h"
#include "model/FontExtentTotals.h"
#include "model/KivrelDoc.h"
#include "model/SaveBaseFile.h"

#include <algorithm>
#include <array>
#include <map>

namespace {

// How many glyphs reaching a metrics extreme are read, looking for one with
// points, before the file's values are left aside.
constexpr size_t kWitnessTries = 16;
// Charstrings up to this long are read to tell glyphs without points.
constexpr uint32_t kShortCharstring = 16;
// How many other glyphs are read, looking for ones that reach the extremes a
// changed glyph reached, before every glyph's box is read instead.
constexpr size_t kWitnessScan = 4096;

// The extents that the metrics alone settle, once a glyph with points is
// known to reach them.
constexpr size_t kMetricsFields[] = {kAdvanceWidthMax, kMinLeftSideBearing, kAdvanceHeightMax, kMinTopSideBearing};

bool IsVerticalField(size_t field)
{
    return field >= kAdvanceHeightMax && field <= kYMaxExtent;
}

// The base file's tables that hold the extents and the glyphs' metrics.
struct SourceTables {
    HeadTable head;
    HheaTable hhea;
    VheaTable vhea;
    MaxpTable maxp;
    HmtxTable hmtx;
    VmtxTable vmtx;
    bool vertical = false;

    // Whether the field has glyphs' values behind it: vertical ones only in
    // a font with vertical metrics.
    bool Counts(size_t field) const { return vertical || !IsVerticalField(field); }
    // Each extent as the file holds it.
    ExtentValues Extents() const
    {
        return {hhea.advanceWidthMax,  hhea.minLeftSideBearing,  hhea.minRightSideBearing,  hhea.xMaxExtent,
                vhea.advanceHeightMax, vhea.minTopSideBearing,   vhea.minBottomSideBearing, vhea.yMaxExtent,
                head.xMin,             head.yMin,                head.xMax,                 head.yMax};
    }
    // A glyph's share with the file's metrics.
    ExtentValues Share(uint16_t glyph, const OutlinePointBox& box) const
    {
        return GlyphExtentValues(hmtx.AdvanceWidth(glyph), hmtx.LeftSideBearing(glyph),
                                 vertical ? vmtx.AdvanceHeight(glyph) : 0, vertical ? vmtx.TopSideBearing(glyph) : 0,
                                 box);
    }
};

bool Reaches(size_t field, int value, int extreme)
{
    return TakesLargest(field) ? value >= extreme : value <= extreme;
}

bool AnyOpen(const std::array<bool, kExtentFieldCount>& fields)
{
    return std::any_of(fields.begin(), fields.end(), [](bool open) { return open; });
}

// Reads the file's extents and glyph metrics; false when a table is missing
// or cut short, or the file holds another number of glyphs than the document.
bool ReadSourceTables(const CKivrelDoc& doc, const SaveBaseFile& source, SourceTables& file)
{
    file.vertical = doc.FindTable(SfntTag::vhea) != nullptr;
    const sfnt_TableDirectoryEntry* head = doc.FindTable(SfntTag::head);
    const sfnt_TableDirectoryEntry* hhea = doc.FindTable(SfntTag::hhea);
    const sfnt_TableDirectoryEntry* maxp = doc.FindTable(SfntTag::maxp);
    const sfnt_TableDirectoryEntry* hmtx = doc.FindTable(SfntTag::hmtx);
    const sfnt_TableDirectoryEntry* vhea = doc.FindTable(SfntTag::vhea);
    const sfnt_TableDirectoryEntry* vmtx = doc.FindTable(SfntTag::vmtx);
    if (!head || !hhea || !maxp || !hmtx || (file.vertical && !vmtx))
        return false;
    try {
        const ByteReader image(source.Image());
        ByteReader in = image.sub(head->offset, head->length);
        file.head.Read(in);
        in = image.sub(hhea->offset, hhea->length);
        file.hhea.Read(in);
        in = image.sub(maxp->offset, maxp->length);
        file.maxp.Read(in);
        if (file.maxp.numGlyphs != doc.m_CharData.size())
            return false;
        in = image.sub(hmtx->offset, hmtx->length);
        file.hmtx.Read(in, file.hhea.numberOfHMetrics, file.maxp.numGlyphs);
        if (file.vertical) {
            in = image.sub(vhea->offset, vhea->length);
            file.vhea.Read(in);
            in = image.sub(vmtx->offset, vmtx->length);
            file.vmtx.Read(in, file.vhea.numOfLongVerMetrics, file.maxp.numGlyphs);
        }
    } catch (const ByteReadError&) {
        return false;
    }
    return true;
}

// The glyphs whose share may differ from the file's: loaded ones (their
// records' boxes count) and those whose metrics differ; in glyph order.
std::vector<uint16_t> GlyphsThatMayDiffer(const CKivrelDoc& doc, const SourceTables& file)
{
    std::vector<uint16_t> changed;
    for (size_t g = 0; g < doc.m_CharData.size(); ++g) {
        const uint16_t glyph = uint16_t(g);
        const CCharData* record = doc.m_CharData.IfMade(g);
        const bool metricsChanged = doc.GetAdvanceWidth(glyph) != file.hmtx.AdvanceWidth(glyph)
            || doc.GetLeftSideBearing(glyph) != file.hmtx.LeftSideBearing(glyph)
            || (file.vertical
                && (doc.GetAdvanceHeight(glyph) != file.vmtx.AdvanceHeight(glyph)
                    || doc.GetTopSideBearing(glyph) != file.vmtx.TopSideBearing(glyph)));
        if ((record && record->m_bOutlineLoaded) || metricsChanged)
            changed.push_back(glyph);
    }
    return changed;
}

// The boxes the glyphs had in the file, each read once. Reading a box may
// find that the font's charstrings use real-number operands, which the
// document notes.
class SourceGlyphBoxes {
public:
    SourceGlyphBoxes(CKivrelDoc& doc, const SaveBaseFile& source)
        : m_doc(doc), m_data(source.CharStrings(doc.m_CFF.charStringDataStart, doc.m_CFF.charStringOffsets.back() - 1))
    {
    }

    bool Box(uint16_t glyph, OutlinePointBox& box)
    {
        if (const auto known = m_boxes.find(glyph); known != m_boxes.end()) {
            box = known->second;
            return true;
        }
        if (!ReadCffGlyphBox(m_doc.m_CFF, m_data, glyph, m_window, m_doc.m_bCffRealOperand, box))
            return false;
        m_boxes.emplace(glyph, box);
        return true;
    }
    // Spaces and other glyphs without points have short charstrings: those
    // found so are left out of the metrics extremes, as the extents leave them.
    bool WithoutPoints(uint16_t glyph)
    {
        const std::vector<uint32_t>& offsets = m_doc.m_CFF.charStringOffsets;
        OutlinePointBox box;
        return offsets[size_t(glyph) + 1] - offsets[glyph] <= kShortCharstring && Box(glyph, box)
            && box == OutlinePointBox();
    }
    // A glyph of the file with points.
    bool HasPoints(uint16_t glyph)
    {
        OutlinePointBox box;
        return Box(glyph, box) && box != OutlinePointBox();
    }

private:
    CKivrelDoc& m_doc;
    const CharStringData m_data;
    CharStringWindow m_window;
    std::map<uint16_t, OutlinePointBox> m_boxes;
};

// Whether the file's metrics extremes are those of its glyphs with points,
// each reached by one of them, and the left and right edges of its box are
// the smallest side bearing and the largest extent: a file whose box was not
// made from its glyphs fails here. `withPoints` gets the glyphs that may have
// points (all but those known to have none).
bool MetricsExtremesAreTheGlyphs(const CKivrelDoc& doc, const SourceTables& file, SourceGlyphBoxes& boxes,
                                 std::vector<uint16_t>& withPoints)
{
    const size_t count = doc.m_CharData.size();
    withPoints.reserve(count);
    FontExtentTotals all;
    for (size_t g = 0; g < count; ++g) {
        if (boxes.WithoutPoints(uint16_t(g)))
            continue;
        withPoints.push_back(uint16_t(g));
        all.Offer(file.Share(uint16_t(g), {}));
    }
    // The first few glyphs that reach each extreme, read until one has points.
    std::array<std::vector<uint16_t>, kExtentFieldCount> witnesses;
    for (uint16_t glyph : withPoints) {
        const ExtentValues share = file.Share(glyph, {});
        for (size_t field : kMetricsFields) {
            std::vector<uint16_t>& found = witnesses[field];
            if (found.size() < kWitnessTries && share[field] == all.Extreme(field))
                found.push_back(glyph);
        }
    }
    const ExtentValues held = file.Extents();
    for (size_t field : kMetricsFields) {
        if (!file.Counts(field))
            continue;
        if (held[field] != all.Extreme(field))
            return false;
        const std::vector<uint16_t>& found = witnesses[field];
        if (std::none_of(found.begin(), found.end(), [&](uint16_t glyph) { return boxes.HasPoints(glyph); }))
            return false;
    }
    const int em = doc.m_head.unitsPerEm;
    auto clampLow = [&](int value) { return doc.KeepsEmInBox() ? std::min(value, 0) : value; };
    auto clampHigh = [&](int value) { return doc.KeepsEmInBox() ? std::max(value, em) : value; };
    return clampLow(held[kBoxXMin]) == clampLow(held[kMinLeftSideBearing])
        && clampHigh(held[kBoxXMax]) == clampHigh(held[kXMaxExtent]);
}

// The changed glyphs' shares as they are now, and the file's extremes that
// one of them reached in the file and none reaches now.
struct ChangedShares {
    std::vector<ExtentValues> now;
    std::array<bool, kExtentFieldCount> unsettled{};
};

// False when a changed glyph lay beyond the file's value in the file: the
// file's extents are not its glyphs'.
bool ShareOfChangedGlyphs(const CKivrelDoc& doc, const SourceTables& file, SourceGlyphBoxes& boxes,
                          const std::vector<uint16_t>& changed, ChangedShares& shares)
{
    const ExtentValues held = file.Extents();
    for (uint16_t glyph : changed) {
        OutlinePointBox before;
        if (!boxes.Box(glyph, before))
            return false;
        if (before != OutlinePointBox()) {
            const ExtentValues share = file.Share(glyph, before);
            for (size_t field = 0; field < kExtentFieldCount; ++field) {
                if (!file.Counts(field) || !Reaches(field, share[field], held[field]))
                    continue;
                if (share[field] != held[field])
                    return false;
                shares.unsettled[field] = true;
            }
        }
        const CCharData* record = doc.m_CharData.IfMade(glyph);
        const OutlinePointBox now = record && record->m_bOutlineLoaded
            ? OutlinePointBox{record->m_xMin, record->m_yMin, record->m_xMax, record->m_yMax}
            : before;
        if (now != OutlinePointBox())
            shares.now.push_back(doc.GlyphExtentShare(glyph, now, file.vertical));
    }
    // A changed glyph that still reaches an extreme settles it.
    for (const ExtentValues& share : shares.now) {
        for (size_t field = 0; field < kExtentFieldCount; ++field) {
            if (Reaches(field, share[field], held[field]))
                shares.unsettled[field] = false;
        }
    }
    return true;
}

// A changed glyph that reached an extreme may have been the only one there:
// reads other glyphs, up to a limit, until each such extreme is reached by
// one of them.
bool OthersReachTheExtremes(const SourceTables& file, SourceGlyphBoxes& boxes, const std::vector<uint16_t>& changed,
                            const std::vector<uint16_t>& withPoints, std::array<bool, kExtentFieldCount> unsettled)
{
    const ExtentValues held = file.Extents();
    size_t scanned = 0;
    for (uint16_t glyph : withPoints) {
        if (!AnyOpen(unsettled))
            return true;
        if (std::binary_search(changed.begin(), changed.end(), glyph))
            continue;
        OutlinePointBox box;
        if (++scanned > kWitnessScan || !boxes.Box(glyph, box))
            return false;
        if (box == OutlinePointBox())
            continue;
        const ExtentValues share = file.Share(glyph, box);
        for (size_t field = 0; field < kExtentFieldCount; ++field) {
            if (share[field] == held[field])
                unsettled[field] = false;
        }
    }
    return !AnyOpen(unsettled);
}

} // namespace

bool CKivrelDoc::TakeExtentsFromSource(const SaveBaseFile& source)
{
    // Only the document's own file, read as the document read it, holds the
    // glyphs the document describes.
    const size_t count = m_CharData.size();
    if (!source.HasHole() || count == 0 || m_maxp.numGlyphs != count || m_CFF.charStringOffsets.size() != count + 1)
        return false;
    SourceTables file;
    if (!ReadSourceTables(*this, source, file))
        return false;
    const std::vector<uint16_t> changed = GlyphsThatMayDiffer(*this, file);
    // Past half the font, reading the others' boxes is the smaller job.
    if (changed.size() > count / 2)
        return false;

    SourceGlyphBoxes boxes(*this, source);
    std::vector<uint16_t> withPoints;
    ChangedShares shares;
    if (!MetricsExtremesAreTheGlyphs(*this, file, boxes, withPoints)
        || !ShareOfChangedGlyphs(*this, file, boxes, changed, shares)
        || !OthersReachTheExtremes(file, boxes, changed, withPoints, shares.unsettled))
        return false;

    FontExtentTotals totals;
    const ExtentValues held = file.Extents();
    for (size_t field = 0; field < kExtentFieldCount; ++field)
        totals.Offer(field, held[field]);
    for (const ExtentValues& share : shares.now)
        totals.Offer(share);
    ApplyFontExtents(totals);
    return true;
}
