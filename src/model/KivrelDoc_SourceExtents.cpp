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

} // namespace

bool CKivrelDoc::TakeExtentsFromSource(const SaveBaseFile& source)
{
    // Only the document's own file, read as the document read it, holds the
    // glyphs the document describes.
    const size_t count = m_CharData.size();
    const std::vector<uint32_t>& offsets = m_CFF.charStringOffsets;
    if (!source.HasHole() || count == 0 || m_maxp.numGlyphs != count || offsets.size() != count + 1)
        return false;

    SourceTables file;
    file.vertical = FindTable(SfntTag::vhea) != nullptr;
    const sfnt_TableDirectoryEntry* head = FindTable(SfntTag::head);
    const sfnt_TableDirectoryEntry* hhea = FindTable(SfntTag::hhea);
    const sfnt_TableDirectoryEntry* maxp = FindTable(SfntTag::maxp);
    const sfnt_TableDirectoryEntry* hmtx = FindTable(SfntTag::hmtx);
    const sfnt_TableDirectoryEntry* vhea = FindTable(SfntTag::vhea);
    const sfnt_TableDirectoryEntry* vmtx = FindTable(SfntTag::vmtx);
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
        if (file.maxp.numGlyphs != count)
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

    // The glyphs whose share may differ from the file's: loaded ones (their
    // records' boxes count) and those whose metrics differ. Past half the
    // font, reading the others' boxes is the smaller job.
    std::vector<uint16_t> changed;
    for (size_t g = 0; g < count; ++g) {
        const uint16_t glyph = uint16_t(g);
        const CCharData* record = m_CharData.IfMade(g);
        const bool metricsChanged = GetAdvanceWidth(glyph) != file.hmtx.AdvanceWidth(glyph)
            || GetLeftSideBearing(glyph) != file.hmtx.LeftSideBearing(glyph)
            || (file.vertical
                && (GetAdvanceHeight(glyph) != file.vmtx.AdvanceHeight(glyph)
                    || GetTopSideBearing(glyph) != file.vmtx.TopSideBearing(glyph)));
        if ((record && record->m_bOutlineLoaded) || metricsChanged)
            changed.push_back(glyph);
    }
    if (changed.size() > count / 2)
        return false;

    // The boxes the glyphs had in the file.
    const CharStringData data = source.CharStrings(m_CFF.charStringDataStart, offsets.back() - 1);
    CharStringWindow window;
    std::map<uint16_t, OutlinePointBox> boxes;
    auto sourceBox = [&](uint16_t glyph, OutlinePointBox& box) {
        if (const auto known = boxes.find(glyph); known != boxes.end()) {
            box = known->second;
            return true;
        }
        if (!ReadCffGlyphBox(m_CFF, data, glyph, window, m_bCffRealOperand, box))
            return false;
        boxes.emplace(glyph, box);
        return true;
    };
    // Spaces and other glyphs without points have short charstrings: those
    // found so are left out of the metrics extremes, as the extents leave them.
    auto withoutPoints = [&](uint16_t glyph) {
        OutlinePointBox box;
        return offsets[size_t(glyph) + 1] - offsets[glyph] <= kShortCharstring && sourceBox(glyph, box)
            && box == OutlinePointBox();
    };

    // The metrics extremes over the other glyphs of the file, and the first
    // few glyphs that reach each.
    std::vector<uint16_t> others;
    others.reserve(count);
    FontExtentTotals all;
    for (size_t g = 0; g < count; ++g) {
        if (withoutPoints(uint16_t(g)))
            continue;
        others.push_back(uint16_t(g));
        all.Offer(file.Share(uint16_t(g), {}));
    }
    std::array<std::vector<uint16_t>, kExtentFieldCount> witnesses;
    for (uint16_t glyph : others) {
        const ExtentValues share = file.Share(glyph, {});
        for (size_t field : kMetricsFields) {
            std::vector<uint16_t>& found = witnesses[field];
            if (found.size() < kWitnessTries && share[field] == all.Extreme(field))
                found.push_back(glyph);
        }
    }

    const ExtentValues held = file.Extents();
    for (size_t field : kMetricsFields) {
        if (IsVerticalField(field) && !file.vertical)
            continue;
        // The file's value is the extreme over all glyphs, and a glyph with
        // points reaches it, so it is also the extreme over those.
        if (held[field] != all.Extreme(field))
            return false;
        const bool reached = std::any_of(witnesses[field].begin(), witnesses[field].end(), [&](uint16_t glyph) {
            OutlinePointBox box;
            return sourceBox(glyph, box) && box != OutlinePointBox();
        });
        if (!reached)
            return false;
    }
    // The left edge of the font's box is the smallest left side bearing, and
    // its right edge the largest extent, where bearings are the boxes' left
    // edges: a file whose box was not made from its glyphs fails here.
    const int em = m_head.unitsPerEm;
    auto clampLow = [&](int value) { return KeepsEmInBox() ? std::min(value, 0) : value; };
    auto clampHigh = [&](int value) { return KeepsEmInBox() ? std::max(value, em) : value; };
    if (clampLow(held[kBoxXMin]) != clampLow(held[kMinLeftSideBearing])
        || clampHigh(held[kBoxXMax]) != clampHigh(held[kXMaxExtent]))
        return false;

    // A changed glyph that reached an extreme may have been the only one
    // there: another glyph must be found that reaches it, unless a changed
    // glyph still does (then the changed glyphs alone settle the field).
    auto counts = [&](size_t field) { return file.vertical || !IsVerticalField(field); };
    std::array<bool, kExtentFieldCount> unsettled{};
    FontExtentTotals totals;
    for (size_t field = 0; field < kExtentFieldCount; ++field)
        totals.Offer(field, held[field]);
    std::vector<ExtentValues> shares;
    for (uint16_t glyph : changed) {
        OutlinePointBox before;
        if (!sourceBox(glyph, before))
            return false;
        if (before != OutlinePointBox()) {
            const ExtentValues share = file.Share(glyph, before);
            for (size_t field = 0; field < kExtentFieldCount; ++field) {
                if (!counts(field) || !Reaches(field, share[field], held[field]))
                    continue;
                // Beyond the file's value: the file's extents are not its glyphs'.
                if (share[field] != held[field])
                    return false;
                unsettled[field] = true;
            }
        }
        const CCharData* record = m_CharData.IfMade(glyph);
        const OutlinePointBox now = record && record->m_bOutlineLoaded
            ? OutlinePointBox{record->m_xMin, record->m_yMin, record->m_xMax, record->m_yMax}
            : before;
        if (now != OutlinePointBox())
            shares.push_back(GlyphExtentShare(glyph, now, file.vertical));
    }
    for (const ExtentValues& share : shares) {
        totals.Offer(share);
        for (size_t field = 0; field < kExtentFieldCount; ++field) {
            if (Reaches(field, share[field], held[field]))
                unsettled[field] = false;
        }
    }
    size_t scanned = 0;
    for (uint16_t glyph : others) {
        if (std::none_of(unsettled.begin(), unsettled.end(), [](bool open) { return open; }))
            break;
        if (std::binary_search(changed.begin(), changed.end(), glyph))
            continue;
        OutlinePointBox box;
        if (++scanned > kWitnessScan || !sourceBox(glyph, box))
            return false;
        if (box == OutlinePointBox())
            continue;
        const ExtentValues share = file.Share(glyph, box);
        for (size_t field = 0; field < kExtentFieldCount; ++field) {
            if (share[field] == held[field])
                unsettled[field] = false;
        }
    }
    if (std::any_of(unsettled.begin(), unsettled.end(), [](bool open) { return open; }))
        return false;
    ApplyFontExtents(totals);
    return true;
}
