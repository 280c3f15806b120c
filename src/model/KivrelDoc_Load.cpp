// Opening a font file as the document's font: the dispatch by extension, the
// OpenType open sequence with its refusals, the derivations after the table
// readers and the choice of the first glyph shown.

#include "formats/CffCharset.h"
#include "formats/CffReader.h"
#include "formats/CmapLookup.h"
#include "formats/ReadBudget.h"
#include "model/DocumentWindows.h"
#include "model/KivrelDoc.h"
#include "model/TableReadError.h"
#include "platform/CodeConversion.h"
#include "platform/FileErrors.h"
#include "platform/FileNameBytes.h"
#include "platform/MessageService.h"
#include "platform/Settings.h"
#include "platform/StringTable.h"
#include "platform/TestHold.h"
#include "platform/WaitCursor.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <new>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <utility>

namespace {

const char* const kNotPostScriptFont = "PostScriptフォーマットのOpenTypeフォントではありません。";
const char* const kTrueTypeFont = "PostScriptフォーマットのOpenTypeフォントではなく、TrueTypeフォントです。";
const char* const kCff2Font = "新形式のフォントのため対応していません。";
const char* const kTrueTypeGaiji = "TrueType 形式の外字ファイルです。\nMendro をご利用ください。";
const char* const kNotGaijiFile = "OpenType形式（PostScriptフォーマット）の外字ファイルではありません。";
const char* const kDamagedFile = "ファイルが壊れている可能性があります。";
const char* const kUnsupportedFile = "このファイル形式には対応していません。";
const char* const kReadError = "リードエラーが発生しました";

constexpr unsigned kProgramTitleId = 128;
constexpr unsigned kIdsOutOfMemory = 61235;
constexpr uint32_t kTrueTypeSignature = 0x00010000;
constexpr uint32_t kFirstGaijiCode = 0xE000;
constexpr uint32_t kLastGaijiCode = 0xE757;

void Refuse(const char* text)
{
    KvMessageBox(QString::fromUtf8(text));
}

// A table whose shared data would expand past its read budget: the message
// names the table and the limit, not just a read error. The limit is given
// by its rule, the same words for every table and font: the figure it comes
// to grows with each table's length, and a bare figure that differs from
// font to font would read as a different limit.
void RefuseExpansion(const char* table)
{
    KvMessageBox(QStringLiteral("%1テーブルのデータを展開すると読み込みの上限 (テーブルの大きさの %2 倍、最低 %3) "
                                "を超えるため、フォントを開けません。")
                     .arg(QString::fromLatin1(table))
                     .arg(ReadBudget::kPerByte)
                     .arg(ReadBudget::kFloor));
}

// head.fontRevision outside 4.2 to 14, allowing one unit of the 16.16 value.
bool IsReadOnlyRevision(int32_t fontRevision)
{
    const double r = fontRevision / 65536.0;
    const double unit = 1.0 / 65536.0;
    return r + unit < 4.2 || r - unit > 14.0;
}

bool ChooseCollectionFace(CKivrelDoc& doc, const ByteReader& file)
{
    doc.ReadCollectionHeader(file);
    if (doc.m_ttc.numFonts == 0) {
        Refuse(kDamagedFile);
        return false;
    }
    if (!doc.m_LoadContext.byAutomation) {
        const std::optional<uint32_t> face = KvDocumentWindows().ChooseCollectionFace(doc.m_ttc, file);
        if (!face)
            return false;
        doc.m_ttc.faceIndex = *face;
        return true;
    }
    const QVariant& face = doc.m_LoadContext.automationFace;
    int index = 0;
    switch (face.typeId()) {
    case QMetaType::Short:
    case QMetaType::Int:
        index = face.toInt();
        break;
    case QMetaType::QString:
        index = doc.FindCollectionFaceByName(face.toString(), file);
        if (index < 0)
            return false;
        break;
    default:
        return false;
    }
    doc.m_ttc.faceIndex = index >= 0 && uint32_t(index) < doc.m_ttc.numFonts ? uint32_t(index) : 0;
    return true;
}

bool ReadCffForLoad(CKivrelDoc& doc, const ByteReader& file)
{
    // A CFF table that cannot be read would leave no glyph to show: the open
    // stops here with one message instead of failing silently later.
    const sfnt_TableDirectoryEntry* cff = doc.FindTable(SfntTag::CFF);
    try {
        // Fewer charstrings than glyphs could never be saved: refused now,
        // before the user has edited anything.
        // The CharStrings offsets and the font DICTs' subroutines stay in
        // the file until a glyph needs them: the document reads its glyphs
        // from there as it goes.
        if (ReadCffTable(file, cff->offset, cff->length, doc.m_CFF, true) && CffCharStringCount(doc.m_CFF) > 0
            && CffCharStringCount(doc.m_CFF) >= doc.m_maxp.numGlyphs) {
            // Every save writes the charset as read: one that cannot be read
            // is damage like any other the reader meets.
            if (doc.ReadCharset(file))
                return true;
            ShowTableReadError("CFF");
            return false;
        }
        Refuse(kDamagedFile);
    } catch (const ReadBudgetExceeded&) {
        RefuseExpansion("CFF");
    } catch (const ByteReadError&) {
        ShowTableReadError("CFF");
    }
    return false;
}

bool ReadFontTables(CKivrelDoc& doc, const FontFileView& view)
{
    const ByteReader file = view.Reader();
    // The table being read, for a message that names it.
    const char* table = "cmap";
    try {
        doc.ReadCmapTableLeavingGroups(view);
        emit doc.loadProgress(1, 10, QString());
        // The metrics of every glyph stay in the file until they are first
        // asked for: the first glyph shown needs its own alone. GSUB gathers
        // the 'vert', 'vrt2' and 'aalt' lists that the steps after the
        // readers use.
        const std::tuple<const char*, std::function<void()>, int> tables[] = {
            {"head", [&] { doc.ReadHeadTable(file); }, 15},
            {"maxp", [&] { doc.ReadMaxpTable(file); }, 20},
            {"hhea", [&] { doc.ReadHheaTable(file); }, 25},
            {"hmtx", [&] { doc.ReadHmtxTableOnFirstUse(view); }, 33},
            {"OS/2", [&] { doc.ReadOS2Table(file); }, 35},
            {"name", [&] { doc.ReadNameTable(file); }, 40},
            {"post", [&] { doc.ReadPostTable(file); }, 45},
            {"vhea", [&] { doc.ReadVheaTable(file); }, 50},
            {"vmtx", [&] { doc.ReadVmtxTableOnFirstUse(view); }, 53},
            {"GPOS", [&] { doc.ReadGPOSTable(file); }, 55},
            {"GSUB", [&] { doc.ReadGSUBTable(file); }, 60},
            {"VORG", [&] { doc.ReadVORGTable(file); }, 65},
        };
        for (const auto& [tag, read, progress] : tables) {
            table = tag;
            read();
            emit doc.loadProgress(1, progress, QString());
        }
    } catch (const ReadBudgetExceeded&) {
        RefuseExpansion(table);
        return false;
    } catch (const ByteReadError&) {
        ShowTableReadError(table);
        return false;
    }
    if (!ReadCffForLoad(doc, file))
        return false;
    emit doc.loadProgress(1, 70, QString());
    table = "EBLC";
    try {
        doc.ReadEBLCTable(file);
        emit doc.loadProgress(1, 75, QString());
        table = "EBDT";
        doc.ReadEBDTTable(file);
        emit doc.loadProgress(1, 80, QString());
    } catch (const ByteReadError&) {
        ShowTableReadError(table);
        return false;
    }
    return true;
}

bool DeriveFontState(CKivrelDoc& doc)
{
    doc.m_FontKind = FontKind::Japanese;
    doc.m_bEditable = !IsReadOnlyRevision(doc.m_head.fontRevision) && !doc.FindTable(SfntTag::DSIG) && !doc.m_ttc.isCollection;
    doc.FillFontFacts();

    doc.DetectCmapCodeKind();
    doc.CheckCmap4SegmentOrder();
    doc.UpdateCmapCodeRange();
    if (!doc.DetectFontKind()) {
        Refuse(kUnsupportedFile);
        return false;
    }

    doc.ReadNameStrings();
    doc.RecordFieldsAsRead();
    doc.LoadPointLimit();
    doc.AllocateGlyphRecords(doc.m_maxp.numGlyphs);
    // The vertical-form flags and the alternates reach each record when its
    // page is made, instead of making most pages now for a few glyphs each.
    doc.m_CharData.SetPageFiller(
        [&doc](size_t first, std::span<CCharData> records) { doc.FillDerivedGlyphState(first, records); });
    doc.BuildIVSIndex();
    doc.BuildGlyphUnicodeMapDeferringVariations();
    if (doc.m_Settings.Special != 0) {
        doc.m_aGlyphCode.clear();
        doc.BuildGlyphCodeList();
    }
    emit doc.loadProgress(1, 90, QString());
    doc.m_bSingleCharFont = doc.IsSingleCharFont();
    return true;
}

std::optional<uint32_t> ChooseFirstCode(const CKivrelDoc& doc)
{
    auto has = [&doc](uint32_t code) { return doc.HasGlyphForCode(code, 0, CodeKind::Unicode, -1); };
    auto firstIn = [&has](uint32_t from, uint32_t to) -> std::optional<uint32_t> {
        for (uint32_t code = from; code <= to; ++code) {
            if (has(code))
                return code;
        }
        return std::nullopt;
    };
    if (doc.m_LoadContext.gaijiMode)
        return firstIn(kFirstGaijiCode, kLastGaijiCode);
    for (const uint32_t code : {0x3042u, 0x0041u, 0xE000u, 0xF041u}) {
        if (has(code))
            return code;
    }
    if (const auto code = firstIn(0x21, 0xFFFE))
        return code;
    if (doc.m_cmap.slot12.present) {
        const Format12Groups groups(doc.m_cmap.format12);
        for (size_t i = groups.size(); i-- > 0;) {
            if (groups[i].startCharCode > 0x20)
                return groups[i].startCharCode;
        }
    }
    return std::nullopt;
}

// The first glyph's code, or nullopt when the open must stop.
std::optional<uint32_t> ReadFirstGlyph(CKivrelDoc& doc, const ByteReader& file)
{
    const std::optional<uint32_t> code = ChooseFirstCode(doc);
    const uint16_t glyph = code ? doc.GetGlyphIndex(*code, 0, CodeKind::Unicode, 0) : kNoGlyph;
    if (glyph == kNoGlyph || !doc.IsValidGlyph(glyph)) {
        Refuse(kUnsupportedFile);
        return std::nullopt;
    }
    emit doc.loadProgress(1, 95, QString());
    CCharData& record = doc.m_CharData[glyph];
    if (!doc.ReadCharString(file, glyph, record)) {
        Refuse(kDamagedFile);
        return std::nullopt;
    }
    record.m_bOutlineLoaded = 1;
    record.m_bMetricsRefreshed = 1;
    doc.m_bHasE000 = doc.HasGlyphForCode(0xE000, 0, CodeKind::Unicode, -1);
    emit doc.loadProgress(1, 100, QString());
    doc.RefreshCharMetrics(glyph, doc.GetAdvanceWidth(glyph));
    doc.m_CurrentGlyph = glyph;
    return code;
}

// The same order as std::stable_sort by base: a least-significant-digit
// radix sort, 12 bits a pass (two passes for CJK bases). Selectors interleave
// their bases, which a comparison sort pays for in mispredicted branches.
template <typename Sequence>
void StableSortByBase(std::vector<Sequence>& sequences)
{
    constexpr unsigned kDigitBits = 12;
    constexpr uint32_t kDigitMask = (1u << kDigitBits) - 1;
    uint32_t maxBase = 0;
    for (const Sequence& sequence : sequences)
        maxBase = std::max(maxBase, sequence.base);
    std::vector<Sequence> scratch(sequences.size());
    std::vector<size_t> starts(size_t{1} << kDigitBits);
    for (unsigned shift = 0; shift < 32 && (maxBase >> shift) != 0; shift += kDigitBits) {
        std::fill(starts.begin(), starts.end(), 0);
        for (const Sequence& sequence : sequences)
            ++starts[(sequence.base >> shift) & kDigitMask];
        size_t total = 0;
        for (size_t& start : starts)
            total += std::exchange(start, total);
        for (const Sequence& sequence : sequences)
            scratch[starts[(sequence.base >> shift) & kDigitMask]++] = sequence;
        sequences.swap(scratch);
    }
}

// Fills in the glyph of each default sequence (isDefault set), as
// GetGlyphIndex gives it for the base; the sequences are sorted by base, so a
// format-12 cmap is walked once instead of searched per sequence.
// True when the default sequences' glyphs come from the format-12 groups
// alone, not from the document's code lookup.
bool DefaultSequencesFromFormat12(const CKivrelDoc& doc)
{
    const CmapTable& cmap = doc.m_cmap;
    return !doc.m_bType1Mode && cmap.slot12.present && Format12GroupsOrdered(cmap.format12);
}

template <typename Sequences>
void ResolveDefaultSequenceGlyphs(const CKivrelDoc& doc, uint32_t numGlyphs, Sequences& sequences)
{
    const CmapTable& cmap = doc.m_cmap;
    if (!DefaultSequencesFromFormat12(doc)) {
        for (auto& sequence : sequences) {
            if (sequence.variant.isDefault)
                sequence.variant.glyph = doc.GetGlyphIndex(sequence.base, 0, CodeKind::Unicode, 0);
        }
        return;
    }
    Format12Walk walk(cmap.format12);
    for (auto& sequence : sequences) {
        if (!sequence.variant.isDefault)
            continue;
        const uint16_t glyph = walk.GlyphOf(sequence.base);
        sequence.variant.glyph = glyph < numGlyphs ? glyph : kNoGlyph;
    }
}

} // namespace

