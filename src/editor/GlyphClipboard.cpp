/*
 * Moves outlines between a glyph record and the clipboard. Copying takes the cut piece or the
 * outline and offers it in the private format, plus a metafile if one can be drawn. Pasting reads
 * a block, scales it to the document's em, repairs the contour flags, shifts it off any identical
 * copy and appends it as the selection. That order matters: the steps after the repair work on
 * whole contours, and the shift compares flags as well as positions.
 */
#include "editor/GlyphClipboard.h"

#include "formats/EmfWriter.h"
#include "geometry/ContourDirection.h"
#include "formats/GlyphClipboardFormat.h"
#include "formats/LittleEndian.h"
#include "model/CharDataBounds.h"
#include "model/KivrelDoc.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>

namespace {

using namespace PointFlag;

std::optional<ClipboardOutlineBlock> BlockOf(const ClipboardOffer& offer, const char* mime)
{
    if (!offer.Has(mime))
        return std::nullopt;
    const QByteArray bytes = offer.Bytes(mime);
    return ReadClipboardOutline(BytesOf(bytes));
}

enum class Source { none, empty, kivrel, mendro };

// The pasted points of the data; `empty` when a format is there with count 0.
Source ReadPastedPoints(const CKivrelDoc& doc, const ClipboardOffer& data, std::vector<CGlyphPoint>& points)
{
    const double em = doc.m_head.unitsPerEm;
    if (const auto block = BlockOf(data, kKivrelClipboardMime)) {
        if (block->points.empty())
            return Source::empty;
        const uint16_t source = block->SourceEm();
        // A block whose em is 0 cannot be scaled, so it is passed over and the sibling format gets
        // its turn. Otherwise the factor is em / source: a block of em 2000 pasted into a document
        // of em 1000 is halved.
        if (source != 0) {
            points = KivrelPointsFromBlock(*block, source == em ? 1.0 : em / source);
            return Source::kivrel;
        }
    }
    if (const auto block = BlockOf(data, kMendroClipboardMime)) {
        if (block->points.empty())
            return Source::empty;
        if (const uint16_t source = block->SourceEm()) {
            points = MendroPointsFromBlock(*block, em / source);
            return Source::mendro;
        }
    }
    return Source::none;
}

bool SamePoint(const CGlyphPoint& a, const CGlyphPoint& b)
{
    // Only the bits that shape the outline are compared; the selection bit differs between a fresh
    // paste and an old one and must not hide a match.
    constexpr uint16_t kShape = OnCurve | ContourStart | ContourEnd;
    return a.x == b.x && a.y == b.y && (a.flags & kShape) == (b.flags & kShape);
}

// Looks for the pasted points as one unbroken run, in the same order, anywhere in the existing
// array.
bool LiesOnExisting(const std::vector<CGlyphPoint>& pasted, const std::vector<CGlyphPoint>& existing)
{
    if (pasted.size() > existing.size())
        return false;
    for (size_t i = 0; i + pasted.size() <= existing.size(); ++i)
        if (std::equal(pasted.begin(), pasted.end(), existing.begin() + i, SamePoint))
            return true;
    return false;
}

} // namespace

std::unique_ptr<QMimeData> CreateOutlineDataSource(const CKivrelDoc& doc, const std::vector<CGlyphPoint>& points)
{
    auto data = std::make_unique<QMimeData>();
    if (points.empty())
        return data;
    data->setData(QString::fromLatin1(kKivrelClipboardMime),
                  WriteKivrelClipboard(points, doc.m_Ascent, doc.m_Descent, doc.m_head.unitsPerEm));
    return data;
}

bool AddMetafileToDataSource(const CKivrelDoc& doc, const std::vector<CGlyphPoint>& points, QMimeData& data)
{
    const QByteArray emf = WriteOutlineEmf(points, doc.m_Ascent, doc.m_Descent);
    if (emf.isEmpty())
        return false;
    data.setData(QString::fromLatin1(kEmfMime), emf);
    return true;
}

