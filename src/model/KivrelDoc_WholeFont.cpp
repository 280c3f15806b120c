// Whole-font reading and writing for the batch tools. They work on secondary
// documents without windows: a font file held in memory is read with
// ReadFontFile, glyphs move between documents as transfer blocks
// (ExportGlyphPoints, ImportGlyphPoints), and the destination's image is
// rewritten with the save's table work by WriteFontFile. Sources may have
// TrueType outlines; destinations never do.

#include "formats/CffReader.h"
#include "formats/CharStringData.h"
#include "formats/FontNumbers.h"
#include "formats/SfntRelayout.h"
#include "model/DocumentWindows.h"
#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"
#include "platform/FileErrors.h"
#include "platform/MessagePump.h"
#include "platform/MessageService.h"
#include "platform/WaitCursor.h"

#include <QScopeGuard>

#include <cmath>
#include <new>
#include <optional>
#include <span>
#include <stdexcept>

namespace {

const char* const kUnsuitableFile = "ファイル %1 が不適当です";
const char* const kInvalidFontFile = "ファイル %1 は有効なフォント ファイルではありません";
const char* const kWholeFontSaving = "保存中...";
const char* const kWholeFontNotWritten = "フォントを書き出せませんでした。ファイルは変更されていません。";
const char* const kWholeFontGlyphUnread =
    "次の文字のデータがファイルにないため、フォントを書き出せませんでした。ファイルは変更されていません。\n%1";
constexpr unsigned kWholeFontOutOfMemory = 61235;

// Clears the selection bit and lets the other flags through. Cubic blocks in ImportGlyphPoints go
// through this mask too, so a source glyph's selection does not reach the destination.
constexpr uint16_t kQuadraticFlagsMask = ~PointFlag::Selected;

void Tell(const char* text, const QString& path)
{
    KvMessageBox(QString::fromUtf8(text).arg(path));
}

// head.fontRevision outside 4.2 to 14 (one unit of the 16.16 value allowed)
// marks a font this program does not edit.
bool IsEditableRevision(int32_t fontRevision)
{
    // The value is read as signed 16.16. 4.2 is 275251.2 units, so a stored 275251 falls just
    // short of it and passes by the one unit allowed; at the upper end 917505, one unit over 14.0,
    // still passes.
    const double r = fontRevision / 65536.0;
    const double unit = 1.0 / 65536.0;
    return !(r + unit < 4.2 || r - unit > 14.0);
}

// Order matters: in the font format loca depends on head and maxp, hmtx on hhea, and vmtx on vhea.
// Apart from the charset's, a ByteReadError is left to ReadFontFile, which reports the file as
// invalid.
void ReadWholeFontTables(CKivrelDoc& doc, const ByteReader& file)
{
    if (const sfnt_TableDirectoryEntry* cmap = doc.FindTable(SfntTag::cmap)) {
        const auto bytes = file.sub(cmap->offset, cmap->length).data();
        doc.ReadCmapTable(QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    }
    doc.ReadHeadTable(file);
    doc.ReadMaxpTable(file);
    doc.ReadHheaTable(file);
    doc.ReadLocaTable(file);
    doc.ReadHmtxTable(file);
    doc.ReadOS2Table(file);
    doc.ReadNameTable(file);
    doc.ReadPostTable(file);
    doc.ReadMortTable(file);
    doc.ReadVheaTable(file);
    doc.ReadVmtxTable(file);
    doc.ReadGPOSTable(file);
    doc.ReadGSUBTable(file);
    doc.ReadVORGTable(file);
    if (const sfnt_TableDirectoryEntry* cff = doc.FindTable(SfntTag::CFF)) {
        ReadCffTable(file, cff->offset, cff->length, doc.m_CFF);
        try {
            doc.ReadCharset(file);
        } catch (const ByteReadError&) {
            // A charset that does not read leaves the glyph numbers as CIDs.
        }
    }
}

// The point block's coordinates scaled, rounded half away from zero; nullopt
// beyond 16 bits.
std::optional<int16_t> Scaled(double value)
{
    const double rounded = std::round(value);
    // Written as a negated range test so that a NaN, which fails both comparisons, is refused too.
    // The test is made after rounding: 32767.4 becomes 32767 and fits, 32767.5 becomes 32768 and
    // does not.
    if (!(rounded >= -32768 && rounded <= 32767))
        return std::nullopt;
    return int16_t(rounded);
}

// Coordinates stay fractional through scaling and curve conversion, so a point is rounded once, in
// ImportedOutline::Add, instead of at each step.
struct RealPoint {
    double x = 0;
    double y = 0;
};

// Collects the converted points; false once one does not fit in 16 bits.
class ImportedOutline {
public:
    // A point that does not fit is dropped and m_Fits stays false from then on, even if later
    // points fit. The collected outline then has a gap, so callers must check Fits() before using
    // Points().
    bool Add(RealPoint p, uint16_t flags)
    {
        const auto x = Scaled(p.x);
        const auto y = Scaled(p.y);
        if (!x || !y)
            m_Fits = false;
        else
            m_Points.emplace_back(*x, *y, flags);
        return m_Fits;
    }
    bool Fits() const { return m_Fits; }
    std::vector<CGlyphPoint>& Points() { return m_Points; }

private:
    std::vector<CGlyphPoint> m_Points;
    bool m_Fits = true;
};

// The point two thirds of the way from p to o: with o.x = 100 and p.x = 40 the result is 80.
RealPoint Third(RealPoint o, RealPoint p)
{
    return {(2 * o.x + p.x) / 3, (2 * o.y + p.y) / 3};
}

// Quadratic TrueType points into cubic curves: each control point O between
// A and B becomes the controls (2O + A) / 3 and (2O + B) / 3, and two control
// points in a row imply the on-curve point between them.
void ConvertQuadratic(const std::vector<RealPoint>& points, const std::vector<uint16_t>& flags, ImportedOutline& out)
{
    // start is the contour's first point, last the latest on-curve point, and pending a control
    // point whose curve still lacks its end. For A (0,0), O (50,100), B (100,0) the controls come
    // out as (33.3,66.7) and (66.7,66.7), stored as (33,67) and (67,67).
    RealPoint start, last, pending;
    bool hasPending = false;
    for (size_t i = 0; i < points.size() && out.Fits(); ++i) {
        const RealPoint p = points[i];
        const uint16_t f = flags[i];
        if (f & PointFlag::ContourStart) {
            start = p;
            // A contour that ended on a control point leaves hasPending set; without this reset
            // its last control would be joined to the new contour.
            hasPending = false;
        }
        if (f & PointFlag::OnCurve) {
            if (hasPending) {
                out.Add(Third(pending, last), 0);
                out.Add(Third(pending, p), 0);
                // The start flag need not be carried here: a point that starts a contour has just
                // cleared hasPending and takes the other branch.
                out.Add(p, (f & PointFlag::ContourEnd) ? PointFlag::OnCurve | PointFlag::ContourEnd : PointFlag::OnCurve);
            } else {
                out.Add(p, f & kQuadraticFlagsMask);
            }
            last = p;
            hasPending = false;
            continue;
        }
        if (hasPending) {
            // Controls at (0,100) and (100,100) imply an on-curve point at (50,100). It ends the
            // first curve and, as last, begins the second.
            const RealPoint middle{(pending.x + p.x) / 2, (pending.y + p.y) / 2};
            out.Add(Third(pending, last), 0);
            out.Add(Third(pending, middle), 0);
            out.Add(middle, PointFlag::OnCurve);
            last = middle;
        }
        pending = p;
        hasPending = true;
        // A contour ending on a control point curves back to its start. The start point is not
        // written again; the second cubic control carries the end flag instead.
        if (f & PointFlag::ContourEnd) {
            out.Add(Third(pending, last), 0);
            out.Add(Third(pending, start), PointFlag::ContourEnd);
        }
    }
}

// Contour flags made consistent: starts and ends where the contours begin and
// end, and never more than two control points in a row.
void NormaliseContourFlags(std::vector<CGlyphPoint>& outline)
{
    using namespace PointFlag;
    // position counts the points since the contour began and stops at 3; offRun counts the control
    // points in a row.
    int position = 0;
    int offRun = 0;
    for (CGlyphPoint& p : outline) {
        if (position == 0)
            p.flags = uint16_t((p.flags | OnCurve | ContourStart) & ~ContourEnd);
        else if (position == 1)
            p.flags &= uint16_t(~(ContourEnd | ContourStart));
        else if (position == 2)
            p.flags &= uint16_t(~ContourStart);
        // An end flag closes a contour from its third point on. On the first two points it has
        // already been cleared, so shorter pieces run on into the points that follow.
        position = (p.flags & ContourEnd) && position >= 2 ? 0 : std::min(position + 1, 3);
        if (p.flags & OnCurve) {
            offRun = 0;
        } else if (++offRun == 3) {
            // The third control point in a row becomes an on-curve point, because a cubic curve
            // has two controls. Its coordinates stay as they are.
            p.flags |= OnCurve;
            offRun = 0;
        }
    }
    // The last point must close the outline. Clearing the flags just before it joins a tail of one
    // or two points to the contour ahead of it, so that the tail does not stand as a contour of
    // its own.
    const size_t n = outline.size();
    if (n >= 1)
        outline[n - 1].flags = uint16_t((outline[n - 1].flags | ContourEnd) & ~ContourStart);
    if (n >= 2)
        outline[n - 2].flags &= uint16_t(~(ContourStart | ContourEnd));
    if (n >= 3)
        outline[n - 3].flags &= uint16_t(~ContourEnd);
}

} // namespace

// Tables read before a failure stay in the document, so after a false return it may be partly
// filled and must not be used as a read font. Cancelling the choice of a collection face also
// returns false, without a message.
bool CKivrelDoc::ReadFontFile(const QByteArray& image, const QString& path)
{
    const ByteReader file(image);
    m_bTrueTypeSource = false;
    try {
        DetectSfntFileKind(file);
        if (!m_ttc.isSfnt) {
            DetectTrueTypeFileKind(file);
            if (!m_ttc.isSfnt) {
                Tell(kUnsuitableFile, path);
                return false;
            }
            m_bTrueTypeSource = true;
        }
        if (m_ttc.isCollection) {
            ReadCollectionHeader(file);
            if (m_ttc.numFonts == 0) {
                Tell(kInvalidFontFile, path);
                return false;
            }
            const std::optional<uint32_t> face = KvDocumentWindows().ChooseCollectionFace(m_ttc, file);
            if (!face)
                return false;
            m_ttc.faceIndex = *face;
        }
        CWaitCursor waitCursor;
        ReadOffsetTable(file);
        ReadTableDirectory(file);
        // Every reader below trusts the directory: a table beyond the file is
        // refused here, once, rather than by whichever reader meets it.
        if (!CheckTableBounds(file)) {
            Tell(kInvalidFontFile, path);
            return false;
        }
        if (!FindTable(SfntTag::CFF)) {
            if (!FindTable(SfntTag::glyf))
                return false;
            // Reached also by a file the first detection accepted, when it holds glyf and no CFF
            // table. The flag makes WriteFontFile refuse the document.
            m_bTrueTypeSource = true;
        }
        if (!FindTable(SfntTag::hmtx)) {
            Tell(kInvalidFontFile, path);
            return false;
        }
        ReadWholeFontTables(*this, file);
    } catch (const ByteReadError&) {
        Tell(kInvalidFontFile, path);
        return false;
    }

    // A changed font would no longer match its DSIG signature, so a signed font is not editable;
    // nor is a face taken from a collection.
    m_bEditable = IsEditableRevision(m_head.fontRevision) && !FindTable(SfntTag::DSIG) && !m_ttc.isCollection;
    // The facts below are derived from the tables, so they are worked out after the try block,
    // once the tables have been read without an error.
    FillFontFacts();
    DetectCmapCodeKind();
    CheckCmap4SegmentOrder();
    UpdateCmapCodeRange();
    DetectFontKind();
    BuildIVSIndex();
    BuildGlyphUnicodeMap();
    ReadNameStrings();
    RecordFieldsAsRead();
    AllocateGlyphRecords(m_maxp.numGlyphs);
    m_bSingleCharFont = IsSingleCharFont();
    return true;
}

// Works on a copy and replaces image after the last table is written, so a failed write leaves the
// caller's bytes as they were. With glyphsLoaded the caller vouches that the outlines are already
// in the records. Given kept, the list of undecoded glyphs goes there and no message is shown.
bool CKivrelDoc::WriteFontFile(QByteArray& image, bool glyphsLoaded, std::vector<uint16_t>* kept)
{
    if (m_bTrueTypeSource)
        return false;
    // The write changes the directory and the CFF data to suit the new image. On failure both go
    // back, so that they describe the old image the caller still holds.
    const SfntDirectory savedDirectory = m_sfnt;
    const CffTable savedCff = m_CFF;
    auto fail = [&] {
        m_sfnt = savedDirectory;
        m_CFF = savedCff;
        ClearCharStringsForSave();
        emit loadProgress(-1, 0, QString());
        return false;
    };
    emit loadProgress(0, 0, QString::fromUtf8(kWholeFontSaving));
    emit loadProgress(1, 10, QString());
    try {
        QByteArray work = image;
        if (!LoadSaveBase(work)) {
            KvMessageBox(QString::fromUtf8(kWholeFontNotWritten), MB_ICONERROR);
            return fail();
        }
        if ((!glyphsLoaded && !ReadGlyphsForWrite(work)) || !WriteWholeFontTables(work))
            return fail();
        // From here image and m_sfnt describe the same new layout, so the saved directory is not
        // restored.
        image = std::move(work);
    } catch (const std::bad_alloc&) {
        ErrorMessageBox(kWholeFontOutOfMemory);
        return fail();
    } catch (const std::exception&) {
        // A table writer or reader that met data it cannot handle.
        KvMessageBox(QString::fromUtf8(kWholeFontNotWritten), MB_ICONERROR);
        return fail();
    }
    emit loadProgress(-1, 0, QString());
    if (kept)
        *kept = KeptUndecodedGlyphs();
    else
        TellUndecodedGlyphsKept(KeptUndecodedGlyphs());
    return true;
}

bool CKivrelDoc::ReadGlyphsForWrite(const QByteArray& image)
{
    const ByteReader file(image);
    const size_t count = m_CharData.size();
    for (size_t j = 0; j < count; ++j) {
        CCharData& record = m_CharData[j];
        if (!record.m_bOutlineLoaded) {
            // A charstring that is there but cannot be decoded is kept as
            // it is; one the file does not hold stops the write.
            if (!ReadCharString(file, uint16_t(j), record) && !CharStringIsInImage(file, uint16_t(j))) {
                KvMessageBox(QString::fromUtf8(kWholeFontGlyphUnread).arg(GlyphLabel(uint16_t(j))));
                return false;
            }
            // Set for an undecodable charstring as well, so that a later write does not try to
            // decode it again.
            record.m_bOutlineLoaded = 1;
        }
        if ((j + 1) % 100 == 0) {
            if (PumpPendingMessages() == 0)
                return false;
            // Moves the progress from 10 towards 35, where WriteWholeFontTables takes over: at j =
            // 499 of 1000 it shows 12 + 10 = 22.
            emit loadProgress(1, int(25 * j / count + 10), QString());
        }
    }
    return true;
}

bool CKivrelDoc::CharStringIsInImage(const ByteReader& file, uint16_t glyph) const
{
    // The glyph number is checked before its range is looked up. The length is compared with what
    // remains after start, since start + length could wrap: in a file of 1000 bytes, start 900 and
    // length 200 fail because 200 exceeds 100.
    uint64_t start = 0, length = 0;
    return glyph < CffCharStringCount(m_CFF) && GetCharStringRange(file, glyph, start, length)
        && start <= file.size() && length <= file.size() - start;
}

bool CKivrelDoc::WriteWholeFontTables(QByteArray& image)
{
    emit loadProgress(1, 35, QString());
    if (!LoadCharStringsForSave(image) || !PrepareNamesForSave())
        return false;
    KeepUndecodedCharStrings();
    // Clears the noted origins on each way out, exceptions included, so they cannot carry over
    // into another save.
    const auto forgetFileOrigins = qScopeGuard([this] { m_SaveFileVertOrigins.clear(); });
    // Reads the boxes through m_CFF and the charstrings loaded from the file, so it comes before
    // PrepareCFFForSave.
    NoteFileVertOriginsForSave(CharStringData(std::span(
        reinterpret_cast<const uint8_t*>(m_CharStringsData.constData()), size_t(m_CharStringsData.size()))));
    if (!PrepareCFFForSave())
        return false;
    emit loadProgress(1, 80, QString());
    // The boxes of glyphs kept undecoded are not known: the file's extents,
    // which counted them, are the least the written ones reach.
    const std::optional<ExtentValues> keptLeast = KeptUndecodedGlyphsExtents();
    UpdateFontExtents({}, keptLeast ? &*keptLeast : nullptr);
    UpdateOs2StyleFields();
    // Older format versions are brought up to the one the batch tools write;
    // the dates are the tools' own business.
    if (m_dFontRevision < 3)
        m_OS2.fsType = 8;
    if (m_dFontRevision < 7.8)
        m_head.fontRevision = uint32_t(DoubleToFixed(7.8));
    const bool built = SavesNameKeyedCFF() ? BuildNameKeyedCFFBlocks() : BuildCIDKeyedCFFBlocks(m_FontKind);
    if (!built || (FindTable(SfntTag::GPOS) && !RebuildGPOSForSave()))
        return false;

    // The relayout places tables by the lengths in m_sfnt, so the lengths must be settled first.
    // The table writers then fill the new image.
    SetMetricsTableLengths();
    image = RelayoutSfntImage(image, OffsetTableOffset(), m_sfnt, SfntTagValue(SfntTag::CFF));
    // Comes after the relayout, which still needs the offset of the chosen face's table directory
    // in the source image.
    BecomeSingleFont();
    WriteOffsetTable(image, true);
    WriteNameTable(image);
    WriteCFFTable(image);
    emit loadProgress(1, 83, QString());
    const std::pair<void (CKivrelDoc::*)(QByteArray&) const, int> writers[] = {
        {&CKivrelDoc::WriteMaxpTable, 85}, {&CKivrelDoc::WriteHheaTable, 87}, {&CKivrelDoc::WriteVheaTable, 89},
        {&CKivrelDoc::WriteHeadTable, 91}, {&CKivrelDoc::WriteHmtxTable, 93}, {&CKivrelDoc::WriteVmtxTable, 95},
        {&CKivrelDoc::WriteOS2Table, 98},  {&CKivrelDoc::WriteVORGTable, 99}, {&CKivrelDoc::WriteGPOSTable, 100},
    };
    for (const auto& [write, progress] : writers) {
        (this->*write)(image);
        emit loadProgress(1, progress, QString());
    }
    // Must stay last: checksums are taken over the table bytes, and a table written afterwards
    // would no longer match its own.
    WriteChecksums(image);
    return true;
}

// An invalid glyph or one without an outline gives an empty block, which ImportGlyphPoints accepts
// as nothing to do. The advance width is the caller's, not the record's.
std::vector<int16_t> CKivrelDoc::ExportGlyphPoints(uint16_t glyph, uint16_t advanceWidth, bool quadratic) const
{
    if (!IsValidGlyph(glyph) || m_CharData[glyph].m_Outline.empty())
        return {};
    const std::vector<CGlyphPoint>& outline = m_CharData[glyph].m_Outline;
    std::vector<int16_t> block;
    block.reserve(7 + 3 * outline.size());
    // Seven header words come before the x, y, flags triples. Unsigned values keep their bits in
    // the signed words: an advance of 40000 is stored as -25536, and the import casts it back.
    block = {int16_t(m_Ascent), int16_t(m_Descent), int16_t(m_head.unitsPerEm), int16_t(advanceWidth),
             int16_t(quadratic ? 1 : 0), 0, int16_t(uint16_t(outline.size()))};
    for (const CGlyphPoint& p : outline) {
        block.push_back(p.x);
        block.push_back(p.y);
        block.push_back(int16_t(p.flags));
    }
    return block;
}

// An empty block returns true and leaves the glyph as it is, so importing a blank does not erase
// an outline. The other checks come before the record is touched, so a false return changes
// nothing in it.
bool CKivrelDoc::ImportGlyphPoints(uint16_t glyph, const std::vector<int16_t>& block)
{
    if (block.size() < 7 || uint16_t(block[6]) == 0)
        return true;
    const size_t n = uint16_t(block[6]);
    const uint16_t sourceEm = uint16_t(block[2]);
    if (sourceEm == 0 || block.size() < 7 + 3 * n || !IsValidGlyph(glyph))
        return false;
    // Fits the source's em to this font's: from 2048 units to 1000, a coordinate of 1024 becomes
    // 500.
    const double scale = double(m_head.unitsPerEm) / sourceEm;
    std::vector<RealPoint> points(n);
    std::vector<uint16_t> flags(n);
    for (size_t i = 0; i < n; ++i) {
        points[i] = {block[7 + 3 * i] * scale, block[8 + 3 * i] * scale};
        flags[i] = uint16_t(block[9 + 3 * i]);
    }
    ImportedOutline converted;
    if (block[4] == 0) {
        for (size_t i = 0; i < n && converted.Fits(); ++i)
            converted.Add(points[i], flags[i] & kQuadraticFlagsMask);
    } else {
        ConvertQuadratic(points, flags, converted);
    }
    if (!converted.Fits())
        return false;
    NormaliseContourFlags(converted.Points());

    CCharData& record = m_CharData[glyph];
    record.m_Outline = std::move(converted.Points());
    if (!m_bMonospaced) {
        const uint16_t advance = uint16_t(block[3]);
        const double scaled = std::round(advance * scale);
        // With equal ems the advance is taken over exactly. Otherwise it is scaled and held to 16
        // bits: 65535 taken from an em of 1000 to one of 2048 would pass 134000 and is cut to
        // 65535.
        const uint16_t w = sourceEm == m_head.unitsPerEm ? advance : uint16_t(std::clamp(scaled, 0.0, 65535.0));
        // A glyph marked as fixed in width takes the new outline but keeps its own advance.
        if (!(record.m_Flags & CharFlag::FixedWidth)) {
            record.m_AdvanceWidth = w;
            SetAdvanceWidth(glyph, w);
        }
    }
    record.m_bModified = 1;
    // Keeps ReadGlyphsForWrite from reading the file's old charstring over the imported outline.
    record.m_bOutlineLoaded = 1;
    return true;
}

// A CID names its glyph directly, so selector and vertical play no part for that kind. A glyph
// number beyond the records is ignored.
void CKivrelDoc::RefreshCharByCode(uint32_t code, uint32_t selector, int codeKind, int vertical)
{
    const uint16_t glyph = codeKind == CodeKind::Cid ? GlyphOfCid(code) : GetGlyphIndex(code, selector, codeKind, vertical);
    if (glyph < m_CharData.size())
        RefreshCharMetrics(glyph, GetAdvanceWidth(glyph));
}