bool CKivrelDoc::LoadFontFile(const QString& path)
{
    m_bLoadFailed = false;
    m_ExactExtentsPath.clear();
    // Held by the document for its lifetime, so that what the open leaves in
    // the file is read from this file when it is first needed.
    if (!OpenFileToRead(path)) {
        m_bLoadFailed = true;
        return false;
    }
    FontFileView& file = *m_pOpenedFile;
    HoldWhileATestAsks("KIVREL_TEST_HOLD_AFTER_OPEN");
    bool read = false;
    try {
        read = ReadFontFileByExtension(file);
    } catch (const std::bad_alloc&) {
        // A font that asks for more memory than there is is refused like
        // any other, with its own message, instead of ending the program.
        emit loadProgress(-1, 0, QString());
        ErrorMessageBox(kIdsOutOfMemory);
    } catch (const std::exception&) {
        // An index a damaged table holds beyond its array ends the open too.
        emit loadProgress(-1, 0, QString());
        Refuse(kDamagedFile);
    }
    if (!read) {
        m_pOpenedFile.reset();
        m_bLoadFailed = true;
        return false;
    }
    SetPathName(QFileInfo(path).absoluteFilePath());
    // What the open could not read of GSUB is missing from the vertical
    // forms and alternates every window shows: said once, as the font opens.
    if (const QString damage = GsubReadDamageText(m_GSUBDamage); !damage.isEmpty())
        KvMessageBox(damage, MB_OK | MB_ICONINFORMATION);
    FinishOpenWhenIdle();

    if (!m_LoadContext.gaijiMode) {
        uint32_t open = 0;
        if (ReadSettingDword(QStringLiteral("Settings"), QStringLiteral("CharTableWndOpen"), open) && open != 0)
            emit charTableToggleRequested();
    }
    m_strFrameTitle = MakeFrameTitle();
    emit frameTitleReady(m_strFrameTitle);
    emit firstGlyphReady(m_CurrentGlyph);
    return true;
}

