// The extents of a save that changed a few glyphs of a large font, taken over
// from the file the font was read from instead of from every glyph's box.
//
// Each extent is the smallest or the largest of one value over the glyphs
// with points. When the file's own value is that extreme, and no glyph whose
// outline or metrics changed reached it, the glyphs left alone still reach
// it: the saved value is the file's, moved only by the changed glyphs' new
// shares. The changed glyphs are those this save re-encodes and those whose
// metrics differ from the file's; no other glyph is read for its box unless
// a changed one reached an extreme. Whether the file's values are the
// extremes cannot be known without every box; the ones the metrics tables
// settle (the largest advances, the smallest side bearings, and through those
// the left edge of the font's box) are checked, and a file that fails any
// check has every glyph's box read, as does a save where a changed glyph
// reached an extreme that no other glyph is found to reach.

#include "formats/ByteReader.h"
#include "formats/CffGlyphBoxes.h"
#include "model/FontExtentTotals.h"
#include "model/KivrelDoc.h"
#include "model/SaveBaseFile.h"

#include <algorithm>
#include <array>
#include <exception>
#include <map>

namespace {

// How many glyphs reaching a metrics extreme are read, looking for one with
// points, before the file's values are left aside.
constexpr size_t kWitnessTries = 16;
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
    bool vertical = false;
    // Each glyph's advances and side bearings, read from hmtx and vmtx once.
    struct GlyphMetrics {
        uint16_t advance = 0;
        int16_t bearing = 0;
        uint16_t vAdvance = 0;
        int16_t vBearing = 0;

        bool operator==(const GlyphMetrics&) const = default;
    };
    std::vector<GlyphMetrics> metrics;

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
        const GlyphMetrics& m = metrics[glyph];
        return GlyphExtentValues(m.advance, m.bearing, m.vAdvance, m.vBearing, box);
    }
};

// A glyph's value for one of kMetricsFields.
int MetricsValue(const SourceTables::GlyphMetrics& m, size_t field)
{
    switch (field) {
    case kAdvanceWidthMax:
        return m.advance;
    case kMinLeftSideBearing:
        return m.bearing;
    case kAdvanceHeightMax:
        return m.vAdvance;
    default:
        return m.vBearing;
    }
}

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
        HmtxTable hmtxTable;
        VmtxTable vmtxTable;
        in = image.sub(hmtx->offset, hmtx->length);
        hmtxTable.Read(in, file.hhea.numberOfHMetrics, file.maxp.numGlyphs);
        if (file.vertical) {
            in = image.sub(vhea->offset, vhea->length);
            file.vhea.Read(in);
            in = image.sub(vmtx->offset, vmtx->length);
            vmtxTable.Read(in, file.vhea.numOfLongVerMetrics, file.maxp.numGlyphs);
        }
        file.metrics.resize(file.maxp.numGlyphs);
        for (uint16_t g = 0; g < file.maxp.numGlyphs; ++g) {
            SourceTables::GlyphMetrics& m = file.metrics[g];
            m.advance = hmtxTable.AdvanceWidth(g);
            m.bearing = hmtxTable.LeftSideBearing(g);
            if (file.vertical) {
                m.vAdvance = vmtxTable.AdvanceHeight(g);
                m.vBearing = vmtxTable.TopSideBearing(g);
            }
        }
    } catch (const ByteReadError&) {
        return false;
    }
    return true;
}

// The glyphs whose share may differ from the file's, in glyph order: those
// this save re-encodes and those whose metrics differ. `encoded` gets a flag
// per glyph for the first.
std::vector<uint16_t> GlyphsThatMayDiffer(const CKivrelDoc& doc, const SourceTables& file, std::vector<bool>& encoded)
{
    encoded.assign(doc.m_CharData.size(), false);
    for (uint16_t glyph : doc.m_SaveEncodedGlyphs) {
        if (glyph < encoded.size())
            encoded[glyph] = true;
    }
    std::vector<uint16_t> changed;
    for (size_t g = 0; g < doc.m_CharData.size(); ++g) {
        const uint16_t glyph = uint16_t(g);
        const SourceTables::GlyphMetrics now{doc.GetAdvanceWidth(glyph), doc.GetLeftSideBearing(glyph),
                                             file.vertical ? doc.GetAdvanceHeight(glyph) : uint16_t(0),
                                             file.vertical ? doc.GetTopSideBearing(glyph) : int16_t(0)};
        if (encoded[g] || now != file.metrics[g])
            changed.push_back(glyph);
    }
    return changed;
}

