#pragma once
// The font document: the one font a running copy of the program holds. Its
// data lives in plain records and stores, one group per concern below; its
// methods are spread over KivrelDoc_<concern>.cpp files beside this header.
// It opens and asks windows only through DocumentWindows.h, GlyphViewLink.h
// and the document shell, never through a window's own header.

#include "formats/ByteReader.h"
#include "formats/CffCharset.h"
#include "formats/CffNumbers.h"
#include "formats/CffTable.h"
#include "formats/CmapTable.h"
#include "formats/EblcTable.h"
#include "formats/FontFileView.h"
#include "formats/FontLoadContext.h"
#include "formats/FontNames.h"
#include "formats/HeadTable.h"
#include "formats/HheaTable.h"
#include "formats/HmtxTable.h"
#include "formats/LayoutLists.h"
#include "formats/LayoutVertTypes.h"
#include "formats/LocaTable.h"
#include "formats/MaxpTable.h"
#include "formats/NameRecordsBuild.h"
#include "formats/NameTable.h"
#include "formats/Os2Table.h"
#include "formats/OutlinePointBox.h"
#include "formats/PostTable.h"
#include "formats/SfntDirectory.h"
#include "formats/Type1File.h"
#include "formats/VheaTable.h"
#include "model/FontExtentTotals.h"
#include "formats/VmtxTable.h"
#include "formats/VorgTable.h"
#include "formats/WoffHeader.h"
#include "geometry/DBPoint.h"
#include "geometry/ExtremumPoints.h"
#include "geometry/OutlineFilters.h"
#include "model/CharData.h"
#include "model/CharInfoValues.h"
#include "model/CharDataUndoRedo.h"
#include "model/CharHistoryEntry.h"
#include "model/EditOptionValues.h"
#include "model/EditSettings.h"
#include "model/FontFacts.h"
#include "model/FontFieldsAsRead.h"
#include "model/FontInfoValues.h"
#include "model/GposLeftOutNotice.h"
#include "model/OutlineFactsCache.h"
#include "model/GlyphCodeMaps.h"
#include "model/GlyphShowRequest.h"
#include "model/GlyphViewLink.h"
#include "model/GposSaveState.h"
#include "model/LayoutReadDamage.h"
#include "model/KerningStores.h"
#include "model/LazyRecordArray.h"
#include "formats/LazyVector.h"
#include "model/TemplateFont.h"
#include "model/TransformDialogValues.h"
#include "model/UndecodedCharStrings.h"
#include "model/UnicodeIVS.h"
#include "platform/Document.h"
#include "platform/FileStamp.h"