void CKivrelDoc::FinishOpen()
{
    BuildLeftInFile();
}

void CKivrelDoc::FinishOpenWhenIdle()
{
    // Posted, so that it runs after the first glyph has been drawn.
    QTimer::singleShot(0, this, [this] { FinishOpen(); });
}

bool CKivrelDoc::ReadFontFileByExtension(const FontFileView& file)
{
    // Type 1 files (.pfb, .pfa, .t1, MacBinary .bin) open read-only in Type 1
    // mode; a gaiji font is never one, so gaiji mode keeps its own refusals.
    if (!m_LoadContext.gaijiMode && IsType1FileName(file.GetFilePath()))
        return OpenType1File(file);
    return ReadOpenTypeFile(file);
}

QString CKivrelDoc::MakeFrameTitle() const
{
    QString name;
    if (m_LoadContext.gaijiMode)
        name = QStringLiteral("外字(") + m_LoadContext.gaijiLinkName + QStringLiteral(")");
    else
        name = m_Names.fullName.japanese.isEmpty() ? m_Names.fullName.english : m_Names.fullName.japanese;
    if (!GetPathName().isEmpty())
        name += QStringLiteral(" [") + FileNameForDisplay(GetPathName()) + QStringLiteral("]");
    return name + QStringLiteral(" - ") + LoadKvString(kProgramTitleId);
}

