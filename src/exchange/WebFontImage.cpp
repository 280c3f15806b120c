/*
 * Builds an OpenType (CFF) font around one exported glyph in two passes. BuildWebFontImage lays
 * out the directory, fills the tables with defaults and a blank glyph 2, fixes the offsets and
 * writes a complete image. BuildWebFont then puts the scaled source glyph and metrics into the
 * same document, encodes the glyph, rebuilds the CFF blocks and writes the changed tables over
 * that image before checking it. The export document carries the state between the steps, and
 * several setters read what earlier ones left there, so their order matters.
 */
#include "exchange/WebFontImage.h"

#include "exchange/UnicodeRanges.h"
#include "formats/CffNumbers.h"
#include "formats/FontNumbers.h"
#include "formats/SfntImage.h"
#include "formats/WrittenFontCheck.h"
#include "geometry/OutlineCleanup.h"
#include "model/KivrelDoc.h"
#include "platform/Cp932.h"
#include "platform/Encodings.h"
#include "platform/MessageService.h"
#include "platform/StringTable.h"

#include <QDateTime>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

constexpr unsigned kWebFontProgramTitleId = 128;
constexpr uint16_t kWebFontEm = 1000;
constexpr uint16_t kNumGlyphs = 3;
// Serves as the CFF font name and as the PostScript name (name ID 6) too, so it must stay plain
// ASCII without spaces.
const char kFontName[] = "KivrelWebFont";
const char kBrokenWebFont[] = "作成した1文字フォントファイルが壊れています。";

// The tables in the order they lie in the file, with their index in the
// document's directory.
struct WebFontTable {
    SfntTag tag;
    int index;
};
// The position here is the place in the file and the index is the slot in the directory; the two
// differ, as post lies before name but has index 7 against 6. CFF has to stay last, because the
// second pass writes a CFF table of another length and no table may lie behind it.
constexpr WebFontTable kFileOrder[] = {
    {SfntTag::head, 0}, {SfntTag::hhea, 1}, {SfntTag::maxp, 2}, {SfntTag::OS2, 3}, {SfntTag::hmtx, 4},
    {SfntTag::cmap, 5}, {SfntTag::post, 7}, {SfntTag::name, 6}, {SfntTag::CFF, 8},
};
constexpr int kTableCount = 9;
// 12 bytes of offset table and 9 records of 16 bytes give 156, already a multiple of 4.
constexpr uint32_t kFirstTableOffset = SfntDirectory::kOffsetTableSize + kTableCount * SfntDirectory::kRecordSize;

// A tag without a directory index is passed over silently. BuildWebFontImage resets the directory,
// so a length set before that is lost.
void SetTableLength(CKivrelDoc& doc, SfntTag tag, uint32_t length)
{
    const int index = doc.TableIndex(tag);
    if (index >= 0)
        doc.m_sfnt.entries[size_t(index)].length = length;
}

QByteArray ShiftJis(const QString& text) { return Cp932::encodeLenient(text); }

// The format-4 header fields of segCount segments, every idRangeOffset 0.
void SetFormat4Search(sfnt_cmap_Format4& f, uint16_t segCount)
{
    // The search fields follow from the segment count, which must include the closing 0xFFFF
    // segment. With 3 segments segCountX2 is 6, searchRange 4, entrySelector 1, rangeShift 2 and
    // the length 16 + 24 = 40 bytes; with 34 segments they are 68, 64, 5, 4 and 288.
    f.format = 4;
    f.language = 0;
    f.segCountX2 = uint16_t(segCount * 2);
    f.searchRange = uint16_t(2 * (1u << FloorLog2(segCount)));
    f.entrySelector = FloorLog2(uint16_t(f.searchRange / 2));
    f.rangeShift = uint16_t(f.segCountX2 - f.searchRange);
    f.length = uint16_t(16 + 8 * segCount);
    f.idRangeOffsetAndGlyphs.assign(segCount, 0);
}