#include <QByteArray>
#include <QPointer>
#include <QWidget>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class FolderImportReport; // model/FolderImportNames.h
class SaveBaseFile;       // model/SaveBaseFile.h
class CharStringData;     // formats/CharStringData.h
class DiskFile;           // platform/DiskFile.h
class Type1OperatorBudget; // formats/Type1Charstring.h
struct MessageRequest;     // platform/MessageService.h
struct GposPlannedSave;    // model/KivrelDoc_Gpos.cpp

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
    // record and the font's metrics; false when there is no such step, or
    // when the step would bring back proportional metrics a save could not
    // store (the user is told, nothing changes). The caller refreshes the
    // selection and the windows.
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
    // (KivrelDoc_Settings.cpp) Reads the editing settings and chooses
    // the template font; the constructor calls it.
    void LoadEditSettings();
    // (KivrelDoc_Names.cpp) The Japanese and English strings of a
    // name ID from the name records; with copyEnglish an empty Japanese string
    // becomes the English one. True when the Japanese string is not empty.
    bool GetNameRecordStrings(uint16_t nameID, QString& japanese, QString& english, bool copyEnglish) const;
    // Fills m_Names from the name records.
    void ReadNameStrings();

    // ---- sfnt container and fixed tables (KivrelDoc_Sfnt*.cpp) ----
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
    // `cffChecksum`, when given, is the CFF table's, whose bytes the image
    // does not all hold.
    void ComputeTableChecksums(const ByteReader& file, std::optional<uint32_t> cffChecksum = std::nullopt);
    uint32_t SumTableChecksums() const;
    // The last step of every font write: table checksums, the directory and
    // head.checkSumAdjustment.
    void WriteChecksums(QByteArray& image, std::optional<uint32_t> cffChecksum = std::nullopt);
    // The checksum verification of the font file check: one line per wrong
    // table checksum, then the verdict on checkSumAdjustment. Changes nothing.
    QStringList ReportChecksums(const ByteReader& file) const;

    void ReadHeadTable(const ByteReader& file);
    void ReadHheaTable(const ByteReader& file);
    void ReadMaxpTable(const ByteReader& file);
    void ReadHmtxTable(const ByteReader& file); // after hhea and maxp
    void ReadVheaTable(const ByteReader& file);
    void ReadVmtxTable(const ByteReader& file); // after vhea and maxp
    // As the two above, but the arrays stay in the file at path until they
    // are first asked for.
    void ReadHmtxTableOnFirstUse(const FontFileView& view);
    void ReadVmtxTableOnFirstUse(const FontFileView& view);
    // Reads the metrics and the code map groups still left in the font file
    // as opened, and lets go of it once they are read; false when any of
    // them cannot be read (they then wait, read as empty).
    bool BuildLeftInFile();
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
    // (KivrelDoc_Cmap.cpp, KivrelDoc_CodeMaps.cpp)
    // Reads the cmap table from its bytes; an empty table means the font has
    // none. Throws ByteReadError, the cmap unchanged, when a subtable lies
    // outside the table.
    void ReadCmapTable(const QByteArray& cmapTable);
    // The same for the open of the mapped `file` at `path`: the format-12
    // groups stay in the file until first needed; until the open clears
    // m_cmap.format12.mappedGroups, lookups read them from `file`.
    void ReadCmapTableLeavingGroups(const FontFileView& view);
    // The cmap table's bytes from the members, which the caller has filled
    // completely (lengths and counts included).
    QByteArray WriteCmapTable() const;
    // The one code-to-glyph lookup: 0xFFFF when the font has no glyph for the
    // code, or, with `vertical`, none for its rotated vertical form.
    uint16_t GetGlyphIndex(uint32_t code, uint32_t selector, int codeKind, int vertical) const;
    uint16_t GetIVSGlyph(uint32_t base, uint32_t selector) const;
    // fontKind -1 keeps the document's font kind for the lookup.
    bool HasGlyphForCode(uint32_t code, uint32_t selector, int codeKind, int fontKind = -1) const;
    bool HasIVSGlyph(uint32_t base, uint32_t selector) const;
    // The decisions taken from the cmap after a font is read, in this order.
    void DetectCmapCodeKind();
    void CheckCmap4SegmentOrder();
    void UpdateCmapCodeRange();
    // Sets m_FontKind; false when the cmap maps nothing the kinds know.
    bool DetectFontKind();
    bool IsSingleCharFont() const;

    // Rebuilt once per loaded font, after the cmap, maxp and IVS index.
    void BuildGlyphUnicodeMap();
    // The open's form: the variation records are left until
    // GetGlyphUnicodeAndSelector first needs them, from the IVS index and
    // the map of this moment (nothing changes them after the open).
    void BuildGlyphUnicodeMapDeferringVariations();
    void BuildPendingGlyphVariations() const;
    void FillGlyphUnicodeMap(std::vector<uint32_t>& map) const;
    mutable bool m_bGlyphVariationsPending = false;
    // Appends every (glyph, code) of the cmap and sorts; call on an empty list.
    void BuildGlyphCodeList();
    uint32_t GlyphToUnicode(uint32_t glyph) const;
    // How messages name a glyph, by its CID (CidOfGlyph): "CID=%d(%s)" with
    // its character, "CID=%d" for a glyph no code maps to, "CID=%d(U+%04X)" for a character that
    // leaves no mark in a message (a space, a control or format character).
    QString GlyphLabel(uint16_t glyph) const;
    // How a message names a glyph among characters: its text where that
    // shows, else its label (a space, an ideographic space, a glyph no code
    // maps to).
    QString GlyphMessageText(uint16_t glyph) const;
    // The glyphs' labels in a line, the first few named and the rest counted.
    QString GlyphList(const std::vector<uint16_t>& glyphs) const;
    void GetGlyphUnicodeAndSelector(uint32_t glyph, uint32_t& code, uint32_t& selector) const;
    void GetGlyphUnicodeString(uint32_t glyph, QString& text) const;
    // Appends the glyph's codes to `codes`; returns the size of `codes`.
    int GetGlyphCodes(uint16_t glyph, std::vector<uint32_t>& codes) const;

    // ---- Glyphs and their CIDs (KivrelDoc_GlyphCids.cpp) ----
    // A CID-keyed font's charset gives each glyph its CID; a subset keeps
    // its CIDs while its glyphs are numbered 0, 1, 2... Where glyph and CID
    // differ, a CID that crosses to another font or is shown to the user is
    // the charset's. In a font of another keying, or one whose charset does
    // not read, a glyph's number stands for its CID.
    // Reads the CFF table's charset from the bytes the document was read
    // from, once, with the reader the save uses on the file it writes over:
    // each glyph's CID. False when the charset does not read.
    bool ReadCharset(const ByteReader& file);
    uint16_t CidOfGlyph(uint16_t glyph) const;
    // The glyph of a CID; kNoGlyph where the font has none.
    uint16_t GlyphOfCid(uint32_t cid) const;
    // The highest CID the font has a glyph for.
    uint32_t LastCid() const;
    // A CID-keyed font whose charset read: its glyphs have CIDs of their own.
    bool HasCharsetCids() const { return m_bCharsetCids; }
    // A CID-keyed font whose charset gives each glyph g the CID g.
    bool GlyphsAreTheirCids() const { return m_bCharsetCids && m_GlyphCids.empty(); }
    // Every glyph's number stands for its CID: a font keyed by name, or one
    // whose charset gives each glyph g the CID g.
    bool GlyphsAreNumberedByCid() const { return m_GlyphCids.empty(); }
    // What Adobe-Japan1 says of a CID (its width class, rotated and vertical
    // forms, the proportional vertical kana, the narrow glyphs whose rotated
    // form a save draws anew) holds for the glyphs of a Japanese font keyed
    // in that collection alone: another collection, Identity, a font keyed by
    // name or a TrueType one gives those numbers to other characters.
    bool UsesAdobeJapan1Tables() const;
    // The kind whose rules give a glyph's width class and whether it may take
    // palt or vpal: a Japanese font outside Adobe-Japan1 goes by its glyphs'
    // characters, as an Identity-ordered font does.
    int WidthRulesKind() const;

    // ---- Vertical forms and vertical origins ----
    // (KivrelDoc_VerticalForms.cpp, KivrelDoc_VerticalOrigins.cpp)
    // The answers come from the GSUB pairs in m_vert and m_vrt2; a Japanese
    // font without such pairs uses the built-in Adobe-Japan1 tables. 0xFFFF
    // when there is none; a pair or row whose answer lies beyond the font's
    // glyphs counts as absent.
    uint16_t GetVertGlyph(uint16_t glyph) const;
    uint16_t GetVrt2Glyph(uint16_t glyph) const;
    // GetVrt2Glyph's answer for every glyph below the glyph count, built in
    // one pass over the pairs for callers that ask about many glyphs.
    std::vector<uint16_t> MakeVrt2Index() const;
    // The same answers as (horizontal, vertical) pairs, one per glyph that has
    // one, ascending by horizontal glyph: a few hundred, against a slot per glyph.
    std::vector<CLMT_vert> MakeVrt2Pairs() const;
    // The glyph whose vertical form this glyph is.
    uint16_t GetHorizontalFromVert(uint16_t glyph) const;
    bool IsVerticalFormGlyph(uint16_t glyph) const;
    bool HasVertGlyph(uint16_t glyph) const;
    // The glyph is the vertical glyph of a pair of m_vert (no built-in table).
    bool IsVertSubstitute(uint16_t glyph) const;
    // The vertical forms of m_vert that have no Unicode code, ascending, once each.
    void GetUnencodedVertGlyphs(std::vector<uint16_t>& glyphs) const;
    // Appends the 'aalt' singles, then the alternate sets, to the glyph
    // records' alternate lists; run once after the glyph array is built.
    void AttachAlternateGlyphs();
    // What MarkVerticalGlyphPair for each pair of m_vert and then
    // AttachAlternateGlyphs give the new records of glyphs first ..
    // first + records.size() - 1: the open's filler of each page of records.
    void FillDerivedGlyphState(size_t first, std::span<CCharData> records) const;

    // The VORG records: the glyphs read with the table, and those whose
    // vertical origin an edit moved (MoveVertOrigin).
    int FindVertOriginIndex(uint16_t glyph) const;
    bool HasVertOriginY(uint16_t glyph) const;
    // The glyph's own vertical origin, else the font's default.
    int16_t GetVertOriginY(uint16_t glyph) const;
    // Changes an existing record only; adds none.
    void SetVertOriginY(uint16_t glyph, int16_t value);
    // An edit's new vertical origin of the glyph: its record's, and its
    // record's in the VORG data, added where the font would otherwise give
    // the glyph the default (every glyph but those whose origin follows
    // their outline: identity-ordered fonts, the proportional vertical kana).
    void MoveVertOrigin(uint16_t glyph, int16_t value);
    // Before a save: a font without a VORG table gets one when a record's
    // origin differs from the default, with a record of every other glyph
    // that the default would move, so that readers of the table place each
    // glyph where its top side bearing did; where the directory has no room
    // for the table, the user is told which origins stay unsaved.
    void AddVertOriginTableForSave(const SaveBaseFile& source);

    // ---- Kerning and proportional-metrics stores (KivrelDoc_Stores.cpp) ----
    // Index of the glyph's entry, or -1.
    int FindPaltIndex(uint16_t glyph) const;
    int FindVpalIndex(uint16_t glyph) const;
    int FindKernIndex(uint16_t first) const;
    int FindVkrnIndex(uint16_t first) const;
    bool HasPalt(uint16_t glyph) const;
    bool HasVpal(uint16_t glyph) const;
    // Copy the entry out; false and `entry` untouched when absent.
    bool GetPalt(uint16_t glyph, GPOS_palt& entry) const;
    bool GetVpal(uint16_t glyph, GPOS_vpal& entry) const;
    // Insert at the sorted place or overwrite both values; the entry's index.
    int SetPalt(GPOS_palt entry);
    int SetVpal(GPOS_vpal entry);
    bool RemovePalt(uint16_t glyph);
    bool RemoveVpal(uint16_t glyph);
    // Change an existing entry only; false (and no change) when absent.
    bool SetPaltValues(uint16_t glyph, int16_t placement, int16_t advance);
    bool SetVpalValues(uint16_t glyph, int16_t placement, int16_t advance);
    bool SetPaltAdvance(uint16_t glyph, int16_t advance);
    bool SetVpalAdvance(uint16_t glyph, int16_t advance);
    bool SetVpalPlacement(uint16_t glyph, int16_t placement);
    // Replace `pairs` with the entry's pairs; false and no change when absent.
    bool GetKernPairs(uint16_t first, std::vector<GPOS_kern2>& pairs) const;
    bool GetVkrnPairs(uint16_t first, std::vector<GPOS_vkrn2>& pairs) const;
    // Insert or replace; the pairs must already be in ascending order.
    void SetKernPairs(uint16_t first, const std::vector<GPOS_kern2>& pairs);
    void SetVkrnPairs(uint16_t first, const std::vector<GPOS_vkrn2>& pairs);
    bool RemoveKernPairs(uint16_t first);
    bool RemoveVkrnPairs(uint16_t first);
    // Whether the glyph may be given proportional horizontal (vertical) metrics.
    bool CanHavePalt(uint16_t glyph) const;
    bool CanHaveVpal(uint16_t glyph) const;

    // ---- CFF table and charstrings (KivrelDoc_Cff.cpp) ----
    // Reads the 'CFF ' table at [offset, offset + length) of the font file into
    // m_CFF; 1 on success, 0 when the table is refused or cut short (the
    // latter after the read-error message). What was read before a failure stays.
    int ReadCFFTable(const ByteReader& file, uint64_t offset, uint64_t length);
    // Replaces the record's outline with the decoded glyph and refreshes its
    // bounds; 1 on success. 0 for a glyph beyond the CharStrings (record
    // untouched) or a malformed charstring (outline left empty, the record
    // marked undecodable): the caller reports it.
    int ReadCharString(const ByteReader& file, uint16_t glyph, CCharData& record);
    // The box ReadCharString would give the glyph, without its outline; false
    // where ReadCharString fails (the box then all 0).
    bool ReadCharStringBox(const ByteReader& file, uint16_t glyph, OutlinePointBox& box);
    // The FD index of a glyph of a CID-keyed font; -1 without FDSelect ranges.
    int GetFDIndex(uint16_t glyph) const;
    // The open leaves font DICTs' local subroutines in the font file, where
    // each glyph's decode reads them. This takes all still left there from a
    // save base's CFF, whose charstrings call them (false when it lacks them).
    bool TakeDeferredSubrs(CffTable& base);
    // Integer operands of a run; with noteReal set, a real or 16.16 operand
    // switches glyph decoding to double precision for the rest of the document.
    void DecodeCffOperands(CffOperandRun run, std::vector<int32_t>& values, bool noteReal);

    // ---- Layout tables (GPOS, GSUB) ----
    // (KivrelDoc_Gpos.cpp) Reads GPOS's lists and fills the palt,
    // vpal, kern and vkrn stores and both class stores from the features
    // under the first 'kana' script (else the first script). Without a GPOS
    // table nothing changes. Lists that cannot be read leave the stores
    // empty and the table kept as read (m_GPOSSaved.listsDamaged), and so do
    // lists that expand past the table's budget; a subtable that cannot be
    // read or goes past it costs only itself.
    void ReadGPOSTable(const ByteReader& file);
    // Plans a new GPOS from the stores for the font kind: fills m_GPOS and the
    // planned bytes and sets GPOS's directory length. A Latin font's palt,
    // vpal and vkrn stores are emptied first. False, with nothing planned,
    // when an offset would not fit in 16 bits. Without a GPOS table: true.
    bool RebuildGPOS();
    // Plans GPOS from the stores, a Latin font's palt, vpal and vkrn emptied
    // first: `fileTable` (the file's own table) edited lookup by lookup, or
    // for none (empty) the table built from the stores; sets GPOS's
    // directory length.
    // False, with nothing planned, when an offset would not fit in 16 bits.
    bool PlanGpos(const QByteArray& fileTable);
    // After a save: names the language systems whose class kerning the
    // table written gives as the font had it, though the class sets changed.
    void TellLanguagesKeepingOwnClassKerning() const;
    // The GPOS a save writes: the file's own table byte for byte while the
    // stores are as read, else that table edited lookup by lookup (PlanGpos).
    // On overflow shows the message;
    // false means the save must stop.
    bool RebuildGPOSForSave();
    // Whether a save could write GPOS with these stores in place of the
    // document's: the same table RebuildGPOSForSave would build, checked and
    // dropped, nothing changed. True without a GPOS table.
    bool GposStoresFit(const GposStoreSnapshot& stores) const;
    // The same for stores the caller no longer needs: they are kept for the
    // save of them without a copy (stores may hold millions of pairs).
    bool GposStoresFit(GposStoreSnapshot&& stores) const;
    // GposStoresFit, saying why not. Once the font's table as read is found
    // past its budget, every change to it is refused at once without reading
    // it again.
    GposChangeVerdict GposStoresVerdict(const GposStoreSnapshot& stores) const;
    GposChangeVerdict GposStoresVerdict(GposStoreSnapshot&& stores) const;
    // After a batch job changed the stores from `before`: when they would
    // not fit, the positioning data (palt, vpal, and the kern and vkrn pairs
    // it starts) of the glyphs changed last, by glyph id, goes back to
    // `before`, as few glyphs as it takes for the rest to fit. Returns the
    // glyphs put back, ascending; none when the stores fit as they are.
    std::vector<uint16_t> KeepGposChangesThatFit(const GposStoreSnapshot& before);
    // The message of a change refused because the stores it leaves would not
    // fit (GposStoresFit): the cause, then `refused`, which says what was
    // not done.
    static QString GposCapacityRefusal(const QString& refused);
    // The message of a change GposStoresFit refused, in the words of its
    // cause: the table's size and damage when the font's table is past its
    // budget (GposChangeVerdict::PastBudget), else GposCapacityRefusal.
    QString GposRefusal(const QString& refused) const;
    // The cause alone, ending in "ため、" as GposRefusal's does: lists that
    // could not be read, in words of damage or of size, come first.
    QString GposRefusalCause() const;
    // Why the lists of the font's GPOS could not be read, ending in "ため、".
    QString GposListsCause() const;
    // Whether the font's table as read was found past its budget.
    bool GposPastBudget() const;
    // Whether no change to the stores can be saved whatever their size: the
    // lists could not be read, or the table is past its budget. Such a
    // change is refused in the words of GposRefusalCause, never of capacity.
    bool GposTakesNoChange() const;
    // Whether a save could not write the stores as they stand
    // (GposStoresFit). Never while they are as read, since the save then
    // writes the font's table as it was; the routes that change them refuse
    // a change no save could write, so this is a last guard.
    bool GposStoresOverCapacity() const;
    // What the user is told of such a font, or of one whose GPOS lists
    // cannot be read, where kerning or proportional metrics are edited, with
    // what can be done; empty for any other font.
    QString GposOverCapacityNotice() const;
    // Names the GPOS subtables the open could not read, the first time the
    // user reaches kerning or proportional metrics; nothing after that, or
    // for a font that lost none.
    void TellGposDamageOnce();
    // What a save of changed stores would leave out of the font's GPOS
    // because it cannot be read, told where such a change is made
    // (GposLeftOutNotice); empty when it leaves out nothing.
    QString GposPartsLeftOutNotice() const;
    // Whether the glyph's proportional metrics set to `palt` and `vpal`
    // (a missing one taken out) leave stores a save could write. Every change
    // is asked, a value changed or an entry taken out too: in a font whose
    // lookups fill the LookupList's reach, one that rewrites a lookup leaves
    // a table no save can write.
    bool ProportionalEntriesFit(uint16_t glyph, const std::optional<GPOS_SingleAdjustment>& palt,
                                const std::optional<GPOS_SingleAdjustment>& vpal) const;
    // Writes the planned table at GPOS's directory offset, zero-padded to a
    // multiple of 4.
    void WriteGPOSTable(QByteArray& image) const;
    // (KivrelDoc_Gsub.cpp) Empties the vert and vrt2 lists; with a
    // GSUB table reads its lists and fills the vert and vrt2 lists and the
    // aalt singles and alternates. Lists that cannot be read or that expand
    // past the table's budget leave them empty; a subtable that cannot be
    // read costs only itself. Either is noted in m_GSUBDamage.
    void ReadGSUBTable(const ByteReader& file);

    // ---- Platform services: temporary installation, installed fonts ----
    // (KivrelDoc_TempInstall.cpp)
    // Copies the font file the document holds (as it was opened or last
    // saved, whatever became of its path) into a new private file of the
    // temporary font folder and makes it available as an installed font.
    // False, with the user told and no copy left, when that cannot be done.
    // The caller sets m_bTemporaryInstalled from the result.
    bool InstallTemporaryFont();
    // The copy for InstallTemporaryFont written to `path`; false with the
    // failed copy deleted, then the user told.
    bool WriteTemporaryFont(const QString& path) const;
    // Withdraws the installed copy and deletes it and the copies left from
    // earlier attempts; a copy that cannot be deleted waits in
    // m_TempFontPaths for the next call.
    void UninstallTemporaryFont(bool notify);
    // Deletes every file of m_TempFiles and m_TempFontPaths; one that cannot
    // be deleted is passed over.
    void DeleteTemporaryFiles();
    // Whether an installed family bears the full name given in `name` or
    // `familyName` (face or full name, exact); when it does, `name` receives
    // the matching name.
    bool IsSameFamilyInstalled(QString& name, const QString& familyName) const;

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
    // A proportional vertical kana of a Japanese font: its vertical origin
    // follows its outline.
    bool IsVerticalProportionalGlyph(uint16_t glyph) const;
    // The quarter turn clockwise inside the em box of a glyph stored
    // pre-rotated: (x, y) becomes (y + descent, ascent - x).
    void RotateOutlineToVertical(std::vector<CGlyphPoint>& outline) const;
    // (KivrelDoc_ScaledMetrics.cpp) The preview's metrics in
    // ten-thousandths of an inch at a point size: code 0 is the document's own
    // glyph, any other code a character of the installed face (the glyph and
    // the vertical flag then unused). Returns the advance.
    int GetScaledGlyphMetrics(const QString& faceName, bool vertical, int charSet, uint32_t code, uint16_t glyph,
                              double pointSize, int widthPercent, int& em, int& crossExtent, int& ascent,
                              int& descent) const;
    // (KivrelDoc_GlyphText.cpp) Appends the glyphs a typed text names
    // ("@1234;", "uni4E00;", characters and variation sequences).
    void ParseGlyphText(bool vertical, const QString& text, std::vector<uint16_t>& glyphs) const;

    // ---- CFF table building and name records on save ----
    // (KivrelDoc_CffWrite.cpp, KivrelDoc_NameWrite.cpp)
    // The CharStrings data of the font file, as the CharStrings offsets read
    // with the CFF table describe it, becomes m_CharStringsData, left where
    // it lies in `file` (which stays alive with it) rather than copied; false
    // (and nothing kept) when it does not lie inside the file.
    bool LoadCharStringsForSave(const QByteArray& file);
    // Lets go of the CharStrings data and the encoded glyphs.
    void ClearCharStringsForSave();
    // Cleans the glyph's outline in place and encodes it as the glyph's new
    // charstring, with a width operand (advance - nominalWidthX of the
    // glyph's Private DICT) when hasWidth is set. The box of the cleaned
    // outline's points goes into the record and the out arguments. 0 after the
    // out-of-memory message, or after the message naming `shownGlyph` (the
    // glyph number the user knows; -1: `glyph` itself) when the outline is too
    // large to encode; throws std::invalid_argument for a glyph beyond the
    // glyph records or the CharStrings.
    int EncodeCharString(int glyph, int hasWidth, uint16_t advance, int16_t& xMin, int16_t& yMin, int16_t& xMax,
                         int16_t& yMax, int shownGlyph = -1);
    // Sets the CFF font name, isFixedPitch and the strings from the names, and
    // re-encodes every modified glyph. False when a glyph could not be
    // encoded (the message has been shown): the save must stop.
    bool PrepareCFFForSave();
    // Encodes one changed glyph and brings its side bearings and vertical
    // origin in line with the new outline; false when it cannot be encoded.
    bool EncodeForSave(uint16_t glyph, bool hasWidth, uint16_t advance);
    // A changed half-width glyph of a Japanese font takes its pre-rotated
    // vertical form along: a copy turned a quarter when that form was never
    // edited, its own outline otherwise.
    bool EncodeRotatedCounterpart(uint16_t glyph);
    int16_t VertOriginForSave(uint16_t glyph) const;
    // Notes, for each changed glyph whose top side bearing the save measures
    // from an origin of its own that its record never took (it was changed
    // unseen), the origin the file gives it, where no VORG table could: its
    // top side bearing plus the top of its box in `data` (the CharStrings
    // data the save starts from), or the ascent where it draws nothing there.
    void NoteFileVertOriginsForSave(const CharStringData& data);
    // Whether the glyph's top side bearing is measured from its own origin.
    bool HasOwnTopSideBearingOrigin(uint16_t glyph) const;
    bool VertOriginNeedsRecord(uint16_t glyph) const;
    void AddVertOriginRecord(uint16_t glyph, int16_t value);
    bool MovedOffDefault(const sfnt_vorg_vertOriginYMetrics& record) const;
    bool VertOriginsDifferFromDefault() const;
    // A font without VORG drops the records its moves made and puts those
    // glyphs back at the default origin.
    void KeepDefaultVertOrigins();
    void AddTopSideBearingVertOrigins(const SaveBaseFile& source);
    // The glyph's vertical origin as the saved file will give it through
    // its top side bearing; none while its outline is left unread.
    std::optional<int16_t> VertOriginAfterSave(uint16_t glyph) const;
    // The vertical origin the glyph's top side bearing places it at, given
    // the top of its box; the ascent for a glyph that draws nothing.
    int16_t OriginOfTopSideBearing(uint16_t glyph, std::optional<int> boxTop) const;
    // The vertical origin a glyph's top side bearing is measured from: its
    // own where it has one, else the ascent.
    int TopSideBearingOrigin(uint16_t glyph) const;
    // Whether the CFF is written name-keyed. A font read from a file keeps
    // the keying of the CFF it is saved over (its ROS, font DICTs and CIDs, or
    // its glyph names); only a new font, made on a template, takes the
    // keying of its kind (name-keyed for Latin).
    bool SavesNameKeyedCFF() const;
    // A font that has never been saved: built on a template, with no file.
    bool IsNewFontOnTemplate() const;
    // Fill m_CFFBlocks and the CFF directory length from the CFF state and
    // the encoded glyphs; false after a message when the table cannot be built.
    bool BuildNameKeyedCFFBlocks();
    bool BuildCIDKeyedCFFBlocks(int fontKind);
    bool BuildSingleCharCFFBlocks();
    // Cuts the image at the CFF table's directory offset and writes the blocks
    // and the CharStrings data there, padded to a multiple of 4; the CFF
    // table must be the file's last. Empties the blocks and the data.
    void WriteCFFTable(QByteArray& image);
    // The same but for the CharStrings data, whose place is left unwritten
    // at the end of the table; returns where that place starts.
    uint64_t WriteCFFTableHead(QByteArray& image);
    // Puts the table's blocks before its CharStrings data at the table's
    // place, the image cut there first; returns where the data starts.
    uint64_t PlaceCFFBlocks(QByteArray& image, const sfnt_TableDirectoryEntry& entry);
    // Cleans the PostScript name, makes it the English full name and rebuilds
    // the name records, the font's licence records kept. False, after a
    // message and with nothing changed, when a name string is too long.
    bool PrepareNamesForSave();
    // Replaces the name records with those built from the name strings and
    // sets the name table's directory length.
    void RebuildNameRecords(int fontKind);
    void TellNameRecordsNotAsShown(const NameRecordsLeftOut& leftOut, const UnreadableNameRecords& unreadable,
                                   const NameTable& source);

    // The blocks of the CFF table being written (header, Name INDEX, Top DICT
    // INDEX, String INDEX, Global Subr INDEX, charset, FDSelect, FDArray INDEX,
    // Private DICTs with their Subrs, CharStrings INDEX without data).
    std::array<QByteArray, 10> m_CFFBlocks;
    // The CharStrings data being saved: the source's bytes, with the encoded
    // glyphs merged in as the table is written.
    QByteArray m_CharStringsData;
    // The font file m_CharStringsData lies in, kept alive while it is used.
    QByteArray m_CharStringsFile;
    // Charstrings encoded since the data was loaded, sorted by glyph.
    std::vector<std::pair<uint16_t, QByteArray>> m_EncodedCharStrings;
    // Puts a glyph's new charstring among them.
    void SetEncodedCharString(uint16_t glyph, QByteArray bytes);
    // The charstrings read that could not be decoded.
    UndecodedCharStrings m_UndecodedCharStrings;
    // The offsets of m_CharStringsData once the blocks are built, when
    // m_CFF.charStringOffsets describe the data with the encoded glyphs in.
    std::vector<uint32_t> m_CharStringsDataOffsets;
    // The base file's charset, filled by the save before PrepareCFFForSave;
    // empty when unknown, and then the fixed charsets of the font kinds are
    // written.
    CffSourceCharset m_SourceCharset;
    // The charset PrepareCFFForSave chose to keep (SIDs or CIDs per glyph);
    // empty for the fixed charset of the font kind.
    std::vector<uint16_t> m_SaveCharset;
    // The source's charset gives glyph g the CID g, and it is kept so.
    bool m_bKeepsIdentityCharset = false;

    // ---- Font load sequence and lazy loading ----
    // (KivrelDoc_Load.cpp, KivrelDoc_LazyLoad.cpp, KivrelDoc_Eblc.cpp)
    // Opens the font file as the document's font: the framework's open calls
    // it with the path it opened. On success the path is the document's, the
    // first glyph is loaded and current, m_strFrameTitle holds the main
    // frame's title and firstGlyphReady has been emitted; on failure
    // m_bLoadFailed is set and the user has been told (or had cancelled).
    bool LoadFontFile(const QString& path);
    // The work the open leaves to the first idle moment after the first
    // glyph is shown: reads what the open left in the font file as opened
    // (BuildLeftInFile), so that neither the metrics nor the code maps wait
    // for it from then on.
    void FinishOpen();
    void FinishOpenWhenIdle();
    // Makes `view` one more view of the font file the document read, which
    // it holds, as opened, for its lifetime (see m_pOpenedFile); without one,
    // opens the document's path. False, with `error` filled when given, when
    // neither can be had.
    bool OpenFontFile(FontFileView& view, FileException* error = nullptr) const;
    bool HoldsFontFile() const;
    // Tells the user that the document's font file cannot be read, and why.
    void ShowFontFileUnreadable(const FileException& error) const;
    // Opens the file at `path` for the load into m_pOpenedFile, its private
    // copy taken; false, after telling the user why, with nothing held.
    bool OpenFileToRead(const QString& path);
    // Whether a file starting with these bytes can be an OpenType font (or
    // collection).
    bool FirstBytesMayBeOpenType(std::span<const uint8_t> first);
    // Tells the user what a file starting with these bytes is instead of a
    // font: empty, or no OpenType font.
    void RefuseByFirstBytes(const QByteArray& first) const;
    // Tells the user that no private copy of the file could be made, and
    // how large the file is.
    void ShowNoRoomForCopy(const FileException& error) const;
    // Tells the user why a file without an OpenType signature is refused.
    void RefuseNonSfntFile(const ByteReader& file) const;
    // A copy of the font a save has just written into `written` (a file no
    // other program has reached yet), to hold once it is in place at `path`;
    // null where it cannot be taken.
    static std::unique_ptr<FontFileView> CopyOfWrittenFont(const DiskFile& written, const QString& path);
    // After a save: the document holds what it wrote (`written`, the copy of
    // it; without one, the file at `path` opened again).
    void HoldSavedFontFile(const QString& path, std::unique_ptr<FontFileView> written);
    // Chooses the reader by the file's extension.
    bool ReadFontFileByExtension(const FontFileView& file);
    bool ReadOpenTypeFile(const FontFileView& file);
    // The main frame's title for the font: its name (or the gaiji link's),
    // then its path when it has one, then the program's title.
    QString MakeFrameTitle() const;
    // What the lookups need of maxp, the directory, CFF and OS/2, once they are read.
    void FillFontFacts();
    // Rebuilds the IVS index from the cmap's format 14 subtable; a base with a
    // single variant is left out. Without such a subtable the index stays.
    void BuildIVSIndex();
    // ---- IVS index made on first use ----
    // The index of the current cmap's format 14 subtable, into `index`.
    void MakeIVSIndex(uint32_t numGlyphs, std::vector<CUnicodeIVS>& index) const;
    // The outline range allowed for this unitsPerEm, from the settings.
    void LoadPointLimit();
    // Flags one 'vert' pair: the vertical glyph as a vertical form, the
    // horizontal one as having a vertical form. Glyphs beyond the array are
    // skipped; flags are only added.
    void MarkVerticalGlyphPair(uint16_t horizontal, uint16_t vertical);

    // Lazy loading: a glyph's outline is decoded the first time something
    // asks for it. A closed `file` is opened on the document's file and left
    // open for the next call; the caller closes it.
    // Tells the user when the file cannot be opened or the glyph not decoded;
    // a glyph whose charstring cannot be decoded is named, and false, each
    // time it is asked for while nothing has been drawn in its place.
    bool LoadGlyph(uint16_t glyph, FontFileView* file = nullptr);
    enum class GlyphLoad { Loaded, Undecodable, Failed };
    // The same without naming a glyph that cannot be decoded, for a command
    // that says in its own words what that glyph leaves undone; a file that
    // cannot be opened is still told (Failed, as is a glyph past the font).
    GlyphLoad LoadGlyphUntold(uint16_t glyph, FontFileView* file = nullptr);
    // Glyphs first .. first + count - 1 (never 0xFFFF); a glyph that fails to
    // decode is marked loaded all the same, so the failure is not repeated.
    void LoadGlyphRange(FontFileView& file, uint32_t first, uint32_t count);
    // The glyphs of codes first .. first + count (inclusive) and of their
    // variation sequences.
    void LoadCodeRange(FontFileView& file, int codeKind, uint32_t first, uint32_t count, int vertical);
    void LoadAllGlyphs(FontFileView& file);
    bool GlyphHasOutline(uint16_t glyph, FontFileView& file);

    // ---- Glyphs whose charstrings cannot be decoded (KivrelDoc_UndecodableGlyphs.cpp) ----
    // Such a glyph shows empty; while nothing is drawn in its place (also
    // after every change was undone, past any number of saves) the bytes it
    // was read with stand for it and every save writes them. Only an outline
    // drawn in its place replaces them.
    // Names the glyph: its data cannot be read and stays as the file holds it.
    void TellUndecodableGlyph(uint16_t glyph) const;
    // Keeps the bytes a glyph was read with when they cannot be decoded,
    // with the extents of the font they came from; the first read stands.
    void HoldUndecodedCharString(uint16_t glyph, std::span<const uint8_t> bytes);
    // Before a save, the CharStrings data loaded: a glyph back to the state it
    // was read in is not re-encoded, whatever the undo left in its modified
    // byte, and the bytes it was read with go into the save, also where a
    // save since wrote an outline drawn in its place.
    void KeepUndecodedCharStrings();
    // The glyphs whose undecoded charstrings the save keeps, ascending.
    std::vector<uint16_t> KeptUndecodedGlyphs() const;
    // What the glyph was read with while those bytes still stand for it;
    // nothing for any other glyph.
    const UndecodedCharString* KeptUndecodedCharString(uint16_t glyph) const;
    // The least extents of a save that keeps those glyphs, whose boxes are
    // not known: the document's and those of the fonts their bytes were read
    // from. None when no glyph is kept.
    std::optional<ExtentValues> KeptUndecodedGlyphsExtents() const;
    // The save's warning that names them; nothing for none.
    void TellUndecodedGlyphsKept(const std::vector<uint16_t>& glyphs) const;
    // After a save: the glyphs drawn anew are in the file now. The states of
    // their undo histories that show them empty still stand for the bytes
    // they were read with.
    void ForgetReplacedUndecodedCharStrings();

    // ---- Embedded-bitmap window (KivrelDoc_EmbeddedBitmaps.cpp) ----
    // Command 32876: the active glyph window's embedded-bitmap window, offered
    // only when the font has both bitmap tables.
    void ToggleEmbeddedBitmapWindow();
    bool HasEmbeddedBitmapTables() const;
    void AddEmbeddedBitmapCommands();

    // Embedded bitmaps (EBLC, EBDT); a reader whose table is absent changes nothing.
    void ReadEBLCTable(const ByteReader& file);
    void ReadEBDTTable(const ByteReader& file);
    // The glyph's bitmap at that strike; false when there is none.
    bool GetEmbeddedBitmap(uint16_t glyph, size_t strike, EmbeddedBitmap& bitmap) const;