void CKivrelDoc::RefuseNonSfntFile(const ByteReader& file) const
{
    if (!m_LoadContext.gaijiMode)
        Refuse(kNotPostScriptFont);
    else
        Refuse(file.size() >= 4 && file.u32At(0) == kTrueTypeSignature ? kTrueTypeGaiji : kNotGaijiFile);
}

bool CKivrelDoc::ReadOpenTypeFile(const FontFileView& view)
{
    const ByteReader file = view.Reader();
    // The directory and everything read before the tables.
    try {
        DetectSfntFileKind(file);
        if (!m_ttc.isSfnt) {
            RefuseNonSfntFile(file);
            return false;
        }
        if (m_ttc.isCollection && !ChooseCollectionFace(*this, file))
            return false;
        ReadOffsetTable(file);
        ReadTableDirectory(file);
    } catch (const ByteReadError&) {
        Refuse(kReadError);
        return false;
    }
    if (!FindTable(SfntTag::CFF)) {
        if (FindTable(SfntTag::CFF2))
            Refuse(kCff2Font);
        else if (FindTable(SfntTag::glyf))
            Refuse(kTrueTypeFont);
        else
            Refuse(kNotPostScriptFont);
        return false;
    }
    if (!CheckTableBounds(file)) {
        Refuse(kDamagedFile);
        return false;
    }

    // The cmap's groups may be read from the mapped file only while it is.
    struct ForgetMappedGroups {
        CmapTable& cmap;
        ~ForgetMappedGroups() { cmap.format12.mappedGroups = {}; }
    } forgetMappedGroups{m_cmap};
    CWaitCursor waitCursor;
    const bool initialising = m_LoadContext.gaijiMode && m_LoadContext.gaijiFileCreated;
    emit loadProgress(0, 0, initialising ? QStringLiteral("初期化中...") : QStringLiteral("読み込み中..."));
    emit loadProgress(1, 5, QString());
    std::optional<uint32_t> firstCode;
    if (ReadFontTables(*this, view) && DeriveFontState(*this))
        firstCode = ReadFirstGlyph(*this, file);
    emit loadProgress(-1, 0, QString());
    if (!firstCode)
        return false;
    emit createdCharAdded(CodeKind::Unicode, *firstCode, false);
    ResetUndoHistory(m_CurrentGlyph);
    return true;
}

