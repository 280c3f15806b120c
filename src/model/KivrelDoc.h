#pragma once
// The font document: the one font a running copy of the program holds. Its
// data lives in plain records and stores, one group per concern below; its
// methods are spread over KivrelDoc_<concern>.cpp files beside the folder of
// the subsystem that owns them.

#include "formats/FontNames.h"
#include "formats/HeadTable.h"
#include "formats/HheaTable.h"
#include "formats/HmtxTable.h"
#include "formats/MaxpTable.h"
#include "formats/NameTable.h"
#include "formats/Os2Table.h"
#include "formats/PostTable.h"
#include "formats/SfntDirectory.h"
#include "formats/VheaTable.h"
#include "formats/VmtxTable.h"
#include "formats/VorgTable.h"
#include "formats/WoffHeader.h"
#include "model/CharData.h"
#include "model/CharDataUndoRedo.h"
#include "model/EditSettings.h"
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
    // (model/KivrelDoc_Settings.cpp) Reads the editing settings and chooses
    // the template font; the constructor calls it.
    void LoadEditSettings();
    // (formats/KivrelDoc_Names.cpp) The Japanese and English strings of a
    // name ID from the name records; with copyEnglish an empty Japanese string
    // becomes the English one. True when the Japanese string is not empty.
    bool GetNameRecordStrings(uint16_t nameID, QString& japanese, QString& english, bool copyEnglish) const;
    // Fills m_Names from the name records.
    void ReadNameStrings();

    // ---- sfnt container and fixed tables (formats/KivrelDoc_Sfnt*.cpp) ----
    // Readers take the whole file's bytes and throw ByteReadError when what
    // they read does not lie inside its table and the file; a reader whose
    // table is absent changes nothing. Writers put their table at its
    // directory offset in the memory image and do nothing for an absent table.

    // The file kind from its first four bytes: "OTTO" or "ttcf" (collection).
    void DetectSfntFileKind(const ByteReader& file);
    // The same for fonts with TrueType outlines: "ttcf", "true" or 00 01 00 00.
    void DetectTrueTypeFileKind(const ByteReader& file);
    void ReadCollectionHeader(const ByteReader& file);
    // At the chosen face's offset in a collection, else at 0; at most 40 tables.
    void ReadOffsetTable(const ByteReader& file);
    void ReadTableDirectory(const ByteReader& file);
    // False when a table of the directory ends beyond the file.
    bool CheckTableBounds(const ByteReader& file) const;
    // Where the offset table lies: the chosen face's offset in a collection, else 0.
    uint64_t OffsetTableOffset() const;
    int TableIndex(SfntTag tag) const;
    const sfnt_TableDirectoryEntry* FindTable(SfntTag tag) const;
    // With seekFirst at the face's offset table, else appended to the image.
    void WriteOffsetTable(QByteArray& image, bool seekFirst) const;
    void WriteTableDirectory(QByteArray& image, bool seekFirst) const;
    // The checksum of the table at that directory position as the image holds
    // it; head's counts its checkSumAdjustment as 0.
    uint32_t CalcStoredTableChecksum(const ByteReader& file, int position) const;
    void ComputeTableChecksums(const ByteReader& file);
    uint32_t SumTableChecksums() const;
    // The last step of every font write: table checksums, the directory and
    // head.checkSumAdjustment.
    void WriteChecksums(QByteArray& image);
    // The checksum verification of the font file check: one line per wrong
    // table checksum, then the verdict on checkSumAdjustment. Changes nothing.
    QStringList ReportChecksums(const ByteReader& file) const;

    void ReadHeadTable(const ByteReader& file);
    void ReadHheaTable(const ByteReader& file);
    void ReadMaxpTable(const ByteReader& file);
    void ReadHmtxTable(const ByteReader& file); // after hhea and maxp
    void ReadVheaTable(const ByteReader& file);
    void ReadVmtxTable(const ByteReader& file); // after vhea and maxp
    void ReadVORGTable(const ByteReader& file);
    void ReadOS2Table(const ByteReader& file); // after hhea
    void ReadPostTable(const ByteReader& file);
    void ReadNameTable(const ByteReader& file);
    void WriteHeadTable(QByteArray& image) const;
    void WriteHheaTable(QByteArray& image) const;
    void WriteMaxpTable(QByteArray& image) const;
    void WriteHmtxTable(QByteArray& image) const;
    void WriteVheaTable(QByteArray& image) const;
    void WriteVmtxTable(QByteArray& image) const;
    void WriteVORGTable(QByteArray& image) const;
    void WriteOS2Table(QByteArray& image) const;
    void WritePostTable(QByteArray& image) const;
    // The records and strings in the table's directory length (set by the
    // caller), the rest of its padded area zero.
    void WriteNameTable(QByteArray& image) const;
    // The OS/2 style fields from the subfamily name, the weight class and
    // the monospaced flag; run before every save.
    void UpdateOs2StyleFields();

    // Fixed contents of hhea (numberOfHMetrics from maxp numGlyphs), OS/2 and
    // post for a font built from nothing; each also sets its table's
    // directory length when the table has a directory entry.
    void SetDefaultHheaTable();
    void SetDefaultOS2Table();
    void SetDefaultPostTable();

    void WriteWOFFHeader(QByteArray& file, const WOFFHeader& header, bool seekFirst) const;

    // ---- cmap, code conversion and glyph code maps ----

    // ---- Vertical forms and vertical origins ----

    // ---- Kerning and proportional-metrics stores ----

    // ---- CFF table and charstrings ----

    // ---- Layout tables (GPOS, GSUB) ----

    // ---- Platform services: temporary installation, installed fonts ----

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
    CEditSettings m_Settings;
    int m_FontKind = 1; // Latin until the font is read
    bool m_bHasE000 = false;
    bool m_bEditable = true;
    bool m_bOutlineLoadFailed = false;
    int64_t m_FileSize = 0;
    int64_t m_FileTime = 0; // modification time recorded at open and after each save
    bool m_bSaved = false;
    bool m_bSaveAborted = false;
    bool m_bInstalledFont = false;
    bool m_bSystemFolder = false;
    bool m_bTempInstalled = false;
    QStringList m_TempFiles;
    QString m_TempPath;
    bool m_bCreatedByAutomation = false;
    bool m_bFileCheckRunning = false;
    bool m_bFileCheckCancel = false;
    bool m_bOutlineRangeWarned = false;
    int m_CurrentGlyph = 0;
    // The outline range allowed for the font's unitsPerEm.
    int m_PointLimitMinX = 0;
    int m_PointLimitMinY = 0;
    int m_PointLimitMaxX = 0;
    int m_PointLimitMaxY = 0;
    FontNameStrings m_Names;

    // sfnt container and fixed tables.
    SfntCollection m_ttc;
    SfntDirectory m_sfnt;
    HeadTable m_head;
    double m_dFontRevision = 0; // head.fontRevision as a number: the font's format version
    HheaTable m_hhea;
    MaxpTable m_maxp;
    VheaTable m_vhea;
    VmtxTable m_vmtx;
    VorgTable m_VORG;
    Os2Table m_OS2;
    PostTable m_post;
    NameTable m_name;
    // The font's vertical extent for every subsystem (the default vertical
    // origin and descent), descent as a positive distance.
    uint16_t m_Ascent = 0;
    uint16_t m_Descent = 0;
    bool m_bMonospaced = false;

    // cmap and glyph code maps.

    // Vertical forms and origins.

    // Kerning and proportional-metrics stores.

    // CFF.

    // Layout tables.

    // Temporary installation.

private:
    void RestoreUndoSnapshot(int glyph, int position);
};
