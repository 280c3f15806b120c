#pragma once
// One glyph record of the font document, indexed by glyph id. Besides the
// outline and the metric copies that editing changes it carries the status
// bytes behind lazy loading and saving, and the editing state of the windows
// that show the glyph, so that they share it and each glyph keeps its own tool.
// Copying a record copies all of it, editing state and arrays included: undo,
// redo and the document's copy operations rely on that.

#include "geometry/GlyphPoint.h"
#include "model/BoxedState.h"
#include "model/BoxedVector.h"
#include "model/CharOutline.h"
#include "model/GlyphTool.h"

#include <cstdint>
#include <vector>

// Bits of CCharData::m_Flags.
namespace CharFlag {
// The glyph is the vertical form of another glyph ('vert').
inline constexpr uint16_t VerticalForm = 0x0001;
inline constexpr uint16_t HasVerticalForm = 0x0002;
// Full-width glyph of fixed advance: imports leave its advance alone.
inline constexpr uint16_t FixedWidth = 0x0004;
// Pre-rotated glyph for vertical writing.
inline constexpr uint16_t PreRotated = 0x0008;
} // namespace CharFlag

// A rectangle in font units, y upwards.
struct GlyphRect {
    int32_t left = 0;
    int32_t bottom = 0;
    int32_t right = 0;
    int32_t top = 0;

    bool operator==(const GlyphRect&) const = default;
};

// The editing state of the windows that show a glyph. Nearly every glyph of a
// large font is only loaded and shown, never edited, so the record keeps
// this behind one pointer (CCharData::m_Edit), made on the first change.
struct CharEditState {
    bool operator==(const CharEditState&) const = default;

    // The next point a drawing tool places begins a new contour.
    uint8_t m_bStartNewContour = 1;
    // The last tool command chose the tool that was already current.
    uint8_t m_bToolChosenAgain = 0;
    uint8_t m_Tool = GlyphTool::Select;
    // The tool to return to after a temporary tool.
    uint8_t m_PrevTool = GlyphTool::Select;
    // The rectangle or ellipse variant was picked from its own command, so its
    // direction bit holds; otherwise the direction follows the existing contours.
    uint8_t m_bVariantFromMenu = 0;
    uint8_t m_RectVariant = 0;    // ShapeVariant bits
    uint8_t m_EllipseVariant = 0; // ShapeVariant bits

    uint8_t m_bSelection = 0;
    // Bounds of the selected points while m_bSelection is set.
    GlyphRect m_rcSelection;
    // Centre of rotate, skew and mirror.
    int32_t m_TransformCenterX = 0;
    int32_t m_TransformCenterY = 0;

    // A pending cut-out selection: while the piece is not empty the view draws
    // the remainder and the piece in place of the outline.
    BoxedVector<CGlyphPoint> m_CutPiece;
    BoxedVector<CGlyphPoint> m_CutRemainder;
};

class CCharData {
public:
    // Every field has its initializer. A constructor of our own (not
    // "= default") keeps value-initialisation, as in std::vector<CCharData>(n),
    // from clearing each record byte by byte before initialising it: a
    // 65,535-glyph font allocates that many records on open.
    CCharData() {}

    bool operator==(const CCharData&) const = default;

    // --- Metrics
    // Mirrors the hmtx value so that undo can restore it.
    uint16_t m_AdvanceWidth = 0;
    int16_t m_VertOriginY = 0;

    // --- Status, each 0 or 1. They share one byte: with the outline's
    // vector the record then fits 64 bytes, and a font of 65,535 glyphs holds
    // half a megabyte less.
    // Changed since the file was opened or last saved; only such glyphs are
    // re-encoded on save.
    uint8_t m_bModified : 1 = 0;
    uint8_t m_bOutlineLoaded : 1 = 0;
    uint8_t m_bMetricsRefreshed : 1 = 0;
    // The glyph does not use the font's default vertical origin.
    uint8_t m_bOwnVertOrigin : 1 = 0;
    // Whether the proportional-metrics stores hold an entry for the glyph.
    uint8_t m_bHasPalt : 1 = 0;
    uint8_t m_bHasVpal : 1 = 0;
    // The glyph's charstring in the file could not be decoded: the record
    // shows it empty, and while it stays empty the file's bytes are kept.
    uint8_t m_bUndecodable : 1 = 0;

    // --- Copies of the glyph's proportional-metrics entries
    int16_t m_PaltPlacement = 0;
    int16_t m_PaltAdvance = 0;
    int16_t m_VpalPlacement = 0;
    int16_t m_VpalAdvance = 0;

    // CharFlag bits.
    uint16_t m_Flags = 0;

    // Bounds of all outline points, control points included; 0 when empty.
    int16_t m_xMin = 0;
    int16_t m_xMax = 0;
    int16_t m_yMin = 0;
    int16_t m_yMax = 0;

    // --- Arrays
    // A std::vector<CGlyphPoint> to its users; a loaded glyph keeps it
    // compact until it is read (see CharOutline.h).
    CharOutline m_Outline;
    // Empty in nearly every record; boxed, it costs a pointer.
    // Glyph ids of the GSUB single substitutions and 'aalt' alternates.
    BoxedVector<uint16_t> m_Alternates;

    // Tools, selection, transform centre and pending cut; see CharEditState.
    BoxedState<CharEditState> m_Edit;

    // The file's charstring, which could not be decoded, still stands for
    // the glyph: nothing has been drawn in its place.
    bool HoldsUndecodedCharString() const { return m_bUndecodable && m_Outline.empty(); }
};

// 65,535 of them are held for a large font: keep the record from growing.
static_assert(sizeof(CCharData) <= 64);