bool CopyGlyphToClipboard(const CKivrelDoc& doc, int glyph)
{
    if (!doc.IsValidGlyph(glyph))
        return false;
    const CCharData& record = doc.m_CharData[size_t(glyph)];
    const std::vector<CGlyphPoint>& source = record.m_Edit->m_CutPiece.empty() ? record.m_Outline.Expanded() : record.m_Edit->m_CutPiece;
    if (source.empty())
        return false;
    std::unique_ptr<QMimeData> data = CreateOutlineDataSource(doc, source);
    AddMetafileToDataSource(doc, source, *data);
    // The clipboard takes ownership of the data, hence release(). The metafile's result is ignored
    // on purpose: without one the private format is still offered.
    QGuiApplication::clipboard()->setMimeData(data.release());
    return true;
}

bool HasPrivateOutline(const ClipboardOffer& offer)
{
    return offer.Has(kKivrelClipboardMime) || offer.Has(kMendroClipboardMime);
}

// Needs at least 3 points, as the tail is indexed from n - 3. A contour that would end on its
// first or second point loses that end mark and runs on into the next points. With six points and
// ends at indices 1 and 4, the first end is dropped and the tail repair drops the second, leaving
// one contour from 0 to 5.
void NormalisePastedContours(std::vector<CGlyphPoint>& points)
{
    int position = 0;
    for (CGlyphPoint& p : points) {
        if (position == 0)
            p.flags = uint16_t((p.flags | OnCurveContourStart) & ~ContourEnd);
        else if (position == 1)
            p.flags = uint16_t(p.flags & ~(ContourStart | ContourEnd));
        else if (position == 2)
            p.flags = uint16_t(p.flags & ~ContourStart);
        position = p.HasFlag(ContourEnd) ? 0 : position + 1;
    }
    // The loop may have begun a new contour within the last points. The array is therefore closed
    // on its last point, and ends on the two before it are cleared so that no shorter remainder is
    // left.
    const size_t n = points.size();
    points[n - 1].flags = uint16_t((points[n - 1].flags | ContourEnd) & ~ContourStart);
    points[n - 2].flags = uint16_t(points[n - 2].flags & ~(ContourStart | ContourEnd));
    points[n - 3].flags = uint16_t(points[n - 3].flags & ~ContourEnd);
}

// With step 10, the second paste of a piece lands at (+10, -10). The third leaves the original,
// meets that copy and goes on to (+20, -20).
void OffsetRepeatedPaste(std::vector<CGlyphPoint>& pasted, const std::vector<CGlyphPoint>& existing, int step)
{
    if (pasted.empty() || existing.empty())
        return;
    // Each step moves the run off the copy it lay on; at most one step per
    // existing point can still find a copy to lie on.
    for (size_t guard = 0; guard <= existing.size() && LiesOnExisting(pasted, existing); ++guard)
        for (CGlyphPoint& p : pasted) {
            p.x = int16_t(p.x + step);
            p.y = int16_t(p.y - step);
        }
}

bool PastePrivateOutline(CKivrelDoc& doc, const ClipboardOffer& data, int glyph)
{
    if (!doc.IsValidGlyph(glyph))
        return false;
    std::vector<CGlyphPoint> points;
    const Source source = ReadPastedPoints(doc, data, points);
    if (source == Source::none || source == Source::empty || points.size() < 3)
        return false;
    // Must come before the reversal, which relies on proper start and end marks to tell contours
    // apart.
    NormalisePastedContours(points);
    if (source == Source::mendro)
        ReverseContourDirection(points, false);
    CCharData& record = doc.m_CharData[size_t(glyph)];
    // The old points lose their selection so that the pasted ones alone are selected afterwards.
    for (CGlyphPoint& p : record.m_Outline)
        p.flags &= ~Selected;
    // At least 1, since a step of 0 would never move the points off their copy.
    const int step = std::max(1, doc.m_Settings.nGridSize);
    OffsetRepeatedPaste(points, record.m_Outline, step);
    if (!record.m_Edit->m_CutPiece.empty())
        OffsetRepeatedPaste(points, record.m_Edit->m_CutPiece, step);
    for (CGlyphPoint& p : points)
        record.m_Outline.push_back(CGlyphPoint(p.x, p.y, p.flags | Selected));
    CalcCharDataBounds(record);
    return true;
}
