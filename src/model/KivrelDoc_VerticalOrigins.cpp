// The document's vertical-origin records (the font's VORG data). A glyph whose
// vertical origin an edit moves gets a record if it had none, and a font
// without a VORG table gets one when it is saved, so that every origin the
// user set is written; saving refreshes the records' values from the glyphs.

#include "model/KivrelDoc.h"

#include "formats/CffGlyphBoxes.h"
#include "model/SaveBaseFile.h"
#include "platform/CodeConversion.h"
#include "platform/MessageService.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace {

constexpr uint16_t kVorgMajorVersion = 1;
const char* const kNoRoomForVorgText =
    "このフォントにはテーブルを追加できない（テーブルが%1個ある）ため、縦書きの原点を入れるVORGテーブルを作れません。"
    "次の文字の縦書きの原点は、既定の位置に戻して保存します。\n%2";

// The top of a box read from the glyph data; none where the glyph draws nothing.
std::optional<int> BoxTop(const OutlinePointBox& box)
{
    return box == OutlinePointBox() ? std::nullopt : std::optional<int>(box.yMax);
}

} // namespace

int CKivrelDoc::FindVertOriginIndex(uint16_t glyph) const
{
    const auto& records = m_VORG.vertOriginYMetrics;
    const auto it = std::lower_bound(
        records.begin(), records.end(), glyph,
        [](const sfnt_vorg_vertOriginYMetrics& record, uint16_t wanted) { return record.glyphIndex < wanted; });
    return it != records.end() && it->glyphIndex == glyph ? static_cast<int>(it - records.begin()) : -1;
}

bool CKivrelDoc::HasVertOriginY(uint16_t glyph) const
{
    return FindVertOriginIndex(glyph) >= 0;
}

int16_t CKivrelDoc::GetVertOriginY(uint16_t glyph) const
{
    const int index = FindVertOriginIndex(glyph);
    return index >= 0 ? m_VORG.vertOriginYMetrics[static_cast<size_t>(index)].vertOriginY
                      : m_VORG.defaultVertOriginY;
}

void CKivrelDoc::SetVertOriginY(uint16_t glyph, int16_t value)
{
    const int index = FindVertOriginIndex(glyph);
    if (index >= 0)
        m_VORG.vertOriginYMetrics[static_cast<size_t>(index)].vertOriginY = value;
}

bool CKivrelDoc::VertOriginNeedsRecord(uint16_t glyph) const
{
    // Glyphs of identity-ordered fonts and the proportional vertical kana
    // take theirs from the top side bearing above their outline instead.
    return m_FontKind != FontKind::Identity && !IsVerticalProportionalGlyph(glyph);
}

void CKivrelDoc::AddVertOriginRecord(uint16_t glyph, int16_t value)
{
    auto& records = m_VORG.vertOriginYMetrics;
    const auto at = std::lower_bound(
        records.begin(), records.end(), glyph,
        [](const sfnt_vorg_vertOriginYMetrics& record, uint16_t wanted) { return record.glyphIndex < wanted; });
    records.insert(at, sfnt_vorg_vertOriginYMetrics{glyph, value});
    m_VORG.numVertOriginYMetrics = uint16_t(records.size());
}

void CKivrelDoc::MoveVertOrigin(uint16_t glyph, int16_t value)
{
    if (!IsValidGlyph(glyph))
        return;
    CCharData& record = m_CharData[glyph];
    record.m_VertOriginY = value;
    record.m_bMetricsRefreshed = 1;
    if (!HasVertOriginY(glyph) && VertOriginNeedsRecord(glyph)) {
        // Without a record the font gives the glyph the default origin.
        AddVertOriginRecord(glyph, value);
        RefreshOwnVerticalOrigin(glyph);
    }
    SetVertOriginY(glyph, value);
}

std::optional<int16_t> CKivrelDoc::VertOriginAfterSave(uint16_t glyph) const
{
    const CCharData* record = m_CharData.IfMade(glyph);
    if (!record)
        return std::nullopt;
    if (record->m_bModified) {
        // The save sets its top side bearing from this origin.
        if (IsVerticalProportionalGlyph(glyph) && record->m_bMetricsRefreshed)
            return record->m_VertOriginY;
        return int16_t(m_Ascent);
    }
    if (!record->m_bOutlineLoaded)
        return std::nullopt;
    int16_t xMin, yMin, xMax, yMax;
    if (!GetGlyphBBox(glyph, xMin, yMin, xMax, yMax))
        return OriginOfTopSideBearing(glyph, std::nullopt);
    return OriginOfTopSideBearing(glyph, yMax);
}

int16_t CKivrelDoc::OriginOfTopSideBearing(uint16_t glyph, std::optional<int> boxTop) const
{
    // A glyph that draws nothing has no place to keep.
    if (!boxTop)
        return int16_t(m_Ascent);
    return int16_t(std::clamp(GetTopSideBearing(glyph) + *boxTop, int(INT16_MIN), int(INT16_MAX)));
}

