// Re-encoding changed glyphs and building the CFF table on save.

#include "formats/CffBuilder.h"
#include "formats/CffNumbers.h"
#include "formats/CffReader.h"
#include "formats/CidAttribute.h"
#include "formats/SfntImage.h"
#include "formats/Type2Encoder.h"
#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"
#include "platform/Cp932.h"
#include "platform/FileErrors.h"
#include "platform/MessageService.h"

#include <algorithm>
#include <functional>
#include <new>
#include <stdexcept>

namespace {

constexpr unsigned kIdsCffWriteOutOfMemory = 61235;

QByteArray AnsiString(const QString& text) { return Cp932::encodeLenient(text); }

// Top DICT values holding SIDs that the save does not set itself.
constexpr uint16_t CFF_TopDICT::*kKeptStringFields[] = {&CFF_TopDICT::version, &CFF_TopDICT::Copyright,
                                                         &CFF_TopDICT::PostScript, &CFF_TopDICT::BaseFontName};

// The source's glyph names as SIDs of the new strings: standard names keep
// their SIDs, custom names are added. False when a custom name is unknown.
bool KeepGlyphNames(const CffSourceCharset& source, int numGlyphs,
                    const std::function<uint16_t(const QByteArray&)>& add, std::vector<uint16_t>& sids)
{
    sids.clear();
    if (source.cidKeyed || int(source.ids.size()) != numGlyphs || source.customNames.size() != source.ids.size())
        return false;
    for (size_t g = 0; g < source.ids.size(); ++g) {
        if (source.ids[g] < kFirstCustomSid) {
            sids.push_back(source.ids[g]);
        } else if (source.customNames[g].isEmpty()) {
            sids.clear();
            return false;
        } else {
            sids.push_back(add(source.customNames[g]));
        }
    }
    return true;
}

// The end of a table's place, its padding to four bytes included.
uint64_t PaddedTableEnd(const sfnt_TableDirectoryEntry& entry)
{
    return uint64_t(entry.offset) + entry.length + (4 - entry.length % 4) % 4;
}

} // namespace

bool CKivrelDoc::LoadCharStringsForSave(const QByteArray& file)
{
    m_CharStringsData.clear();
    m_CharStringsFile.clear();
    m_CharStringsDataOffsets.clear();
    m_EncodedCharStrings.clear();
    try {
        // The writers go through every glyph's offsets.
        HoldCffCharStringOffsets(m_CFF, ByteReader(file));
        const std::vector<uint32_t>& offsets = m_CFF.charStringOffsets;
        if (offsets.empty())
            return true;
        const auto bytes = ByteReader(file).sub(m_CFF.charStringDataStart, offsets.back() - 1).data();
        // Tens of megabytes of a large font: they are copied once, straight
        // into the saved image, and never on the way there.
        m_CharStringsFile = file;
        m_CharStringsData = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    } catch (const ByteReadError&) {
        return false;
    }
    return true;
}

namespace {

// The Private DICT whose widths a glyph's charstring is written against.
const CFF_PrivateDICT& GlyphPrivateDict(const CffTable& cff, int fd)
{
    if (!cff.fdArray.empty())
        return CffPrivateOwner(cff, fd >= 0 && size_t(fd) < cff.fdArray.size() ? size_t(fd) : 0).privateDict;
    return cff.privateDict;
}

} // namespace

