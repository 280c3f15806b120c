#pragma once
// The font document: the one font a running copy of the program holds. Its
// data lives in plain records and stores, one group per concern below; its
// methods are spread over KivrelDoc_<concern>.cpp files beside the folder of
// the subsystem that owns them.

#include "formats/CffNumbers.h"
#include "formats/CffTable.h"
#include "formats/HmtxTable.h"
#include "model/CharData.h"
#include "model/ByteReader.h"
#include "model/CharDataUndoRedo.h"
#include "model/UnicodeIVS.h"
#include "platform/Document.h"

#include <QStringList>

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

    // ---- CFF table and charstrings (formats/KivrelDoc_Cff.cpp) ----
    // Reads the 'CFF ' table at [offset, offset + length) of the font file into
    // m_CFF; 1 on success, 0 when the table is refused or cut short (the
    // latter after the read-error message). What was read before a failure stays.
    int ReadCFFTable(const ByteReader& file, uint64_t offset, uint64_t length);
    // Replaces the record's outline with the decoded glyph and refreshes its
    // bounds; 1 on success. 0 for a glyph beyond the CharStrings (record
    // untouched) or a malformed charstring (outline left empty): the caller
    // reports it.
    int ReadCharString(const ByteReader& file, uint16_t glyph, CCharData& record);
    // The FD index of a glyph of a CID-keyed font; -1 without FDSelect ranges.
    int GetFDIndex(uint16_t glyph) const;
    // Integer operands of a run; with noteReal set, a real or 16.16 operand
    // switches glyph decoding to double precision for the rest of the document.
    void DecodeCffOperands(CffOperandRun run, std::vector<int32_t>& values, bool noteReal);

    // ---- Layout tables (GPOS, GSUB) ----

    // ---- Platform services: temporary installation, installed fonts ----
    // (model/KivrelDoc_TempInstall.cpp)
    // Copies the document's file into a new private file of the temporary
    // font folder and makes it available as an installed font. The caller
    // sets m_bTemporaryInstalled.
    void InstallTemporaryFont();
    // Withdraws the installed copy and deletes it and the copies left from
    // earlier attempts; a copy that cannot be deleted waits in
    // m_TempFontPaths for the next call.
    void UninstallTemporaryFont(bool notify);
    // Whether an installed family bears the full name given in `name` or
    // `familyName` (face or full name, exact); when it does, `name` receives
    // the matching name.
    bool IsSameFamilyInstalled(QString& name, const QString& familyName) const;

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
    CffTable m_CFF;
    // Some charstring drawing operand came in 16.16 form: every glyph from
    // then on is decoded in double precision. Never cleared.
    bool m_bCffRealOperand = false;

    // Layout tables.

    // Temporary installation.
    bool m_bTemporaryInstalled = false;
    QString m_strTempFontPath;   // the copy installed now, empty when none
    QStringList m_TempFontPaths; // copies whose deletion failed so far, newest last

private:
    void RestoreUndoSnapshot(int glyph, int position);
};