// The boxes the glyphs had in the file, each read once and counted. A loaded
// record that this save does not re-encode holds the file's outline, and its
// box is taken from it. Reading a box may find that the font's charstrings
// use real-number operands, which the document notes.
class SourceGlyphBoxes {
public:
    SourceGlyphBoxes(CKivrelDoc& doc, const SaveBaseFile& source, const std::vector<bool>& encoded)
        : m_doc(doc), m_encoded(encoded),
          m_data(source.CharStrings(doc.m_CFF.charStringDataStart, doc.m_CFF.charStringOffsets.back() - 1))
    {
    }

    bool Box(uint16_t glyph, OutlinePointBox& box)
    {
        if (RecordBox(glyph, box))
            return true;
        if (const auto known = m_boxes.find(glyph); known != m_boxes.end()) {
            box = known->second;
            return true;
        }
        if (!ReadCffGlyphBox(m_doc.m_CFF, m_data, glyph, m_window, m_doc.m_bCffRealOperand, box))
            return false;
        ++(m_encoded[glyph] ? m_doc.m_ExtentBoxReads.reencoded : m_doc.m_ExtentBoxReads.kept);
        m_boxes.emplace(glyph, box);
        return true;
    }
    // Finds the glyphs whose charstrings are a width and endchar at most;
    // false when the data cannot be read.
    bool FindGlyphsDrawingNothing()
    {
        try {
            FindCffGlyphsDrawingNothing(m_doc.m_CFF, m_data, m_window, m_drawsNothing);
        } catch (const std::exception&) {
            return false;
        }
        return true;
    }
    // A glyph known to have no points in the file, without reading its box.
    bool DrawsNothing(uint16_t glyph) const { return glyph < m_drawsNothing.size() && m_drawsNothing[glyph]; }
    // A glyph of the file with points.
    bool HasPoints(uint16_t glyph)
    {
        OutlinePointBox box;
        return Box(glyph, box) && box != OutlinePointBox();
    }
    // The glyph's box in the file is known without reading its charstring.
    bool Known(uint16_t glyph) const
    {
        OutlinePointBox box;
        return RecordBox(glyph, box) || m_boxes.count(glyph) != 0;
    }

private:
    bool RecordBox(uint16_t glyph, OutlinePointBox& box) const
    {
        const CCharData* record = m_doc.m_CharData.IfMade(glyph);
        // A record left empty by a charstring it could not decode does not
        // hold the file's box.
        if (!record || !record->m_bOutlineLoaded || m_encoded[glyph] || record->HoldsUndecodedCharString())
            return false;
        box = {record->m_xMin, record->m_yMin, record->m_xMax, record->m_yMax};
        return true;
    }

    CKivrelDoc& m_doc;
    const std::vector<bool>& m_encoded;
    const CharStringData m_data;
    CharStringWindow m_window;
    std::map<uint16_t, OutlinePointBox> m_boxes;
    std::vector<bool> m_drawsNothing;
};