int CKivrelDoc::EncodeCharString(int glyph, int hasWidth, uint16_t advance, int16_t& xMin, int16_t& yMin,
                                 int16_t& xMax, int16_t& yMax, int shownGlyph)
{
    if (!IsValidGlyph(glyph) || size_t(glyph) >= CffCharStringCount(m_CFF))
        throw std::invalid_argument("glyph outside the CharStrings");

    CCharData& record = m_CharData[size_t(glyph)];
    try {
        std::vector<CGlyphPoint> outline = record.m_Outline;
        CleanOutlineForEncoding(outline);
        const CFF_PrivateDICT& priv = GlyphPrivateDict(m_CFF, GetFDIndex(uint16_t(glyph)));
        std::optional<int32_t> width;
        if (hasWidth)
            width = int32_t(advance) - priv.nominalWidthX;
        std::vector<uint8_t> bytes;
        EncodeType2Outline(outline, width, bytes);
        if (bytes.size() > kMaxCharstringBytes) {
            // A glyph of tens of thousands of points: written, it would make
            // a font no reader opens.
            KvMessageBox(QStringLiteral("グリフ番号%1の輪郭は大きすぎるため、フォントに書き込めません。\n点や輪郭の数を減らしてください。")
                             .arg(shownGlyph < 0 ? glyph : shownGlyph),
                         MB_ICONERROR);
            return 0;
        }

        SetEncodedCharString(uint16_t(glyph),
                             QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
        record.m_Outline = std::move(outline);
    } catch (const std::bad_alloc&) {
        ErrorMessageBox(kIdsCffWriteOutOfMemory);
        return 0;
    }

    const OutlinePointBox box = OutlinePointBounds(record.m_Outline);
    record.m_xMin = xMin = box.xMin;
    record.m_yMin = yMin = box.yMin;
    record.m_xMax = xMax = box.xMax;
    record.m_yMax = yMax = box.yMax;
    return 1;
}

void CKivrelDoc::SetEncodedCharString(uint16_t glyph, QByteArray bytes)
{
    auto at = std::lower_bound(m_EncodedCharStrings.begin(), m_EncodedCharStrings.end(), glyph,
                               [](const auto& entry, uint16_t g) { return entry.first < g; });
    if (at != m_EncodedCharStrings.end() && at->first == glyph)
        at->second = std::move(bytes);
    else
        m_EncodedCharStrings.insert(at, {glyph, std::move(bytes)});
}

bool CKivrelDoc::IsNewFontOnTemplate() const
{
    return GetPathName().isEmpty() && !m_TemplateFontPath.isEmpty();
}

bool CKivrelDoc::SavesNameKeyedCFF() const
{
    // The kind is read from the cmap alone (a CID font without kana reads as
    // Latin), so it decides only for a font that has no CFF of its own yet.
    if (!m_SourceCharset.cidKeyed)
        return true;
    return IsNewFontOnTemplate() && m_FontKind == FontKind::Latin;
}

namespace {

// Which of the edited fields differ from what the file holds; all of them
// for a font never read from a file.
struct ChangedFields {
    bool postScriptName = true;
    bool copyright = true;
    bool fullName = true;
    bool family = true;
    bool subfamily = true;
    bool weight = true;

    ChangedFields(const std::optional<FontFieldsAsRead>& asRead, const FontNameStrings& names, uint16_t weightClass)
    {
        if (!asRead)
            return;
        const FontNameStrings& read = asRead->names;
        postScriptName = names.postScriptName != read.postScriptName;
        copyright = names.copyright.english != read.copyright.english;
        fullName = names.fullName.english != read.fullName.english;
        family = names.family.english != read.family.english;
        subfamily = names.subfamily != read.subfamily;
        weight = weightClass != asRead->weightClass;
    }
};

} // namespace

bool CKivrelDoc::PrepareCFFForSave()
{
    const ChangedFields changed(m_FieldsAsRead, m_Names, m_OS2.usWeightClass);
    // The CFF font name is the PostScript name (the English full name has
    // just been made equal to it when it changed).
    if (changed.postScriptName)
        m_CFF.fontName = AnsiString(m_Names.fullName.english);
    if (m_bMonospaced)
        m_CFF.topDict.isFixedPitch = 1;

    // The names of the font DICTs after the first are kept; they have to be
    // read before the strings they point into are replaced.
    std::vector<QByteArray> fdNames;
    for (size_t fd = 1; fd < m_CFF.fdArray.size(); ++fd) {
        const int sid = m_CFF.fdArray[fd].fontDict.FontName - kFirstCustomSid;
        fdNames.push_back(sid >= 0 && sid < m_CFF.strings.GetSize() ? m_CFF.strings.ElementAt(sid) : m_CFF.fontName);
    }

    CFF_TopDICT& top = m_CFF.topDict;
    std::vector<std::pair<uint16_t CFF_TopDICT::*, QByteArray>> keptStrings;
    for (uint16_t CFF_TopDICT::*field : kKeptStringFields) {
        const QByteArray text = CffCustomString(m_CFF, top.*field);
        if (!text.isEmpty())
            keptStrings.emplace_back(field, text);
    }
    const QByteArray sourceRegistry = CffCustomString(m_CFF, top.ROSRegistry);
    const QByteArray sourceOrdering = CffCustomString(m_CFF, top.ROSOrdering);
    // The strings of the fields the user left alone, read before the string
    // list is refilled: a standard string keeps its SID, a custom one its text.
    struct KeptString {
        uint16_t sid = 0;
        QByteArray text;
        bool kept = false;
    };
    auto keepIf = [this](bool unchanged, uint16_t sid) {
        KeptString kept;
        kept.sid = sid;
        kept.text = CffCustomString(m_CFF, sid);
        kept.kept = unchanged && sid != 0 && (sid < kFirstCustomSid || !kept.text.isEmpty());
        return kept;
    };
    const KeptString keptNotice = keepIf(!changed.copyright, top.Notice);
    const KeptString keptFamily = keepIf(!changed.family, top.FamilyName);
    const KeptString keptFullName = keepIf(SavesNameKeyedCFF() ? !changed.family && !changed.subfamily : !changed.fullName,
                                           top.FullName);
    const KeptString keptWeight = keepIf(!changed.weight, top.Weight);
    const KeptString keptFontName =
        keepIf(!changed.postScriptName, m_CFF.fdArray.empty() ? uint16_t(0) : m_CFF.fdArray[0].fontDict.FontName);

    const QByteArray notice = AnsiString(m_Names.copyright.english);
    const QByteArray family = AnsiString(m_Names.family.english);
    const QByteArray familyAndStyle = AnsiString(m_Names.family.english + u' ' + m_Names.subfamily);
    const QByteArray fullName = AnsiString(m_Names.fullName.english);
    const int numGlyphs = int(CffCharStringCount(m_CFF));
    std::vector<QByteArray> strings;
    auto add = [&strings](const QByteArray& text) { strings.push_back(text); return uint16_t(kFirstCustomSid + strings.size() - 1); };
    auto keptOr = [&add](const KeptString& kept, const QByteArray& derived) {
        if (!kept.kept)
            return add(derived);
        return kept.sid < kFirstCustomSid ? kept.sid : add(kept.text);
    };
    m_SaveCharset.clear();
    m_bKeepsIdentityCharset = false;
    if (SavesNameKeyedCFF()) {
        // The glyph names of the source are kept; for the program's own Latin
        // layout they are the fixed names, in the same places.
        auto addGlyphNames = [&] {
            if (!KeepGlyphNames(m_SourceCharset, numGlyphs, add, m_SaveCharset))
                for (const QByteArray& name : NonStandardGlyphNames(numGlyphs))
                    add(name);
        };
        const bool namesFirst = numGlyphs <= 253;
        if (namesFirst)
            addGlyphNames();
        top.Notice = keptOr(keptNotice, notice);
        top.FullName = keptOr(keptFullName, familyAndStyle);
        top.FamilyName = keptOr(keptFamily, family);
        if (!namesFirst)
            addGlyphNames();
    } else {
        // The source's ROS and CIDs describe its glyphs: they are kept. The
        // fixed choice applies only to a source without them.
        const bool identity = m_FontKind == FontKind::Gaiji || m_FontKind == FontKind::Identity || m_bHasE000;
        const bool keepRos = !sourceRegistry.isEmpty() && !sourceOrdering.isEmpty();
        top.ROSRegistry = add(keepRos ? sourceRegistry : QByteArray("Adobe"));
        top.ROSOrdering = add(keepRos ? sourceOrdering : QByteArray(identity ? "Identity" : "Japan1"));
        top.Notice = keptOr(keptNotice, notice);
        top.FullName = keptOr(keptFullName, fullName);
        top.FamilyName = keptOr(keptFamily, family);
        const uint16_t fontNameSid = keptOr(keptFontName, fullName);
        if (!m_CFF.fdArray.empty())
            m_CFF.fdArray[0].fontDict.FontName = fontNameSid;
        for (size_t fd = 1; fd < m_CFF.fdArray.size(); ++fd)
            m_CFF.fdArray[fd].fontDict.FontName = add(fdNames[fd - 1]);
        // A font read from a file keeps its CIDs; the kana charset is only for
        // a new kana font.
        if (m_SourceCharset.cidKeyed && int(m_SourceCharset.ids.size()) == numGlyphs
            && !IsIdentityCharset(m_SourceCharset.ids))
            m_SaveCharset = m_SourceCharset.ids;
        m_bKeepsIdentityCharset = m_SaveCharset.empty() && m_SourceCharset.cidKeyed && !IsNewFontOnTemplate()
            && int(m_SourceCharset.ids.size()) == numGlyphs;
    }
    for (const auto& [field, text] : keptStrings)
        top.*field = add(text);
    top.Weight = keptWeight.kept ? keptOr(keptWeight, {}) : CffWeightSidForClass(m_OS2.usWeightClass);
    m_CFF.strings.SetSize(0);
    for (const QByteArray& text : strings)
        m_CFF.strings.Add(text);

    // Pre-rotated glyphs go after the others, as their own pass.
    m_SaveEncodedGlyphs.clear();
    for (const bool preRotatedPass : {false, true}) {
        for (size_t g = 0; g < m_CharData.size(); ++g) {
            const CCharData* record = m_CharData.IfMade(g);
            if (!record || !record->m_bModified || ((record->m_Flags & CharFlag::PreRotated) != 0) != preRotatedPass)
                continue;
            const uint16_t glyph = uint16_t(g);
            bool hasWidth = false;
            uint16_t advance = 0;
            if (!preRotatedPass) {
                advance = GetAdvanceWidth(glyph);
                hasWidth = advance != GlyphPrivateDict(m_CFF, GetFDIndex(glyph)).defaultWidthX;
            }
            if (!EncodeForSave(glyph, hasWidth, advance))
                return false;
            if (!preRotatedPass && !EncodeRotatedCounterpart(glyph))
                return false;
        }
    }
    return true;
}

int16_t CKivrelDoc::VertOriginForSave(uint16_t glyph) const
{
    const CCharData& record = m_CharData[glyph];
    if (record.m_bMetricsRefreshed)
        return record.m_VertOriginY;
    // A record that was never refreshed has no vertical origin of its own
    // yet: the font's VORG gives one, and without VORG the file's placing.
    if (const auto inFile = m_SaveFileVertOrigins.find(glyph); inFile != m_SaveFileVertOrigins.end())
        return inFile->second;
    return GetVertOriginY(glyph);
}

bool CKivrelDoc::HasOwnTopSideBearingOrigin(uint16_t glyph) const
{
    // A proportional vertical kana without a record keeps the origin it was
    // shown with through its top side bearing, which places it.
    return HasVertOriginY(glyph) || (m_FontKind == FontKind::Identity && IsVertSubstitute(glyph))
        || (IsVerticalProportionalGlyph(glyph) && m_CharData[glyph].m_bMetricsRefreshed);
}

int CKivrelDoc::TopSideBearingOrigin(uint16_t glyph) const
{
    return HasOwnTopSideBearingOrigin(glyph) ? VertOriginForSave(glyph) : int(m_Ascent);
}

bool CKivrelDoc::EncodeForSave(uint16_t glyph, bool hasWidth, uint16_t advance)
{
    int16_t xMin, yMin, xMax, yMax;
    if (!EncodeCharString(glyph, hasWidth, advance, xMin, yMin, xMax, yMax))
        return false;
    m_SaveEncodedGlyphs.push_back(glyph);
    CheckOutlineRange(glyph, xMin, yMin, xMax, yMax);
    SetLeftSideBearing(glyph, xMin);
    if (FindTable(SfntTag::vhea) && FindTable(SfntTag::vmtx)) {
        const bool empty = xMin == 0 && yMin == 0 && xMax == 0 && yMax == 0;
        SetTopSideBearing(glyph, empty ? 0 : int16_t(TopSideBearingOrigin(glyph) - yMax));
    }
    if (HasVertOriginY(glyph))
        SetVertOriginY(glyph, VertOriginForSave(glyph));
    return true;
}

bool CKivrelDoc::EncodeRotatedCounterpart(uint16_t glyph)
{
    if (!UsesAdobeJapan1Tables() || !CCIDAttribute::IsNarrowWidth(CidOfGlyph(glyph)))
        return true;
    const uint16_t rotated = GetVrt2Glyph(glyph);
    if (rotated == 0xFFFF || rotated == glyph || !IsValidGlyph(rotated))
        return true;
    CCharData& target = m_CharData[rotated];
    if (!target.m_bModified) {
        target.m_Outline = m_CharData[glyph].m_Outline;
        RotateOutlineToVertical(target.m_Outline);
        target.m_bOutlineLoaded = 1;
    }
    if (!EncodeForSave(rotated, false, 0))
        return false;
    SetAdvanceHeight(rotated, GetAdvanceWidth(glyph));
    return true;
}

namespace {

CffBuildSource BaseSource(const CffTable& cff)
{
    CffBuildSource source;
    source.header = cff.header;
    source.fontName = cff.fontName;
    for (qsizetype i = 0; i < cff.strings.GetSize(); ++i)
        source.strings.push_back(cff.strings.ElementAt(i));
    source.top = cff.topDict;
    source.globalSubrs = &cff.globalSubrs;
    source.charStringOffsets = &cff.charStringOffsets;
    return source;
}

CffBuildSource NameKeyedSource(const CffTable& cff, QByteArray charset)
{
    CffBuildSource source = BaseSource(cff);
    source.privates.push_back({cff.privateDict, &cff.localSubrs, 0});
    source.charset = std::move(charset);
    return source;
}

// Merges the encoded glyphs into the CharStrings data, builds the blocks and
// stores the table's new length in its directory entry.
bool StoreCffBlocks(CKivrelDoc& doc, const CffBuildSource& source)
{
    const int index = doc.TableIndex(SfntTag::CFF);
    uint64_t length = 0;
    try {
        std::vector<uint32_t> merged = MergedCharStringOffsets(doc.m_CFF.charStringOffsets, doc.m_EncodedCharStrings);
        doc.m_CharStringsDataOffsets = std::exchange(doc.m_CFF.charStringOffsets, std::move(merged));
        doc.m_CFFBlocks = BuildCffBlocks(source);
        const std::vector<uint32_t>& offsets = doc.m_CFF.charStringOffsets;
        const uint64_t dataLength = offsets.empty() ? uint64_t(doc.m_CharStringsData.size()) : offsets.back() - 1;
        length = CffBlocksLength(doc.m_CFFBlocks) + dataLength;
        if (length > 0xFFFFFFFFu)
            throw std::length_error("CFF table beyond 32-bit lengths");
    } catch (const std::length_error&) {
        KvMessageBox(QStringLiteral("CFFテーブルが形式の上限を超えるため保存できません。"), MB_ICONERROR);
        return false;
    } catch (const std::bad_alloc&) {
        ErrorMessageBox(kIdsCffWriteOutOfMemory);
        return false;
    }
    if (index >= 0)
        doc.m_sfnt.entries[size_t(index)].length = uint32_t(length);
    return true;
}

} // namespace

bool CKivrelDoc::BuildNameKeyedCFFBlocks()
{
    const int numGlyphs = int(CffCharStringCount(m_CFF));
    QByteArray charset = m_SaveCharset.empty() ? LatinCharset(numGlyphs) : BuildCffCharset(m_SaveCharset);
    return StoreCffBlocks(*this, NameKeyedSource(m_CFF, std::move(charset)));
}

bool CKivrelDoc::BuildSingleCharCFFBlocks()
{
    return StoreCffBlocks(*this, NameKeyedSource(m_CFF, SingleCharCharset()));
}

bool CKivrelDoc::BuildCIDKeyedCFFBlocks(int fontKind)
{
    const int numGlyphs = int(CffCharStringCount(m_CFF));
    CffBuildSource source = BaseSource(m_CFF);
    source.cidKeyed = true;
    if (!m_SaveCharset.empty())
        source.charset = BuildCffCharset(m_SaveCharset);
    else
        source.charset = fontKind == FontKind::Kana && !m_bKeepsIdentityCharset ? KanaCharset() : IdentityCharset(numGlyphs);
    // Font DICTs that shared a Private DICT in the source share it in the
    // saved file too.
    for (size_t i = 0; i < m_CFF.fdArray.size(); ++i) {
        const CFF_FD& fd = m_CFF.fdArray[i];
        const CFF_FD& owner = CffPrivateOwner(m_CFF, i);
        source.privates.push_back(
            {owner.privateDict, &owner.subrs, fd.fontDict.FontName, fd.fontDict.FontMatrix, fd.sharedPrivate});
    }
    // A font read without font DICTs gets one made of its Private DICT.
    if (source.privates.empty())
        source.privates.push_back({m_CFF.privateDict, &m_CFF.localSubrs, m_CFF.topDict.FullName});
    source.fdSelect = BuildFDSelect(m_CFF.fdSelect, numGlyphs, source.privates.size());
    return StoreCffBlocks(*this, source);
}

void CKivrelDoc::ClearCharStringsForSave()
{
    m_CharStringsData = QByteArray();
    m_CharStringsFile = QByteArray();
    m_CharStringsDataOffsets.clear();
    m_EncodedCharStrings.clear();
}

uint64_t CKivrelDoc::PlaceCFFBlocks(QByteArray& image, const sfnt_TableDirectoryEntry& entry)
{
    image.resize(qsizetype(entry.offset), '\0');
    image.reserve(qsizetype(PaddedTableEnd(entry)));
    for (QByteArray& block : m_CFFBlocks) {
        image += block;
        block = QByteArray();
    }
    return uint64_t(image.size());
}

void CKivrelDoc::WriteCFFTable(QByteArray& image)
{
    const sfnt_TableDirectoryEntry* entry = FindTable(SfntTag::CFF);
    if (!entry)
        return;
    PlaceCFFBlocks(image, *entry);
    AppendMergedCharStrings(image, m_CharStringsData, m_CharStringsDataOffsets, m_EncodedCharStrings);
    image.append(qsizetype((4 - entry->length % 4) % 4), '\0');
    ClearCharStringsForSave();
}

uint64_t CKivrelDoc::WriteCFFTableHead(QByteArray& image)
{
    const sfnt_TableDirectoryEntry* entry = FindTable(SfntTag::CFF);
    if (!entry)
        return uint64_t(image.size());
    const uint64_t end = PaddedTableEnd(*entry);
    const uint64_t dataAt = PlaceCFFBlocks(image, *entry);
    // Never filled: the data goes to the file from where it lies, and the
    // pages of this place are never touched.
    image.resize(qsizetype(end));
    return dataAt;
}
