#pragma once
// The font document: the one font a running copy of the program holds. Its
// data lives in plain records and stores, one group per concern below; its
// methods are spread over KivrelDoc_<concern>.cpp files beside the folder of
// the subsystem that owns them.

#include "formats/HmtxTable.h"
#include "geometry/DBPoint.h"
#include "model/CharData.h"
#include "model/CharDataUndoRedo.h"
#include "model/UnicodeIVS.h"
#include "platform/Document.h"

#include <cstdint>
#include <vector>

class CKivrelDoc : public CDocument {
    Q_OBJECT
public:
    explicit CKivrelDoc(QObject* parent = nullptr);
    ~CKivrelDoc() override;

    // ---- Glyph records (KivrelDoc.cpp) ----
    // Sizes the glyph array and the parallel undo histories to numGlyphs,
    // every record new (outline not loaded) and every history empty.
    void AllocateGlyphRecords(int numGlyphs);
    bool IsValidGlyph(int glyph) const;

    // ---- Undo history per glyph (KivrelDoc_Undo.cpp) ----
    // Every edit changes the record, sets its modified byte, marks the document
    // modified and then calls SaveUndo, so a snapshot is the state after an edit.
    void ResetUndoHistory(int glyph);
    bool HasUndoHistory(int glyph) const;
    // Drops the redo states, appends the present record and returns its
    // position; -1 for a glyph that does not exist.
    int SaveUndo(int glyph);
    bool CanUndoGlyph(int glyph) const;
    bool CanRedoGlyph(int glyph) const;
    // Moves the history one step and puts that state back into the glyph
    // record and the font's metrics; false when there is no such step. The
    // caller refreshes the selection and the windows.
    bool UndoGlyph(int glyph);
    bool RedoGlyph(int glyph);

    // ---- Ideographic variation sequences (KivrelDoc_Ivs.cpp) ----
    void AddIVSEntry(uint32_t base, uint32_t selector, uint16_t glyph, int isDefault);
    // Replaces `selectors` with the base's variants; false (and `selectors`
    // untouched) when the base has none.
    bool GetIVSSelectors(uint32_t base, std::vector<CIVSVariationSelectorInfo>& selectors) const;
    // The default flag of the base's first variant with that selector; 0 when
    // there is none.
    int IsDefaultVariation(uint32_t base, uint32_t selector) const;

    // ---- Editing settings, names and document state ----

    // ---- sfnt container and fixed tables (formats/KivrelDoc_Sfnt*.cpp) ----

    // ---- cmap, code conversion and glyph code maps ----

    // ---- Vertical forms and vertical origins ----

    // ---- Kerning and proportional-metrics stores ----

    // ---- CFF table and charstrings ----

    // ---- Layout tables (GPOS, GSUB) ----

    // ---- Platform services: temporary installation, installed fonts ----

    // ---- Contour navigation and outline utilities (KivrelDoc_Contours.cpp) ----
    // The exact box of the outline, curves included: top-left = (min x, max y),
    // bottom-right = (max x, min y); false for an empty outline.
    static bool GetExactBounds(const std::vector<CGlyphPoint>& outline, CDBPoint& topLeft, CDBPoint& bottomRight);
    // The extreme point of the segment that point i belongs to, in a direction
    // (0 min x, 1 max x, 2 min y, 3 max y): an on-curve point itself, for a
    // control point the extreme point of its curve.
    static CDBPoint GetSegmentExtremePoint(const std::vector<CGlyphPoint>& outline, int i, int direction);
    // Drops the glyph's pending cut-out piece and remainder.
    void ClearCutOutline(int glyph);

    // ---- Glyph metrics (formats/KivrelDoc_Metrics.cpp) ----
    // A glyph beyond the long metrics shares the last one; 0 / no effect when
    // the font has no long metric.
    uint16_t GetAdvanceWidth(uint16_t glyph) const;
    void SetAdvanceWidth(uint16_t glyph, uint16_t value);

    // ==== Data ====

    // Glyphs: one record and one undo history per glyph id, always the same length.
    std::vector<CCharData> m_CharData;
    std::vector<CCharDataUndoRedo> m_CharDataUndoRedo;

    // Code maps: the IVS index, sorted by base, no base twice.
    std::vector<CUnicodeIVS> m_UnicodeIVS;

    // Table data.
    HmtxTable m_hmtx;

    // Editing settings and document state.

    // sfnt container and fixed tables.

    // cmap and glyph code maps.

    // Vertical forms and origins.

    // Kerning and proportional-metrics stores.

    // CFF.

    // Layout tables.

    // Temporary installation.

private:
    void RestoreUndoSnapshot(int glyph, int position);
};