void CKivrelDoc::BuildIVSIndex()
{
    if (!m_cmap.slot14.present)
        return;
    BuildPendingGlyphVariations();
    const uint32_t numGlyphs = m_FontFacts.numGlyphs;
    if (!DefaultSequencesFromFormat12(*this)) {
        // The default glyphs come from lookups over code maps that editing
        // changes: the index is made now, from the font as read.
        m_UnicodeIVS.clear();
        MakeIVSIndex(numGlyphs, m_UnicodeIVS.Built());
        return;
    }
    // Made when first asked for, from the cmap as read (it is replaced only
    // by reading another font, which sets a new builder): the first glyph
    // shown never needs it.
    m_UnicodeIVS.BuildOnFirstUse([this, numGlyphs](std::vector<CUnicodeIVS>& index) { MakeIVSIndex(numGlyphs, index); });
}

void CKivrelDoc::MakeIVSIndex(uint32_t numGlyphs, std::vector<CUnicodeIVS>& index) const
{
    // Gathered first and grouped by base in one stable sort: the same index
    // as one AddIVSEntry per sequence, without shifting the index tens of
    // thousands of times for a large CJK font.
    struct Sequence {
        uint32_t base;
        CIVSVariationSelectorInfo variant;
    };
    size_t count = 0;
    for (const sfnt_cmap_Format14_VarSelectorRecords& record : m_cmap.format14.records) {
        count += record.nonDefaultUVS.size();
        for (const sfnt_cmap_Format14_UnicodeValueRange& range : record.defaultUVS)
            count += size_t(range.additionalCount) + 1;
    }
    std::vector<Sequence> sequences;
    sequences.reserve(count);
    for (const sfnt_cmap_Format14_VarSelectorRecords& record : m_cmap.format14.records) {
        // A default sequence's glyph is the base's own; it is looked up below.
        for (const sfnt_cmap_Format14_UnicodeValueRange& range : record.defaultUVS) {
            for (uint32_t k = 0; k <= range.additionalCount; ++k)
                sequences.push_back({range.startUnicodeValue + k, {record.varSelector, kNoGlyph, 1}});
        }
        for (const sfnt_cmap_Format14_UVSMapping& mapping : record.nonDefaultUVS)
            sequences.push_back({mapping.unicodeValue, {record.varSelector, mapping.glyphID, 0}});
    }
    StableSortByBase(sequences);
    ResolveDefaultSequenceGlyphs(*this, numGlyphs, sequences);

    // A base with a single variant has nothing to choose between: only runs
    // of two or more become entries.
    index.clear();
    for (size_t first = 0; first < sequences.size();) {
        size_t end = first + 1;
        while (end < sequences.size() && sequences[end].base == sequences[first].base)
            ++end;
        if (end - first > 1) {
            CUnicodeIVS& entry = index.emplace_back();
            entry.base = sequences[first].base;
            entry.selectors.reserve(end - first);
            for (size_t i = first; i < end; ++i)
                entry.selectors.push_back(sequences[i].variant);
        }
        first = end;
    }
}