void CKivrelDoc::AddTopSideBearingVertOrigins(const SaveBaseFile& source)
{
    // A font without VORG places each glyph vertically by its top side
    // bearing above its box; readers of a VORG table take the table's
    // default for every glyph it has no record of instead. Every glyph the
    // default would move gets a record of the origin it had.
    if (!FindTable(SfntTag::vhea) || !FindTable(SfntTag::vmtx))
        return;
    std::vector<sfnt_vorg_vertOriginYMetrics> added;
    std::vector<uint16_t> unread;
    for (size_t g = 0; g < m_CharData.size(); ++g) {
        const auto glyph = uint16_t(g);
        if (HasVertOriginY(glyph))
            continue;
        if (const std::optional<int16_t> origin = VertOriginAfterSave(glyph)) {
            if (*origin != int(m_Ascent))
                added.push_back({glyph, *origin});
        } else {
            unread.push_back(glyph);
        }
    }
    std::vector<OutlinePointBox> boxes(m_CharData.size());
    std::vector<uint16_t> malformed;
    const std::vector<uint32_t>& offsets = m_CFF.charStringOffsets;
    bool read = false;
    try {
        uint16_t failed = 0;
        bool realOperands = m_bCffRealOperand;
        read = !unread.empty() && !offsets.empty()
            && ReadCffGlyphBoxes(m_CFF, source.CharStrings(m_CFF.charStringDataStart, offsets.back() - 1), unread,
                                 realOperands, boxes, failed, &malformed);
    } catch (const std::exception&) {
        // The save reads the glyph data again for the font's extents and
        // says what it cannot read.
    }
    for (const uint16_t glyph : unread) {
        const int16_t origin = OriginOfTopSideBearing(glyph, BoxTop(boxes[glyph]));
        if (read && origin != int(m_Ascent))
            added.push_back({glyph, origin});
    }
    auto& records = m_VORG.vertOriginYMetrics;
    records.insert(records.end(), added.begin(), added.end());
    std::sort(records.begin(), records.end(),
              [](const auto& a, const auto& b) { return a.glyphIndex < b.glyphIndex; });
    m_VORG.numVertOriginYMetrics = uint16_t(records.size());
}

void CKivrelDoc::NoteFileVertOriginsForSave(const CharStringData& data)
{
    m_SaveFileVertOrigins.clear();
    if (FindTable(SfntTag::VORG) || !FindTable(SfntTag::vhea) || !FindTable(SfntTag::vmtx))
        return;
    CharStringWindow window;
    for (size_t g = 0; g < m_CharData.size(); ++g) {
        const CCharData* record = m_CharData.IfMade(g);
        const auto glyph = uint16_t(g);
        if (!record || !record->m_bModified || record->m_bMetricsRefreshed || !HasOwnTopSideBearingOrigin(glyph))
            continue;
        // Its outline in the file may be gone from the record: the box is
        // read from the data. One that cannot be read is placed as one that
        // draws nothing.
        OutlinePointBox box;
        bool realOperands = m_bCffRealOperand;
        const bool read = ReadCffGlyphBox(m_CFF, data, glyph, window, realOperands, box);
        m_SaveFileVertOrigins[glyph] = OriginOfTopSideBearing(glyph, read ? BoxTop(box) : std::nullopt);
    }
}

bool CKivrelDoc::MovedOffDefault(const sfnt_vorg_vertOriginYMetrics& record) const
{
    return record.glyphIndex < m_CharData.size() && VertOriginForSave(record.glyphIndex) != int(m_Ascent);
}

bool CKivrelDoc::VertOriginsDifferFromDefault() const
{
    return std::any_of(m_VORG.vertOriginYMetrics.begin(), m_VORG.vertOriginYMetrics.end(),
                       [this](const sfnt_vorg_vertOriginYMetrics& record) { return MovedOffDefault(record); });
}

void CKivrelDoc::KeepDefaultVertOrigins()
{
    // The records only moves made: without them the save writes the top
    // side bearings of the default, and the glyphs show what it writes.
    std::vector<sfnt_vorg_vertOriginYMetrics> records;
    records.swap(m_VORG.vertOriginYMetrics);
    m_VORG.numVertOriginYMetrics = 0;
    for (const sfnt_vorg_vertOriginYMetrics& record : records) {
        if (CCharData* glyph = m_CharData.IfMade(record.glyphIndex)) {
            glyph->m_VertOriginY = int16_t(m_Ascent);
            RefreshOwnVerticalOrigin(record.glyphIndex);
        }
    }
}

void CKivrelDoc::AddVertOriginTableForSave(const SaveBaseFile& source)
{
    if (FindTable(SfntTag::VORG) || !VertOriginsDifferFromDefault())
        return;
    if (m_sfnt.numTables >= SfntDirectory::kMaxTables) {
        std::vector<uint16_t> glyphs;
        for (const sfnt_vorg_vertOriginYMetrics& record : m_VORG.vertOriginYMetrics) {
            if (MovedOffDefault(record))
                glyphs.push_back(record.glyphIndex);
        }
        KvMessageBox(QString::fromUtf8(kNoRoomForVorgText).arg(m_sfnt.numTables).arg(GlyphList(glyphs)),
                     MB_ICONWARNING);
        KeepDefaultVertOrigins();
        return;
    }
    m_VORG.majorVersion = kVorgMajorVersion;
    m_VORG.minorVersion = 0;
    m_VORG.defaultVertOriginY = int16_t(m_Ascent);
    AddTopSideBearingVertOrigins(source);
    const int index = m_sfnt.numTables++;
    m_sfnt.entries[size_t(index)] = sfnt_TableDirectoryEntry{SfntTagValue(SfntTag::VORG), 0, 0, 0};
    m_sfnt.tableIndex[size_t(SfntTag::VORG)] = index;
}