// The segment covers a single code. The delta is taken modulo 65536, so that code plus delta gives
// the glyph: U+0041 to glyph 2 stores -63. Calls must come in ascending code order, since readers
// search the segments by their end codes.
void AddSegment(sfnt_cmap_Format4& f, uint16_t code, uint16_t glyph)
{
    f.startCode.push_back(code);
    f.endCode.push_back(code);
    f.idDelta.push_back(int16_t(uint16_t(glyph - code)));
}

} // namespace

QString WebFontNotice()
{
    return LoadKvString(kWebFontProgramTitleId);
}

// SetWebFontCmap does not test its code but relies on this range: the code's segment must lie
// strictly between the space and the terminator.
bool IsExportableCodePoint(uint32_t code)
{
    // U+FFFF is the format-4 terminator: a segment of its own would collide.
    return code > 0x20 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF) && code != 0xFFFF;
}

int64_t ScaleToWebFontEm(int64_t value, uint16_t sourceUnitsPerEm)
{
    // An em of 0 leaves the value as it is instead of dividing by zero.
    if (sourceUnitsPerEm == 0 || sourceUnitsPerEm == kWebFontEm)
        return value;
    const double scaled = double(value) * kWebFontEm / sourceUnitsPerEm;
    // The cast cuts toward zero, so the half is added with the value's sign: at 2048 units per em,
    // 1434 gives 700.2 and then 700, and -205 gives -100.1 and then -100.
    return int64_t(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
}

// Comes first among the setters, because the glyph count set here decides the number of horizontal
// metrics and charstrings. Version 0.5 is the form for CFF outlines and holds only the version and
// the glyph count, hence 6 bytes.
void SetWebFontMaxp(CKivrelDoc& doc)
{
    doc.m_maxp = MaxpTable();
    doc.m_maxp.version = 0x00005000;
    doc.m_maxp.numGlyphs = kNumGlyphs;
    SetTableLength(doc, SfntTag::maxp, 6);
}

void SetWebFontHead(CKivrelDoc& doc)
{
    HeadTable& head = doc.m_head;
    // The reset drops any dates set earlier, so BuildWebFont sets them after this has run.
    head = HeadTable();
    head.version = 0x00010000;
    head.fontRevision = uint32_t(DoubleToFixed(14.0));
    head.magicNumber = 0x5F0F3CF5;
    head.flags = 3;
    head.unitsPerEm = kWebFontEm;
    head.xMin = 0;
    head.yMin = -144;
    head.xMax = 1024;
    head.yMax = 880;
    head.lowestRecPPEM = 7;
    head.fontDirectionHint = 1;
    head.indexToLocFormat = 1;
    SetTableLength(doc, SfntTag::head, HeadTable::kSize);
}

void SetWebFontCmap(CKivrelDoc& doc, uint32_t code)
{
    CmapTable cmap;
    cmap.version = 0;
    sfnt_cmap_Format4& f4 = cmap.format4;
    // Running byte count of the table, starting with the 4-byte header. Up to U+FFFF, one 8-byte
    // record and a 40-byte subtable make 52 bytes; above it, two records, 288 bytes of format 4
    // and 40 of format 12 make 348.
    uint32_t length = 4;
    if (code < 0x10000) {
        cmap.encodingRecords = {{3, 1, 12}};
        SetFormat4Search(f4, 3);
        AddSegment(f4, 0x20, 1);
        AddSegment(f4, uint16_t(code), 2);
        length += 8 + f4.length;
    } else {
        // Every code up to the space maps to the space, so that the format-4
        // subtable is not empty next to the format-12 one.
        SetFormat4Search(f4, 34);
        // These are 33 segments; the terminator added below is the 34th.
        for (uint16_t c = 0; c <= 0x20; ++c)
            AddSegment(f4, c, 1);
        const uint32_t format12Offset = 4 + 16 + f4.length;
        cmap.encodingRecords = {{3, 1, 20}, {3, 10, format12Offset}};
        sfnt_cmap_Format12& f12 = cmap.format12;
        f12.format = 12;
        f12.length = 16 + 2 * 12;
        f12.groups = {{0x20, 0x20, 1}, {code, code, 2}};
        cmap.slot12 = {true, 1};
        length += 16 + f4.length + f12.length;
    }
    // The format demands a last segment for 0xFFFF; a delta of 1 wraps it to glyph 0.
    AddSegment(f4, 0xFFFF, 0);
    f4.idDelta.back() = 1;
    cmap.numTables = uint16_t(cmap.encodingRecords.size());
    cmap.slot4 = {true, 0};
    doc.m_cmap = std::move(cmap);
    SetTableLength(doc, SfntTag::cmap, length);
}

void SetWebFontHmtx(CKivrelDoc& doc)
{
    HmtxTable& hmtx = doc.m_hmtx;
    hmtx = HmtxTable();
    for (uint16_t g = 0; g < doc.m_hhea.numberOfHMetrics; ++g) {
        if (g == 0)
            hmtx.hMetrics.push_back({doc.m_head.unitsPerEm, 402});
        else if (g <= 2)
            hmtx.hMetrics.push_back({512, 0});
        else
            hmtx.hMetrics.push_back({doc.m_head.unitsPerEm, 0});
    }
    // Four bytes per glyph match the loop above only while numberOfHMetrics equals numGlyphs; 3
    // metrics make 12 bytes.
    SetTableLength(doc, SfntTag::hmtx, uint32_t(doc.m_maxp.numGlyphs) * 4);
}

void SetWebFontOS2(CKivrelDoc& doc, uint32_t code)
{
    doc.SetDefaultOS2Table();
    Os2Table& os2 = doc.m_OS2;
    std::array<uint32_t, 4> ranges {};
    AddUnicodeRangeBits(code, ranges);
    os2.ulUnicodeRange1 = ranges[0];
    os2.ulUnicodeRange2 = ranges[1];
    os2.ulUnicodeRange3 = ranges[2];
    os2.ulUnicodeRange4 = ranges[3];
    os2.ulCodePageRange1 = 0x00020000;
    os2.ulCodePageRange2 = 0;
    // The index fields hold 16 bits, so a code above U+FFFF gets fixed bounds; a plain cast would
    // turn U+1F600 into F600.
    if (code < 0x10000) {
        os2.usFirstCharIndex = 0x0020;
        os2.usLastCharIndex = uint16_t(code);
    } else {
        os2.usFirstCharIndex = 0x0000;
        os2.usLastCharIndex = 0x001F;
    }
    os2.usMaxContext = 0;
}

// The limit counts Shift-JIS bytes, so 127 two-byte characters pass and 128 do not; a refusal
// leaves the name table untouched. Records are added in ascending order of platform, encoding,
// language and name ID, as the format requires, so a new one has to be slotted in by those keys.
bool SetWebFontName(CKivrelDoc& doc, const QString& notice)
{
    const QByteArray noticeBytes = ShiftJis(notice);
    if (noticeBytes.size() > kWebFontNoticeLimit)
        return false;
    const QByteArray name = kFontName;
    // The position in this array is the name ID: notice, family, style, unique ID, full name,
    // version, PostScript name, trademark.
    const QByteArray sources[8] = {noticeBytes, name, "Regular", name, name, "Version 1.00", name, name};
    QByteArray windows[8];
    for (int i = 0; i < 8; ++i)
        windows[i] = ShiftJisToUtf16BE(sources[i]);

    NameTable& table = doc.m_name;
    table = NameTable();
    auto add = [&table](uint16_t platform, uint16_t encoding, uint16_t language, uint16_t nameID,
                        const QByteArray& text) {
        sfnt_NameRecord record {platform, encoding, language, nameID, uint16_t(text.size()), 0, text};
        table.records.push_back(record);
    };
    for (uint16_t id = 0; id < 8; ++id)
        add(1, 0, 0, id, sources[id]);
    for (uint16_t id = 0; id < 8; ++id)
        add(1, 1, 11, id, sources[id]);
    add(1, 1, 11, 18, sources[4]);
    add(1, 1, 0xFFFF, 20, sources[6]);
    for (uint16_t language : {uint16_t(0x0409), uint16_t(0x0411)}) {
        for (uint16_t id = 0; id < 8; ++id)
            add(3, 1, language, id, windows[id]);
        add(3, 1, language, 16, windows[1]);
        add(3, 1, language, 17, windows[2]);
    }

    // Offsets count from the start of the string area, and each record gets its own copy of its
    // text, even where texts are equal. The 8 + 8 + 2 + 2 * 10 = 38 records put that area at 6 +
    // 38 * 12 = 462.
    uint32_t offset = 0;
    for (sfnt_NameRecord& record : table.records) {
        record.offset = uint16_t(offset);
        offset += record.length;
    }
    table.format = 0;
    table.count = uint16_t(table.records.size());
    table.stringOffset = uint16_t(NameTable::kHeaderSize + table.count * NameTable::kRecordSize);
    SetTableLength(doc, SfntTag::name, table.stringOffset + offset);
    return true;
}

void SetWebFontCharStrings(CKivrelDoc& doc)
{
    // The offsets below are taken from the size of the data, so old bytes have to go first.
    doc.ClearCharStringsForSave();
    std::vector<uint32_t>& offsets = doc.m_CFF.charStringOffsets;
    offsets.assign(1, 1);
    for (uint16_t g = 0; g < doc.m_maxp.numGlyphs; ++g) {
        // 0x8B is the Type 2 number 0, meaning nominalWidthX plus 0; a glyph at defaultWidthX
        // leaves it out. 0x0E is endchar. For advances of 1000, 512 and 512 the data is 0E, 8B 0E,
        // 8B 0E and the offsets are 1, 2, 4, 6.
        if (doc.GetAdvanceWidth(g) != doc.m_CFF.privateDict.defaultWidthX)
            doc.m_CharStringsData.append(char(0x8B));
        doc.m_CharStringsData.append(char(0x0E));
        offsets.push_back(uint32_t(doc.m_CharStringsData.size()) + 1);
    }
}

void SetWebFontCFF(CKivrelDoc& doc, uint32_t code, const QString& notice)
{
    CffTable& cff = doc.m_CFF;
    cff = CffTable();
    cff.header = {1, 0, 4, 2};
    cff.fontName = kFontName;
    CFF_TopDICT& top = cff.topDict;
    SetCffTopDictDefaults(top);
    // String IDs 0 to 390 are the CFF standard strings, so the strings added below count from 391
    // in their order: glyph name, notice, full name, family name. Reordering that list means
    // changing these numbers. 388 is the standard string Regular.
    top.Notice = 392;
    top.FullName = 393;
    top.FamilyName = 394;
    top.Weight = 388;
    top.FontBBox = {0, 0, 1000, 1000};
    // Padded to at least four digits: U+0041 gives uni0041.
    const QByteArray glyphName = "uni" + QByteArray::number(code, 16).toUpper().rightJustified(4, '0');
    for (const QByteArray& text : {glyphName, ShiftJis(notice), QByteArray(kFontName), QByteArray(kFontName)})
        cff.strings.Add(text);
    // Must be set before the charstrings are made, which compare each advance with it.
    cff.privateDict.defaultWidthX = doc.m_head.unitsPerEm;
    cff.privateDict.nominalWidthX = doc.m_head.unitsPerEm / 2;
    SetWebFontCharStrings(doc);
}

bool BuildWebFontImage(CKivrelDoc& doc, uint32_t code, const QString& notice, QByteArray& image)
{
    image.clear();
    SfntDirectory& sfnt = doc.m_sfnt;
    sfnt = SfntDirectory();
    sfnt.sfntVersion = MakeSfntTag("OTTO");
    sfnt.numTables = kTableCount;
    // For 9 tables the selector is 3, searchRange 128 and rangeShift 16.
    sfnt.entrySelector = FloorLog2(kTableCount);
    sfnt.searchRange = uint16_t((1u << sfnt.entrySelector) * 16);
    sfnt.rangeShift = uint16_t(kTableCount * 16 - sfnt.searchRange);
    for (const WebFontTable& table : kFileOrder) {
        sfnt.tableIndex[size_t(table.tag)] = table.index;
        sfnt.entries[size_t(table.index)].tag = SfntTagValue(table.tag);
    }

    SetWebFontMaxp(doc);
    SetWebFontHead(doc);
    doc.SetDefaultHheaTable(); // numberOfHMetrics from maxp
    SetWebFontCmap(doc, code);
    SetWebFontHmtx(doc);
    SetWebFontOS2(doc, code);
    doc.SetDefaultPostTable();
    if (!SetWebFontName(doc, notice)) {
        KvMessageBox(QStringLiteral("著作権表示が長すぎるため、Webフォントを作成できません。"), MB_ICONERROR);
        return false;
    }
    SetWebFontCFF(doc, code, notice);
    if (!doc.BuildSingleCharCFFBlocks())
        return false;

    // Offsets can be fixed only now that the table lengths are known. Each is rounded up to 4:
    // head, 54 bytes at 156, ends at 210, so hhea starts at 212.
    uint32_t offset = kFirstTableOffset;
    for (const WebFontTable& table : kFileOrder) {
        sfnt_TableDirectoryEntry& entry = sfnt.entries[size_t(table.index)];
        entry.offset = offset;
        offset = (offset + entry.length + 3) & ~3u;
    }
    const sfnt_TableDirectoryEntry& cffEntry = sfnt.entries[8];
    // The zero fill also supplies the padding between tables.
    image.fill('\0', qsizetype(cffEntry.offset + cffEntry.length));

    doc.WriteOffsetTable(image, true);
    doc.WriteTableDirectory(image, true);
    doc.WriteHeadTable(image);
    doc.WriteHheaTable(image);
    doc.WriteMaxpTable(image);
    doc.WriteOS2Table(image);
    doc.WriteHmtxTable(image);
    WriteBytesAt(image, doc.FindTable(SfntTag::cmap)->offset, doc.WriteCmapTable());
    doc.WritePostTable(image);
    doc.WriteNameTable(image);
    doc.WriteCFFTable(image);
    doc.WriteChecksums(image);
    return true;
}

namespace {

// A scaled value that must fit a field of type T.
template <typename T> bool ScaleInto(int64_t value, uint16_t unitsPerEm, T& field)
{
    // Fails instead of truncating and leaves the field as it was: 10000 at 256 units per em
    // becomes 39063, too large for int16_t. A result below 0 fails for an unsigned field.
    const int64_t scaled = ScaleToWebFontEm(value, unitsPerEm);
    if (scaled < std::numeric_limits<T>::min() || scaled > std::numeric_limits<T>::max())
        return false;
    field = T(scaled);
    return true;
}

// The source's vertical metrics in the export document's em.
bool ScaleFontMetrics(CKivrelDoc& doc, const CKivrelDoc& source)
{
    const uint16_t em = source.m_head.unitsPerEm;
    doc.m_OS2.usWeightClass = source.m_OS2.usWeightClass;
    // The chain stops at the first value that does not fit, with earlier ones already stored, so
    // after false the document is only half converted.
    return ScaleInto(source.m_Ascent, em, doc.m_Ascent) && ScaleInto(source.m_Descent, em, doc.m_Descent)
        && ScaleInto(source.m_hhea.ascender, em, doc.m_hhea.ascender)
        && ScaleInto(source.m_hhea.descender, em, doc.m_hhea.descender)
        && ScaleInto(source.m_OS2.sTypoAscender, em, doc.m_OS2.sTypoAscender)
        && ScaleInto(source.m_OS2.sTypoDescender, em, doc.m_OS2.sTypoDescender)
        && ScaleInto(source.m_OS2.usWinAscent, em, doc.m_OS2.usWinAscent)
        && ScaleInto(source.m_OS2.usWinDescent, em, doc.m_OS2.usWinDescent);
}

// Glyph 2 becomes the source glyph, scaled, with an unfinished last contour
// dropped; false when a scaled value leaves 16 bits.
bool PlaceGlyph(CKivrelDoc& doc, const CKivrelDoc& source, uint16_t glyph, uint16_t& advance)
{
    const uint16_t em = source.m_head.unitsPerEm;
    doc.AllocateGlyphRecords(kNumGlyphs);
    CCharData& record = doc.m_CharData[2];
    record.m_Outline = source.m_CharData[glyph].m_Outline;
    record.m_bOutlineLoaded = 1;
    for (CGlyphPoint& point : record.m_Outline) {
        int16_t x = 0, y = 0;
        if (!ScaleInto(point.x, em, x) || !ScaleInto(point.y, em, y))
            return false;
        point.x = x;
        point.y = y;
    }
    RemoveOpenLastContour(record.m_Outline);
    if (!ScaleInto(source.GetAdvanceWidth(glyph), em, advance))
        return false;
    // BuildWebFont passes the same number to EncodeCharString, so the stored advance and the
    // charstring width of glyph 2 agree.
    record.m_AdvanceWidth = advance;
    doc.SetAdvanceWidth(2, advance);
    record.m_bModified = 1;
    return true;
}

// The tables that the glyph changed, written over the placeholder font.
void RewriteFinishedTables(CKivrelDoc& doc, QByteArray& image)
{
    // The cmap, post and name tables do not depend on the outline and keep their bytes. Checksums
    // come last because they are computed from the finished tables.
    doc.WriteCFFTable(image);
    doc.WriteMaxpTable(image);
    doc.WriteHheaTable(image);
    doc.WriteHeadTable(image);
    doc.WriteHmtxTable(image);
    doc.WriteOS2Table(image);
    doc.WriteChecksums(image);
}

} // namespace

bool BuildWebFont(CKivrelDoc& doc, const CKivrelDoc& source, uint16_t glyph, uint32_t code, const QString& notice,
                  QByteArray& image)
{
    if (!source.IsValidGlyph(glyph))
        throw std::invalid_argument("glyph outside the source font");
    // The cmap built below holds the space and one code above it; any other
    // code would give subtables that no reader accepts.
    if (!IsExportableCodePoint(code)) {
        KvMessageBox(QStringLiteral("文字コード %1 はWebフォントに書き込めません。")
                         .arg(QStringLiteral("U+%1").arg(code, 4, 16, QLatin1Char('0')).toUpper()),
                     MB_ICONERROR);
        image.clear();
        return false;
    }
    if (!BuildWebFontImage(doc, code, notice, image))
        return false;
    // Set after the placeholder build, which resets head; the dates reach the image when head is
    // written again.
    int64_t now = 0;
    TimeToLongDateTime(QDateTime::currentSecsSinceEpoch(), now);
    doc.m_head.created = doc.m_head.modified = now;

    uint16_t advance = 0;
    if (!ScaleFontMetrics(doc, source) || !PlaceGlyph(doc, source, glyph, advance)) {
        KvMessageBox(QStringLiteral("1000ユニットに換算した値が範囲を超えるため、Webフォントを作成できません。"),
                     MB_ICONERROR);
        image.clear();
        return false;
    }
    // Writing the placeholder font used up the CharStrings data.
    SetWebFontCharStrings(doc);
    // Filled by EncodeCharString, so usable only after it succeeds. An advance equal to
    // defaultWidthX, 1000, needs no width in the charstring.
    int16_t xMin, yMin, xMax, yMax;
    // The glyph sits at index 2 of the web font; a refusal names it as the user knows it.
    if (!doc.EncodeCharString(2, advance != doc.m_CFF.privateDict.defaultWidthX, advance, xMin, yMin, xMax, yMax,
                              glyph)) {
        image.clear();
        return false;
    }
    // Bit 1 of the head flags declares that the left side bearing equals xMin.
    doc.SetLeftSideBearing(2, xMin);

    doc.UpdateFontExtents();
    doc.UpdateOs2StyleFields();
    // Replaces the default Regular, using the weight class taken from the source.
    doc.m_CFF.topDict.Weight = CffWeightSidForClass(doc.m_OS2.usWeightClass);
    // The blocks from the first pass still describe the blank glyph and the old Top DICT, so they
    // are built again after the last change.
    if (!doc.BuildSingleCharCFFBlocks()) {
        image.clear();
        return false;
    }
    RewriteFinishedTables(doc, image);
    if (const WrittenFontFault fault = CheckWrittenSfnt(image); fault != WrittenFontFault::None) {
        KvMessageBox(QString::fromUtf8(kBrokenWebFont) + u'\n' + WrittenFontFaultText(fault), MB_ICONERROR);
        image.clear();
        return false;
    }
    return true;
}