void CKivrelDoc::LoadPointLimit()
{
    const int em = m_head.unitsPerEm;
    m_PointLimitMinX = -em;
    m_PointLimitMaxX = 4 * em;
    m_PointLimitMinY = -em;
    m_PointLimitMaxY = 2 * em;

    QString text;
    if (!ReadSettingString(QStringLiteral("Settings"), QStringLiteral("PointLimit%1").arg(em), text))
        return;
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() < 4)
        return;
    int values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return;
    }
    m_PointLimitMinX = values[0];
    m_PointLimitMaxX = values[1];
    m_PointLimitMinY = values[2];
    m_PointLimitMaxY = values[3];
}

void CKivrelDoc::FillFontFacts()
{
    m_FontFacts.numGlyphs = m_maxp.numGlyphs;
    m_FontFacts.hasGlyf = FindTable(SfntTag::glyf) != nullptr;
    m_FontFacts.hasVorg = FindTable(SfntTag::VORG) != nullptr;
    m_FontFacts.hasGsub = FindTable(SfntTag::GSUB) != nullptr;
    m_FontFacts.hasGpos = FindTable(SfntTag::GPOS) != nullptr;
    const CFF_TopDICT& top = m_CFF.topDict;
    m_FontFacts.cffRosAdobeIdentity0 = CffCustomString(m_CFF, top.ROSRegistry) == "Adobe"
        && CffCustomString(m_CFF, top.ROSOrdering) == "Identity" && top.ROSSupplement == 0;
    m_FontFacts.cffRosAdobeJapan1 = !m_bTrueTypeSource && IsAdobeJapan1Cff(m_CFF);
    m_FontFacts.editable = m_bEditable;
    m_FontFacts.usFirstCharIndex = m_OS2.usFirstCharIndex;
    m_FontFacts.usLastCharIndex = m_OS2.usLastCharIndex;
}