// Whether the file's metrics extremes are those of its glyphs with points,
// each reached by one of them, the left edge of its box is the smallest side
// bearing and its right edge lies within the largest extent (a side bearing
// measured to the curves, as font tools do, is never left of the points'
// box): a file whose box was not made from its glyphs fails here. The glyphs
// at an extreme whose boxes are known are looked at first, so that a save
// reads a charstring for this only where none of them is.
bool MetricsExtremesAreTheGlyphs(const CKivrelDoc& doc, const SourceTables& file, SourceGlyphBoxes& boxes)
{
    const size_t count = doc.m_CharData.size();
    const ExtentValues held = file.Extents();
    for (size_t field : kMetricsFields) {
        if (!file.Counts(field))
            continue;
        // Glyphs without points are left out, as the extents leave them.
        FontExtentTotals all;
        std::vector<uint16_t> atExtreme;
        for (size_t g = 0; g < count; ++g) {
            if (boxes.DrawsNothing(uint16_t(g)))
                continue;
            const int value = MetricsValue(file.metrics[g], field);
            all.Offer(field, value);
            if (value == held[field])
                atExtreme.push_back(uint16_t(g));
        }
        if (held[field] != all.Extreme(field))
            return false;
        std::stable_partition(atExtreme.begin(), atExtreme.end(), [&](uint16_t g) { return boxes.Known(g); });
        if (atExtreme.size() > kWitnessTries)
            atExtreme.resize(kWitnessTries);
        if (std::none_of(atExtreme.begin(), atExtreme.end(), [&](uint16_t g) { return boxes.HasPoints(g); }))
            return false;
    }
    const int em = doc.m_head.unitsPerEm;
    auto clampLow = [&](int value) { return doc.KeepsEmInBox() ? std::min(value, 0) : value; };
    auto clampHigh = [&](int value) { return doc.KeepsEmInBox() ? std::max(value, em) : value; };
    return clampLow(held[kBoxXMin]) == clampLow(held[kMinLeftSideBearing])
        && clampHigh(held[kBoxXMax]) <= clampHigh(held[kXMaxExtent]);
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
                          const std::vector<uint16_t>& changed, const std::vector<bool>& encoded,
                          ChangedShares& shares)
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
        // A re-encoded glyph's record holds its new outline; any other
        // keeps the outline it had in the file.
        const CCharData* record = doc.m_CharData.IfMade(glyph);
        const OutlinePointBox now = encoded[glyph] && record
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
                            std::array<bool, kExtentFieldCount> unsettled)
{
    const ExtentValues held = file.Extents();
    size_t scanned = 0;
    for (size_t g = 0; g < file.maxp.numGlyphs; ++g) {
        if (!AnyOpen(unsettled))
            return true;
        const uint16_t glyph = uint16_t(g);
        if (std::binary_search(changed.begin(), changed.end(), glyph) || boxes.DrawsNothing(glyph))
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

bool CKivrelDoc::TakeExtentsFromSource(const SaveBaseFile& source, const ExtentValues* least)
{
    // Only the document's own file, read as the document read it, holds the
    // glyphs the document describes.
    const size_t count = m_CharData.size();
    if (!source.HasHole() || count == 0 || m_maxp.numGlyphs != count || m_CFF.charStringOffsets.size() != count + 1)
        return false;
    SourceTables file;
    if (!ReadSourceTables(*this, source, file))
        return false;
    std::vector<bool> encoded;
    const std::vector<uint16_t> changed = GlyphsThatMayDiffer(*this, file, encoded);
    // Past half the font, reading the others' boxes is the smaller job.
    if (changed.size() > count / 2)
        return false;

    SourceGlyphBoxes boxes(*this, source, encoded);
    if (!boxes.FindGlyphsDrawingNothing())
        return false;
    ChangedShares shares;
    // The changed glyphs' boxes are read first: they may show the metrics
    // extremes reached without reading another glyph.
    if (!ShareOfChangedGlyphs(*this, file, boxes, changed, encoded, shares)
        || (!BaseHasExactExtents() && !MetricsExtremesAreTheGlyphs(*this, file, boxes))
        || !OthersReachTheExtremes(file, boxes, changed, shares.unsettled))
        return false;

    FontExtentTotals totals;
    const ExtentValues held = file.Extents();
    for (size_t field = 0; field < kExtentFieldCount; ++field)
        totals.Offer(field, held[field]);
    for (const ExtentValues& share : shares.now)
        totals.Offer(share);
    if (least)
        totals.Offer(*least);
    ApplyFontExtents(totals);
    return true;
}