signals:
    // Stand-ins for the main frame's calls and posted messages during a load.
    // mode 0: progress layout with `text`; 1: position `position`; -1: normal layout.
    void loadProgress(int mode, int position, const QString& text);
    // The character table should be opened (the show/hide command).
    void charTableToggleRequested();
    // The character table, when it is open, adds this code.
    void createdCharAdded(int codeKind, uint32_t code, bool vertical);
    // The main frame's title is `title`.
    void frameTitleReady(const QString& title);
    // The font is ready: the main frame refreshes its zoom list and shows
    // the current glyph.
    void firstGlyphReady(int glyph);

public:

    // ---- Font save sequence (KivrelDoc_Save.cpp) ----
    // Writes the font to targetPath through the safe-save file: the source
    // file (or, for a new font, its template) as the base image, every glyph
    // loaded, changed glyphs re-encoded, the tables the program owns
    // rewritten, checksums fixed. False after the user has been told; the
    // target is then untouched and the document stays modified.
    bool WriteFontFile(const QString& targetPath);
    // The file the save starts from: the document's path, or the template
    // font of its kind for a font never saved.
    QString SaveBasePath() const;
    // Builds the saved font in `image` from the base file, all but the
    // CharStrings data, whose place starts at `dataAt` (the image is as long
    // as the font; that place is left unwritten). False after a message;
    // m_bSaveAborted tells a refusal of the save itself (gaiji bounds, GPOS
    // overflow). Throws on a failure of a table writer; the caller puts the
    // document's file structures back. The checksums are left to be written.
    bool WriteFontImage(SaveBaseFile& base, QByteArray& image, uint64_t& dataAt);
    // Opens the file the save starts from into `base`: the document's own
    // file as it read it, or the template of a new font. False after a
    // message when it cannot be opened.
    bool OpenSaveBase(FontFileView& base) const;
    // Whether the save may leave the base file's CharStrings data in the file
    // rather than read it into memory.
    bool CharStringsStayInBase() const;
    // Writes the CharStrings data with the encoded glyphs merged in, and the
    // table's padding, at `output`'s position, which is `dataAt` of `image`;
    // returns the CFF table's checksum. Lets go of the encoded glyphs.
    uint32_t WriteCharStringsForSave(const SaveBaseFile& base, DiskFile& output, const QByteArray& image,
                                     uint64_t dataAt);
    // After the target has been replaced: the glyphs are no longer modified
    // and the CFF is read again from the saved image.
    void FinishFontSave(const QByteArray& image);
    // Reads the base's table directory; its CFF entry, or null when it has
    // none or a table lies outside the file.
    const sfnt_TableDirectoryEntry* ReadSaveBaseDirectory(const ByteReader& file);
    // Reads the base image's directory and CharStrings offsets and its charset.
    bool LoadSaveBase(const QByteArray& image);
    // The same from a base file read without its CharStrings data; when the
    // table read does not match the document's, the rest is read too.
    bool LoadSaveBase(SaveBaseFile& source);
    bool TakeSaveBase(const ByteReader& file, const sfnt_TableDirectoryEntry& entry, CffTable& base);
    // The CFF table read from the base with the CharStrings data left out is
    // the one the document read: nothing of it lay in the bytes left out.
    bool HoleHoldsCharStrings(const SaveBaseFile& source, const ByteReader& table, uint64_t tableStart,
                              const CffTable& base) const;
    // The boxes of the glyphs whose outlines are not loaded, read from their
    // charstrings in the base image without loading them: one per glyph, all
    // 0 for a loaded glyph (its record holds its box). False after the
    // message when a charstring cannot be read. A charstring that is read
    // but cannot be decoded is kept as it is: its glyph goes to
    // `undecodable` (ascending), its box stays 0.
    bool ReadUnloadedGlyphBoxes(const SaveBaseFile& source, std::vector<OutlinePointBox>& boxes,
                                std::vector<uint16_t>& undecodable);
    // The font DICTs' subroutines the open left in the file, read from the
    // base image. False after the message when they cannot be.
    bool ReadDeferredSubrsForSave(const SaveBaseFile& source);
    // The extents the saved font will have, after the changed glyphs were
    // encoded: taken over from the base file where that gives what reading
    // every glyph would, else from every glyph's box. False after the
    // message when a charstring cannot be read.
    bool UpdateFontExtentsForSave(const SaveBaseFile& source);
    // (KivrelDoc_SourceExtents.cpp) The extents from the base file's own hhea,
    // vhea and head, with the shares of the glyphs whose outline or metrics may
    // have changed put in place of theirs; false, changing nothing, where that
    // may differ from reading every glyph's box. With `least`, no extent
    // comes out narrower than those values.
    bool TakeExtentsFromSource(const SaveBaseFile& source, const ExtentValues* least = nullptr);
    // The base file is the one the last save of this document wrote.
    bool BaseHasExactExtents() const;
    // False after the message when a modified glyph lies outside the outline
    // range of a gaiji font.
    bool CheckGaijiBounds() const;
    // Brings fonts of older format versions up to the current one.
    void ApplyFormatUpgrades();
    bool BuildCFFBlocksForSave();
    // hmtx, vmtx and VORG are written in full, with the records they now have.
    void SetMetricsTableLengths();

    // ---- Document lifecycle, glyph display and commands ----
    // (KivrelDoc_Lifecycle.cpp) One font per running copy: New and Open
    // start another copy when this one holds a font, and Open hands the file
    // to the copy that has it open. A save is refused when the file changed
    // on disk since it was opened or last saved, or another copy has the
    // target open; while a save runs every command to the document is swallowed.
    bool OnNewDocument() override;
    bool OnOpenDocument(const QString& path) override;
    bool OnSaveDocument(const QString& path) override;
    bool HasWriter() const override { return true; }
    void OnCloseDocument() override;
    bool SaveModified() override;
    bool DoSave(const QString& path, bool replace = true) override;
    bool DoFileSave() override;
    bool OnCmdMsg(unsigned id, CmdCode code, CCmdUI* cmdUI) override;
    // The main window's title follows the modified state as well.
    void SetModifiedFlag(bool modified = true) override;
    // Remembers which file is at the path with its size and times (for the
    // file the document holds, as they were when it was opened), or says
    // whether any of them changed (a missing file counts as changed).
    void RecordFileStamp(const QString& path);
    bool FileChangedOnDisk(const QString& path) const;
    // Tells why a save onto the document's own file is refused: another
    // program updated it, or deleted or moved it.
    void ShowFileChangedOnDisk(const QString& path) const;
    // Sets the installed-font marks when the path is an installed font's file.
    void DetectInstalledFont(const QString& path);
    // Whether the font may be written over its own file (the installed-font rule).
    bool CanSaveOverFile() const;
    // Another font document of this copy exists (or the active window shows one).
    bool AnotherFontIsOpen() const;
    // The load's signals reach the main frame through the document shell.
    void ConnectLoadSignals();
    // Switches the main frame to gaiji mode for a linked gaiji font or a .kvl file.
    void DetectGaijiFont(const QString& path);
    // Refuses a target another copy has open, the document's own file when it
    // changed on disk, and a file that cannot be written; tells the user why.
    bool CheckSaveTarget(const QString& target) const;

    // (KivrelDoc_FrameState.cpp) What the main frame shows and keeps for the
    // document of this copy.
    // Shows MakeFrameTitle in the main window, marked with a leading "*"
    // while the document has unsaved changes.
    void ShowFrameTitle();
    // Shows it again after a change of path or modified state, once the
    // document has shown a title and while it is this copy's document.
    void RefreshFrameTitle();
    // The document of this copy goes: the path is no longer published, gaiji
    // mode ends with it, and (outside gaiji mode, where it was read) whether
    // the character table is open is remembered for the next font.
    void ReleaseMainFrameState(bool rememberCharTable);
    // A font that cannot be saved closes with unsaved changes only when the
    // user agrees to lose them.
    bool ConfirmDiscardUnsavableChanges();

    // (KivrelDoc_NewFont.cpp) The steps of a new font.
    bool ChooseNewFontNames(int& supplement, int& ascender, int& descender, uint32_t& firstCode);
    bool ReadTemplateFont(const QString& path);
    void ApplyNewFontMetrics(int ascender, int descender);
    void PrepareNewFontGlyphs(uint32_t firstCode);

    // (KivrelDoc_GlyphDisplay.cpp) Bringing glyphs on screen.
    bool ShowGlyph(GlyphShowRequest request);
    bool ShowNextGlyph(int bNewWindow);
    bool ShowPrevGlyph(int bNewWindow);
    // One step (+1 or -1) from the active glyph; with skipEmpty to the first
    // glyph with outline data or a modified mark.
    bool ShowAdjacentGlyph(int bNewWindow, int step, bool skipEmpty);
    void GoToCharacter(int bNewWindow, QWidget* parent);
    void GoToGaijiCharacter(int bNewWindow);
    void RefreshPreviewWindow();
    void RefreshRelatedWindow();
    // The editing view of the active child window, when it shows this document.
    CGlyphViewLink* GetActiveEditView() const;
    uint16_t GetActiveViewGlyph() const;
    uint32_t GetActiveViewCode() const;
    bool IsActiveGlyphVerticalForm() const;
    // The glyphs shown in this document's windows, as codes of that kind.
    void GetOpenGlyphCodes(std::vector<uint32_t>& codes, int codeKind) const;
    // The payloads of the glyph synchronisation messages for a shown glyph.
    void SendGlyphToSyncedWindows(uint16_t glyph, uint32_t code, int codeKind, const GlyphShowRequest& request);
    // Gaiji mode with a linked gaiji font.
    static bool IsGaijiModeActive();

    // (KivrelDoc_Commands.cpp) The document's message map and its small commands.
    void AddDocumentCommands();
    void AddFileCommands();
    bool ToggleTemporaryInstall();
    void OnRelatedCharWindow();
    static void AddNonStandardGlyphNames(int numGlyphs, QList<QByteArray>& names);
    static int IsMacBinary(const QString& path);
    // (KivrelDoc_ExportPlugIn.cpp) The export plug-in of that index.
    void RunExportPlugIn(int plugInIndex);
    void OnUpdateExportPlugIn(int plugInIndex, CCmdUI* cmdUI);

    // (KivrelDoc_FileCommands.cpp) Saving, the property sheets and the
    // enabling of the File menu's import and export commands.
    void OnFileSave();
    void OnFileSaveAs();
    bool CanFileSave() const;
    void OnFontInfo();
    // Takes the font-information sheet's answers (`before` is what it was given).
    void ApplyFontInfo(const FontInfoValues& before, const FontInfoValues& after);
    FontInfoValues MakeFontInfoValues() const;
    // The metrics part: ascent and descent (moving every vertical origin with
    // the ascent), line gap and weight class.
    void ApplyFontInfoMetrics(const FontInfoValues& before, const FontInfoValues& after);
    void ApplyFontInfoAscentDescent(const FontInfoValues& before, const FontInfoValues& after);
    void OnPreview();
    void OnKerning();
    bool ActiveGlyphContourClosed() const;

    // ---- Glyph metrics (KivrelDoc_Metrics.cpp) ----
    // A glyph beyond the long metrics reads the last one. Setting a glyph's
    // advance changes that glyph alone: when it shared the last long metric it
    // gets its own, and hhea.numberOfHMetrics (vhea.numOfLongVerMetrics)
    // grows with the table, which the save then writes out in full. 0 / no
    // effect when the font has no long metric or no such glyph.
    uint16_t GetAdvanceWidth(uint16_t glyph) const;
    void SetAdvanceWidth(uint16_t glyph, uint16_t value);
    int16_t GetLeftSideBearing(uint16_t glyph) const;
    void SetLeftSideBearing(uint16_t glyph, int16_t value);
    uint16_t GetAdvanceHeight(uint16_t glyph) const;
    void SetAdvanceHeight(uint16_t glyph, uint16_t value);
    int16_t GetTopSideBearing(uint16_t glyph) const;
    void SetTopSideBearing(uint16_t glyph, int16_t value);
    // Bounds of the glyph's outline without the points left out of the box;
    // false and all four 0 when no point counts.
    bool GetGlyphBBox(uint16_t glyph, int16_t& xMin, int16_t& yMin, int16_t& xMax, int16_t& yMax) const;
    // Fills the record's advance, flags, vertical origin and palt/vpal copies
    // from the font; the flags are only ever added.
    void RefreshCharMetrics(uint16_t glyph, uint16_t advanceWidth);
    void RefreshCharFlags(uint16_t glyph);
    void RefreshOwnVerticalOrigin(uint16_t glyph);
    // OS/2 xAvgCharWidth; 0 for a font without glyphs.
    uint16_t CalcAvgCharWidth() const;
    // (KivrelDoc_FontExtents.cpp) The hhea, vhea and head extents, the
    // CFF FontBBox and head.macStyle from the glyph records; run before a save.
    // Given boxes stand for the glyphs whose outlines are not loaded. With
    // `least`, no extent comes out narrower than those values.
    void UpdateFontExtents(const std::vector<OutlinePointBox>& unloadedBoxes = {},
                           const ExtentValues* least = nullptr);
    // The extents as the document holds them: as read or last saved.
    ExtentValues HeldFontExtents() const;
    // One glyph's share in them, with that box and its metrics as they stand.
    ExtentValues GlyphExtentShare(uint16_t glyph, const OutlinePointBox& box, bool vertical) const;
    // Stores the extents gathered over the glyphs with points.
    void ApplyFontExtents(const FontExtentTotals& totals);
    // The font's box holds the whole em (full-width kinds).
    bool KeepsEmInBox() const;
    // Deletes one point and repairs its contour (model/PointDeletion.h).
    static void DeleteSelectedPoint(std::vector<CGlyphPoint>& outline, int point);

    // ---- SVG import and export of the active glyph (KivrelDoc_Svg.cpp) ----
    // Appends the contours of an SVG drawing, scaled to ascent plus descent,
    // to the glyph of the active editing view as the new selection, sets the
    // advance width from the drawing's width (unless the glyph has a fixed
    // width) and records one undo step. False, glyph and history untouched,
    // when the file can't be read or gives no contour (told with messages)
    // or no editing view is active.
    bool ImportSvgFile(const QString& path, bool showMessages);
    // Each import also in a form that puts the message saying why it
    // brought nothing into `refusal` instead of showing it (left empty where
    // there is nothing to tell), for the folder import's list.
    bool ImportSvgFile(const QString& path, MessageRequest& refusal);
    // Writes the active view's glyph as an SVG file; false when nothing was written.
    bool ExportSvgFile(const QString& path, bool showMessages);
    void OnImportSvg();
    void OnExportSvg();
    void AddSvgCommands();

    // ---- Glyph files: CSV, metafiles, bitmaps and folders (KivrelDoc_GlyphFiles.cpp) ----
    // Writes the active view's glyph as a glyph CSV file, with its advance
    // width when asked; errors are shown.
    void ExportGlyphCsv(const QString& path, bool writeAdvance);
    // Appends the file's contours to the active view's glyph as the new
    // selection, with the file's advance width unless the glyph has a fixed
    // width, and records one undo step; a file that holds a width alone sets
    // the width. False, glyph and history untouched, when nothing could be
    // read or used (told only with `showMessages`).
    bool ImportGlyphCsv(const QString& path, bool showMessages);
    bool ImportGlyphCsv(const QString& path, MessageRequest& refusal);
    // The same for an enhanced, Windows or placeable metafile, scaled to the
    // em; the advance width stays. A file that gives no contour changes
    // nothing and, with `showMessages`, says why.
    bool ImportEmfFile(const QString& path, bool showMessages);
    bool ImportEmfFile(const QString& path, MessageRequest& refusal);
    // The appending shared by the two imports.
    void AppendImportedContours(CGlyphViewLink& view, const std::vector<CGlyphPoint>& points, bool resetTool);
    // A CSV file that gives the glyph no point: its width alone, or nothing
    // changed and why in `refusal`.
    bool ApplyCsvWidthAlone(uint16_t glyph, int advance, MessageRequest& refusal);
    void OnExportCsv();
    void OnImportCsv();
    void OnImportEmf();
    void OnImportBitmap();
    void OnImportFolder();
    // Imports every suitable file of the folder into the glyph its name
    // names and shows the report.
    void ImportFolder(const QString& folder, bool includeSubfolders);
    // One file of the folder import, of the kind its pattern gives.
    void ImportFolderFile(const QString& file, int kind, FolderImportReport& report);
    void AddGlyphFileCommands();

    // ---- Font file check (KivrelDoc_FileCheck.cpp) ----
    // The command: reads every glyph of the saved file again, compares its
    // extent with the stored side bearings and writes the report, then sums
    // up in a message box. Refused while the document has unsaved changes.
    void OnFileCheck();
    // Puts the check's command in the document's message map, always enabled.
    void AddFileCheckCommand();
    // Where glyph's charstring lies in `file`, the document's font file; false
    // for a glyph beyond the CharStrings or offsets that cannot be read
    // there. (KivrelDoc_Cff.cpp)
    bool GetCharStringRange(const ByteReader& file, uint16_t glyph, uint64_t& start, uint64_t& length) const;
    // Decodes the glyph's charstring bytes into the record's outline and
    // bounds; 1 on success, 0 for a malformed charstring (outline empty).
    // Subroutines left in the font file are read from `file` when given,
    // else from the document's file opened for the call. (KivrelDoc_Cff.cpp)
    int DecodeCharString(std::span<const uint8_t> bytes, uint16_t glyph, CCharData& record,
                         const ByteReader* file = nullptr);

    // ---- Type 1 fonts (KivrelDoc_Type1.cpp) ----
    // A Type 1 font opens read-only in Type 1 mode: every outline is read
    // during the open and the 256-entry code table replaces the cmap.
    static bool IsType1FileName(const QString& path);
    bool OpenType1File(const FontFileView& file);
    // PFB (a .pfb, or a .t1 that starts with the segment marker) or PFA; false
    // after the reader's message.
    bool ReadType1File(const FontFileView& file);
    // 1 on success, 0 after a refusal, -1 after a file error already reported.
    int ReadMacType1File(const FontFileView& file);
    void BuildType1CodeTable();
    // The one-byte code of a glyph's name, -1 when it has none, 0 for a glyph
    // beyond the font.
    int GetType1GlyphCode(uint16_t glyph) const;
    // The first glyph of that name, -1 when none.
    int FindType1GlyphByName(const QByteArray& name) const;
    static QByteArray GetStandardEncodingName(int code);
    void ReadType1Outline(const QByteArray& charstring, Type1OperatorBudget& budget, CCharData& record,
                          int32_t& advance) const;
    void ReadType1GlyphByName(const QByteArray& name, CCharData& record) const;
    void SetUpType1Document();
    // False when the font's charstrings spent the whole operator budget.
    bool ReadType1Glyphs();

    // ---- TrueType-outline sources of the batch tools (KivrelDoc_TrueType.cpp) ----
    // loca and mort are read by the whole-font reader only; a reader whose
    // table is absent clears what it keeps.
    void ReadLocaTable(const ByteReader& file);
    void ReadMortTable(const ByteReader& file);
    uint32_t GetLocaOffset(uint16_t glyph) const;
    int64_t GetNextLocaOffset(uint16_t glyph) const;
    bool HasGlyfData(uint16_t glyph) const;
    // Appends the glyph's outline (simple or composite) read from glyf.
    void ReadGlyfComponentOutline(std::vector<CGlyphPoint>& outline, const ByteReader& file, uint16_t glyph) const;
    // The glyph of the code read into `outline` (emptied first) with its
    // TrueType points, moved by (hmtx lsb - header xMin); glyfOffset 0 looks
    // the glyph up by its code. Empty for a code without a glyph or data.
    void ReadGlyfGlyph(std::vector<CGlyphPoint>& outline, uint32_t code, uint32_t selector, int codeKind,
                       int vertical, const ByteReader& file, uint32_t glyfOffset = 0) const;
    void AlignGlyfOutlineToLsb(std::vector<CGlyphPoint>& outline, int16_t xMin, uint32_t code, int codeKind,
                               int vertical) const;
    uint16_t GetTrueTypeVerticalGlyph(uint16_t glyph) const;
    uint32_t GetLocaOffsetForCode(uint32_t code, uint32_t selector, int codeKind, int vertical) const;
    int16_t GetLeftSideBearingForCode(uint32_t code, int codeKind, int vertical) const;
    bool HasGlyfDataForCode(uint32_t code, uint32_t selector, int codeKind, int vertical) const;

    // ---- Whole-font read and write for the batch tools (KivrelDoc_WholeFont.cpp) ----
    // Secondary documents without windows: read a font file held in memory,
    // move glyphs between documents, write the destination's image.
    // False after the message (none for a cancelled face choice or a font
    // with neither CFF nor glyf outlines).
    bool ReadFontFile(const QByteArray& image, const QString& path);
    // The save's table work on `image`, the destination's bytes on entry.
    // Glyphs whose charstrings cannot be decoded are kept as the image holds
    // them, and named; with `kept` they are put there instead, for a caller
    // that names them in its own words. False on every failure (a charstring
    // the image does not hold, quit, memory, GPOS overflow, a TrueType-source
    // document), told but for a quit and a TrueType source: the caller then
    // stores nothing.
    bool WriteFontFile(QByteArray& image, bool glyphsLoaded, std::vector<uint16_t>* kept = nullptr);
    // Its steps: every glyph not yet loaded read from the image (false on a
    // glyph that cannot be read or when the application quits), then the
    // save's table work and relayout on the image.
    bool ReadGlyphsForWrite(const QByteArray& image);
    // The glyph's charstring lies within the image, decodable or not.
    bool CharStringIsInImage(const ByteReader& file, uint16_t glyph) const;
    bool WriteWholeFontTables(QByteArray& image);
    // The transfer block of a glyph: 7 header words, then x, y, flags per
    // point. Empty for a glyph without outline.
    std::vector<int16_t> ExportGlyphPoints(uint16_t glyph, uint16_t advanceWidth, bool quadratic) const;
    // Replaces the glyph's outline with the block's points scaled to this
    // font (quadratic points become cubic curves). False, with the glyph
    // untouched, for a source unitsPerEm of 0 or a point that scales beyond
    // 16 bits; true without change for an empty block.
    bool ImportGlyphPoints(uint16_t glyph, const std::vector<int16_t>& block);
    // The metrics of the code's glyph (code kind CID: the glyph of that CID).
    void RefreshCharByCode(uint32_t code, uint32_t selector, int codeKind, int vertical);
    // ---- Traced outline (KivrelDoc_TracedOutline.cpp) ----
    // Appends a trace's outline to the active view's glyph, selected, as one
    // undo step: an unfinished last contour is dropped first, and the traced
    // advance (negative: none) is taken unless the glyph has a fixed width.
    // False when no view of this document is active.
    bool InsertTracedOutline(const std::vector<CGlyphPoint>& traced, int advance);

    // ---- The document's last view (KivrelDoc_LastView.cpp) ----
    // The view added last, null when none; the character table activates its
    // frame before it opens a glyph there.
    CView* GetLastView() const;
    // ==== Data ====

    // Glyphs: one record and one undo history per glyph id, always the same
    // length; each made the first time it is asked for.
    LazyRecordArray<CCharData> m_CharData;
    LazyRecordArray<CCharDataUndoRedo> m_CharDataUndoRedo;

    // Code maps: the IVS index, sorted by base, no base twice.
    LazyVector<CUnicodeIVS> m_UnicodeIVS;

    // Table data.
    HmtxTable m_hmtx;

    // Editing settings and document state.
    CEditSettings m_Settings;
    int m_FontKind = 1; // Latin until the font is read
    bool m_bHasE000 = false;
    bool m_bEditable = true;
    bool m_bOutlineLoadFailed = false;
    // The font's file as recorded at open and after each save.
    std::optional<FileStamp> m_FileStamp;
    bool m_bSaved = false;
    bool m_bSaveAborted = false;
    // The glyphs whose charstrings the save under way re-encodes: the
    // modified ones and the rotated forms made from them.
    std::vector<uint16_t> m_SaveEncodedGlyphs;
    // The origins NoteFileVertOriginsForSave noted for the save under way.
    std::map<uint16_t, int16_t> m_SaveFileVertOrigins;
    // The glyph boxes the last save read for the font's extents.
    ExtentBoxReads m_ExtentBoxReads;
    // The file the last save of this document wrote, with extents that are
    // its glyphs': a save from it takes them over unchecked.
    QString m_ExactExtentsPath;
    bool m_bInstalledFont = false;
    bool m_bSystemFolder = false;
    bool m_bTempInstalled = false;
    // Temporary files this document made and has not deleted yet; the
    // destructor deletes what is left.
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
    // The edited fields as the file holds them; none for a font that was
    // never read from or saved to a file (a new font writes what it derives).
    std::optional<FontFieldsAsRead> m_FieldsAsRead;
    void RecordFieldsAsRead() { m_FieldsAsRead = FontFieldsAsRead{m_Names, m_OS2.usWeightClass}; }
    // The name records kept unread that a save has named already: each is
    // named once, not at every save.
    QStringList m_ToldUnreadableNames;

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
    CmapTable m_cmap;
    // What the lookups and decisions need of maxp, OS/2, the directory and CFF.
    FontFacts m_FontFacts;
    // CodeKind of the cmap: Unicode, or Shift-JIS for a (3,2)-only cmap.
    int m_cmapCodeKind = 3;
    uint32_t m_cmapFirstCode = 1;
    uint32_t m_cmapLastCode = 0xFFFF;
    bool m_bSingleCharFont = false;
    // Type 1 mode: the font's cmap is this table of 256 glyph ids by one-byte
    // code (0xFFFF where no glyph has the code).
    bool m_bType1Mode = false;
    std::vector<uint16_t> m_Type1CodeTable;
    // Preferred Unicode code of each glyph (0 = none); empty when the font has
    // no usable subtable. An open builds it when it is first asked for.
    LazyVector<uint32_t> m_pGlyphToUnicode;
    // Each glyph's CID and each CID's glyph (kNoGlyph where none); both
    // empty where every glyph's CID is its number.
    std::vector<uint16_t> m_GlyphCids;
    std::vector<uint16_t> m_CidGlyphs;
    bool m_bCharsetCids = false;
    // The built-in vertical forms (by CID) as pairs of this font's glyphs,
    // for a font whose glyphs are not numbered by their CIDs.
    std::vector<CLMT_vert> m_BuiltInVertByGlyph;
    std::vector<CLMT_vert> m_BuiltInVrt2ByGlyph;
    std::vector<CLMT_vert> BuiltInFormsByGlyph(std::span<const CLMT_vert> byCid) const;
    // The vert and vrt2 pairs that answer: the font's GSUB pairs, else the
    // built-in ones of a Japanese font, else none.
    std::span<const CLMT_vert> VertPairs() const;
    std::span<const CLMT_vert> Vrt2Pairs() const;
    // Empty, or one (code, selector) per glyph when the font has IVS; an
    // open builds it when it is first asked for.
    mutable std::vector<IVSUnicodeVariationSelector> m_aGlyphVariation;
    // Every (glyph, code) of the cmap, sorted by glyph.
    std::vector<CID_UNICODE> m_aGlyphCode;

    // Vertical forms and origins (the origins themselves are m_VORG's).
    // GSUB 'vert' and 'vrt2' pairs and 'aalt' substitutions, in the order gathered.
    std::vector<CLMT_vert> m_vert;
    std::vector<CLMT_vert> m_vrt2;
    std::vector<CLMT_SingleTrad> m_aaltSingles;
    std::vector<CLMT_AlternateTrad> m_aaltAlternates;

    // Kerning and proportional-metrics stores.
    std::vector<GPOS_palt> m_palt;
    std::vector<GPOS_vpal> m_vpal;
    std::vector<GPOS_kern> m_kern;
    std::vector<GPOS_vkrn> m_vkrn;
    std::vector<KerningClassPairValues> m_kernClasses;
    std::vector<KerningClassPairValues> m_vkrnClasses;

    // CFF.
    CffTable m_CFF;
    // Some charstring drawing operand came in 16.16 form: every glyph from
    // then on is decoded in double precision. Never cleared.
    bool m_bCffRealOperand = false;

    // Layout tables.
    GposLayout m_GPOS;
    GsubLayout m_GSUB;
    // What the last reads of GPOS and GSUB could not read.
    LayoutReadDamage m_GPOSDamage;
    LayoutReadDamage m_GSUBDamage;
    // The GPOS table RebuildGPOS planned, unpadded; empty before.
    QByteArray m_GPOSPlanned;

    // Temporary installation.
    bool m_bTemporaryInstalled = false;
    QString m_strTempFontPath;   // the copy installed now, empty when none
    QStringList m_TempFontPaths; // copies whose deletion failed so far, newest last

    // Selection transforms: the transform dialogs' last values.
    TransformDialogValues m_TransformDialogs;

    // Template font: the installed face drawn behind the glyph, chosen with
    // File > テンプレートフォント; its face name starts as the setting's.
    TemplateFontDesc m_TemplateFont;

    // Document lifecycle, glyph display and commands.
    // The template a new font was made from: the base image of its first save.
    QString m_TemplateFontPath;
    int m_nSupplement = 4;
    bool m_bLoadSignalsConnected = false;
    // The code-entry dialog's vertical flag.
    int m_bCodeEntryVertical = 0;
    // The windows the document keeps: the related characters and the preview.
    QPointer<QWidget> m_pRelatedWnd;
    QPointer<QWidget> m_pPreviewWnd;

    // Font load sequence and lazy loading.
    // Set by the framework before the open.
    FontLoadContext m_LoadContext;
    bool m_bLoadFailed = false;
    // The font file the document was read from (or last saved to), held as
    // opened (a private copy, mapped) for the document's lifetime: the
    // glyphs not yet decoded, the tables left in the file and every save's
    // base are read from it, whatever later becomes of the file.
    std::unique_ptr<FontFileView> m_pOpenedFile;
    QString m_strFrameTitle;
    bool m_bFrameTitleShown = false;

    // Font save sequence: set while a save runs.
    bool m_bSavingFont = false;
    // Embedded bitmaps: EBLC parsed, EBDT as stored.
    EblcTable m_EBLC;
    QByteArray m_EBDT;

    // ---- Saving keeps what was not changed (KivrelDoc_Save.cpp, KivrelDoc_Gpos.cpp) ----
    // After the relayout the image is one font at offset 0, also when the
    // document was a face of a collection.
    void BecomeSingleFont();
    // The GPOS stores as they are now.
    GposStoreSnapshot CurrentGposStores() const;
    // Whether a save writes the file's own GPOS back for these stores: they
    // are those read from it.
    bool GposStoresAsRead(const GposStoreSnapshot& stores) const;
    // The table just written and the stores it holds become what later saves
    // compare with and keep.
    void KeepSavedGpos();
    // The GPOS of the document's file and the stores read from it.
    GposSaveState m_GPOSSaved;
    // The GPOS a save would write for the stores the capacity was last
    // asked about: a save of those stores writes it as planned then.
    mutable std::shared_ptr<GposPlannedSave> m_GPOSPlannedSave;

    // Type 1 fonts and TrueType-outline sources.
    CType1File m_Type1File;
    bool m_bTrueTypeSource = false;
    LocaTable m_loca;
    MortTable m_mort;

    // ---- Edit menu, outline filters and point commands ----
    // (KivrelDoc_EditCommands.cpp, KivrelDoc_Filters.cpp,
    // KivrelDoc_PointCommands.cpp) Each command works on the glyph of the
    // active glyph window and does nothing without one; a command that
    // changes the outline records the glyph's state after the change.
    void AddEditCommands();
    void AddFilterCommands();
    void AddPointCommands();
    // The active glyph window's glyph; -1 without one.
    int ActiveEditGlyph() const;
    // What the commands' states ask of a glyph's outline, worked out once
    // for a whole round of updates.
    const OutlineFacts& OutlineFactsOf(const CCharData& record) const;
    // After an outline change: the glyph's modified byte, the document's
    // modified flag, the undo step, the repaint and point table, and with
    // charTable the character table's repaint.
    void FinishGlyphEdit(int glyph, bool charTable);
    static void RepaintCharTableWindow();
    void OnEditUndo();
    void OnEditRedo();
    // Undo (backward) or redo (forward) on the active glyph window's glyph.
    void StepGlyphHistory(bool forward);
    void OnEditDelete();
    void OnEditDeleteContour();
    void OnEditSelectAll();
    void OnEditDeselect();
    void OnEditBoldThin(int sign);
    void OnEditBoldThinSettings();
    void OnReverseDirection();
    void OnFixDirection();
    void OnDeleteOverlapOutline();
    void OnAddTopExtremumPoint();
    // Clears the selection of the active glyph; when a point was selected,
    // also its selection-present byte, with a repaint.
    void ClearPointSelection();
    mutable OutlineFactsCache m_outlineFacts;
    // Moves the selected points to the middle of the advance and/or the em box.
    void CenterSelectedPoints(bool horizontal, bool vertical);
    // The em box the filters work in for the glyph.
    FilterEmBox GetFilterEmBox(int glyph) const;
    void OnFilterThickness();
    void OnFilterThicknessSettings();
    void OnFilterHollow();
    void OnFilterHollowSettings();
    void OnFilterWhiteOut();
    // The point context menu's commands, on m_nCurrentPoint.
    void OnPointDelete();
    void OnPointNumericEntry();
    void OnPointCorner();
    void OnPointSmooth();
    void OnPointContourStart();
    // The point the view's mouse handlers last hit, an index into the active
    // glyph's outline (the point count when none).
    int m_nCurrentPoint = 0;
    // ---- Exports of the File menu (KivrelDoc_FileCommands.cpp) ----
    // The one-character web font of the active editing view's glyph; does
    // nothing without an editing view.
    void OnExportWebFont();
    // ---- Editing options (KivrelDoc_Options.cpp) ----
    // Edit > Options: the sheet's values from the document's copies and the
    // settings. Apply and OK leave the values in m_PendingOptions and post
    // WM_USER+107, whose handler calls ApplyOptions().
    EditOptionValues MakeOptionValues() const;
    void OnEditOptions();
    void AddOptionCommands();
    // Takes the pending values of the options sheet, if any.
    void ApplyOptions();
    // Copies the changed values into the document and writes them to the
    // settings; a tool-bar size change asks for a restart (with OK only while
    // the sheet is still open).
    void ApplyOptions(const EditOptionValues& sheet, bool sheetVisible);
    // The save's warning for a glyph outside the allowed outline range, once
    // per glyph until the user ticks "次回から表示しない" (then never again
    // for this document).
    void CheckOutlineRange(uint16_t glyph, int xMin, int yMin, int xMax, int yMax);
    void WarnOutsideDataRange(int cid, int xMin, int yMin, int xMax, int yMax);
    std::optional<EditOptionValues> m_PendingOptions;
    // The options sheet reopens, for this document, on the page of the last Apply or OK.
    int m_nOptionSheetStartPage = 0;
    QPointer<QWidget> m_pOptionSheetWnd;
    // The installed face last chosen for Edit > Glyph import (empty: none yet).
    QString m_ImportFontFace;

    // ---- Retouch tools, contour popup, extremum points, guide lines, zoom and
    // the character history (KivrelDoc_RetouchTools.cpp, KivrelDoc_ContourPopup.cpp,
    // KivrelDoc_GuideLines.cpp, KivrelDoc_ZoomCommands.cpp, KivrelDoc_HistoryChars.cpp) ----
    // Each command works on the glyph of the given editing view; the message
    // map passes the active one and does nothing without it.
    void AddRetouchCommands();
    // Puts a command in the message map that runs on the active editing
    // view and does nothing without one.
    void OnActiveViewCommand(unsigned id, std::function<void(CGlyphViewLink&)> handler);
    void AddContourPopupCommands();
    void AddGuideLineCommands();
    void AddZoomCommands();
    void AddHistoryCharCommands();
    // The glyph record the view shows; null for a glyph beyond the font.
    CCharData* ViewRecord(const CGlyphViewLink& view);
    // After an outline change: modified marks, one undo step, repaint.
    void FinishViewEdit(CGlyphViewLink& view);
    void OnAlignTool(CGlyphViewLink& view, uint8_t tool);
    void OnUpdateAlignTool(CGlyphViewLink& view, uint8_t tool, CCmdUI* cmdUI);
    void OnCutTool(CGlyphViewLink& view, uint8_t tool);
    bool CanUseCutTool(CGlyphViewLink& view, uint8_t tool);
    void OnMirror(CGlyphViewLink& view, bool horizontal);
    bool CanMirror(CGlyphViewLink& view);
    bool CanRotateSlant(CGlyphViewLink& view);
    // Switches to the rotate and skew box when the selection has an area;
    // the mouse's triple click calls it too.
    void OnRotateSlant(CGlyphViewLink& view);
    void OnRotateSlant();
    // The point popup menu: the popup point's contour (s..e).
    bool PopupContour(CGlyphViewLink& view, int& start, int& end);
    void OnSelectPopupContour(CGlyphViewLink& view);
    void OnDeletePopupContour(CGlyphViewLink& view);
    void OnReversePopupContour(CGlyphViewLink& view);
    bool CanReversePopupContour(CGlyphViewLink& view);
    void OnSelectContourAtPoint(CGlyphViewLink& view);
    bool CanSelectContourAtPoint(CGlyphViewLink& view);
    // The popup's extremum points: each side repeated until it adds nothing.
    void OnAddPopupExtremumPoints(CGlyphViewLink& view, const std::vector<ExtremumSide>& sides);
    // Guide lines of the view.
    void OnLoadGuideLines(CGlyphViewLink& view);
    void OnSaveGuideLines(CGlyphViewLink& view);
    void OnSaveGuideLinesAsDefault(CGlyphViewLink* view);
    void OnDeleteAllGuideLines(CGlyphViewLink& view);
    // Zoom: the status bar's menu, its presets and the tool bar's slider.
    void OnZoomMenu(CGlyphViewLink& view);
    void OnZoomPreset(CGlyphViewLink& view, unsigned id);
    void OnUpdateZoomPreset(CGlyphViewLink& view, CCmdUI* cmdUI);
    // position: the slider's position; released: the user no longer holds it.
    void OnZoomSlider(CGlyphViewLink& view, int position, bool released);
    // The character history drop-downs.
    void OnSelectHistoryChar(unsigned id);
    // What a history entry asks to show; false when the font lacks the
    // character (the request is then not to be used).
    bool ResolveHistoryChar(const CharHistoryEntry& entry, GlyphShowRequest& request) const;
    // The outline index of the point the point popup menu was opened on;
    // set by the editing view before it shows the menu.
    int m_nPopupPoint = -1;

    // ---- The related-character window (KivrelDoc_Related.cpp) ----
    // The document owns the window: closing it only hides it (and clears
    // m_pRelatedWnd); the next opening or the document's end deletes it.
    struct RelatedWindowDeleter {
        void operator()(QWidget* window) const;
    };
    bool IsRelatedWindowOpen() const;
    // Open and on the screen, not taken off it by another client (its
    // button's check).
    bool IsRelatedWindowShown() const;
    bool IsPreviewWindowShown() const;
    // Closes an open window, otherwise replaces the old one with a new one on
    // the active view's character.
    void ToggleRelatedWindow();
    std::unique_ptr<QWidget, RelatedWindowDeleter> m_relatedWindowOwner;

    // ---- Character information of the active glyph (KivrelDoc_CharInfo.cpp) ----
    // Command 32820 (Ctrl+H) fills the sheet from the active view's glyph and
    // runs it; WM_USER+106 from a page lets the main frame call
    // ApplyCharInfoSheet, which applies only what changed since the values
    // were filled or last applied.
    void AddCharInfoCommands();
    void OnCharInfo();
    void ApplyCharInfoSheet();
    CharInfoFill MakeCharInfoFill(uint16_t glyph) const;
    // Refused (nothing changed, no undo step) when a moved point would leave
    // the outline coordinates' range, or when the left side bearing of a
    // glyph kept undecoded would move: its outline cannot.
    // Refused as well when proportional metrics the values add would pass
    // what the font's GPOS can store.
    CharInfoApplyResult ApplyCharInfoValues(uint16_t glyph, const CharInfoValues& values);
    // Why the values cannot be applied to the active view's glyph as they
    // stand: the proportional metrics they add would pass what GPOS can
    // store. Empty when they can, so that the sheet stays open otherwise.
    QString CharInfoCapacityRefusal(const CharInfoValues& values) const;
    // The values as last filled or applied, and those a page handed over
    // for the next WM_USER+106.
    CharInfoValues m_CharInfoKept;
    std::optional<CharInfoValues> m_PendingCharInfo;
    // The sheet has said once that the font's GPOS holds more than a save
    // can write (GposOverCapacityNotice); it is opened glyph after glyph.
    bool m_bToldGposOverCapacity = false;
    // Whether the GPOS subtables the open could not read were named, once,
    // where kerning or proportional metrics are edited.
    bool m_bToldGposDamage = false;
    // What a save would leave out of GPOS, told once a run of 文字情報.
    GposLeftOutNotice m_CharInfoLeftOut;

    // ---- Glyphs of the family name (KivrelDoc_NameGlyphs.cpp) ----
    // Command 33060: after the font dialog, each distinct character of the
    // family name (blanks left out) gets that character's outline from the
    // chosen installed font in place of its own; characters up to U+0080
    // without a fixed width take the outline's extent as advance.
    void AddNameGlyphCommands();
    void ImportNameGlyphs();
    // The characters of the family name the command fills, in order, once each.
    static std::vector<uint32_t> NameGlyphCharacters(const QString& familyName);

private:
    bool ApplyCharInfoMetrics(uint16_t glyph, const CharInfoValues& values);
    bool ApplyCharInfoProportional(uint16_t glyph, const CharInfoValues& values);
    QString CharInfoCapacityRefusal(uint16_t glyph, const CharInfoValues& values) const;

public:

    // ---- Automation: outline state and collection faces (KivrelDoc_Automation.cpp) ----
    // The active editing view's glyph: 0 no point, 1 its last point ends a
    // contour, 2 a contour is still open; 3 when no editing view is active.
    int GetActiveOutlineState() const;
    // The index of the collection face (header read) whose full name is
    // `name`; -1 when none is, or when a face's tables lie outside the file.
    int FindCollectionFaceByName(const QString& name, const ByteReader& file) const;

private:
    void RestoreUndoSnapshot(int glyph, int position);
    // Whether the glyph's history may step to `position`: false, with the
    // user told, when it would bring back proportional metrics a save could
    // not store.
    bool UndoSnapshotFits(int glyph, int position, bool redo) const;
};
