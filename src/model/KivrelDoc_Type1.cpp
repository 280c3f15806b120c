// Type 1 fonts: the read-only open path (PFB, PFA, .t1 and MacBinary files),
// the 256-entry code table that stands in for the cmap, and the per-glyph
// queries of Type 1 mode. Every outline is interpreted during the open.

#include "formats/CmapLookup.h"
#include "formats/MacResourceFork.h"
#include "formats/Type1Charstring.h"
#include "model/CharDataBounds.h"
#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"
#include "platform/Cp932.h"
#include "platform/FileErrors.h"
#include "platform/MessageService.h"

#include <QFileInfo>

namespace {

// Turns a parsed Type 1 font into a document that the sfnt-based code can work with. OpenType1File
// drives the steps: m_Type1File parses the file, glyph names yield the code table,
// SetUpType1Document fills the head, hhea, hmtx and OS/2 fields and allocates the records, and
// ReadType1Glyphs then fills those records. The order matters, because each step relies on the
// parsed charstrings and the last one on the allocated records. A step that fails tells the user
// itself, so its caller only passes the failure on.
const char* const kNotPfb = "Type1フォント(.FPB)ではありません。";
const char* const kUnknownPfb = "不明な形式のType1フォントです。";
const char* const kNotPfa = "Type1フォント(.FPA)ではありません。";
const char* const kNotMacBinary = "MacBinaryではありません。";
const char* const kNotType1 = "Type1フォントではありません。";
const char* const kParseFailed = "Type1フォントの解析に失敗しました。";

constexpr uint16_t kType1UnitsPerEm = 1000;
// Ascent and descent together fill the em: 880 + 120 = 1000. They are fixed values, not taken from
// the font.
constexpr uint16_t kType1Ascent = 880;
constexpr uint16_t kType1Descent = 120;

void Refuse(const char* text)
{
    KvMessageBox(QString::fromUtf8(text));
}

QString FromAnsi(const QByteArray& bytes)
{
    // Latin-1 accepts every byte, so a name that is not valid CP932 still gives a string.
    return Cp932::decode(bytes).value_or(QString::fromLatin1(bytes));
}

} // namespace

bool CKivrelDoc::IsType1FileName(const QString& path)
{
    // Only the suffix is compared, in any letter case. A .bin file can hold anything, so
    // ReadMacType1File checks its contents later.
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("pfb") || suffix == QLatin1String("pfa") || suffix == QLatin1String("bin")
        || suffix == QLatin1String("t1");
}

bool CKivrelDoc::ReadType1File(const FontFileView& file)
{
    const ByteReader bytes = file.Reader();
    const QString suffix = QFileInfo(file.GetFilePath()).suffix().toLower();
    // A .t1 file is PFA text, or PFB segments when it starts with the segment marker.
    const bool pfb = suffix == QLatin1String("pfb") || (suffix == QLatin1String("t1") && !bytes.data().empty()
                                                         && bytes.data()[0] == 0x80);
    switch (m_Type1File.Read(bytes.data(), pfb)) {
    case CType1File::ReadResult::ok:
        return true;
    case CType1File::ReadResult::notPfb:
        Refuse(kNotPfb);
        return false;
    case CType1File::ReadResult::unknownPfbLayout:
        Refuse(kUnknownPfb);
        return false;
    case CType1File::ReadResult::notPfa:
        Refuse(kNotPfa);
        return false;
    case CType1File::ReadResult::truncated:
        // A file cut short is reported as a read error with its path, not as a wrong format.
        ShowFileReadError(FileException(FileException::endOfFile, file.GetFilePath()));
        return false;
    }
    return false;
}

// Returns 1 on success, 0 when the contents are not a MacBinary Type 1 font and -1 when the
// resources are cut short. OpenType1File treats both 0 and -1 as failure.
int CKivrelDoc::ReadMacType1File(const FontFileView& file)
{
    const ByteReader bytes = file.Reader();
    // The size is tested first so that byte 74 can be read: 143 bytes are refused, 144 go on to
    // the byte checks.
    if (bytes.size() <= 143 || bytes.data()[0] != 0 || bytes.data()[74] != 0) {
        Refuse(kNotMacBinary);
        return 0;
    }
    MacPostResources post;
    if (!FindMacPostResources(bytes, post)) {
        Refuse(kNotType1);
        return 0;
    }
    if (!m_Type1File.ReadPOSTResources(post.data.data(), post.offsets)) {
        // A resource that runs past the fork is the file cut short.
        ShowFileReadError(FileException(FileException::endOfFile, file.GetFilePath()));
        return -1;
    }
    return 1;
}

void CKivrelDoc::BuildType1CodeTable()
{
    m_Type1CodeTable.assign(256, kNoGlyph);
    const auto& glyphs = m_Type1File.Font().charStrings;
    // Stops short of kNoGlyph, since that index stored in the table would read as an empty entry.
    for (size_t glyph = 0; glyph < glyphs.size() && glyph < kNoGlyph; ++glyph) {
        const int code = m_Type1File.GetGlyphCode(glyphs[glyph].name);
        // Codes outside the table are skipped. When two glyph names give the same code, the later
        // glyph takes the entry.
        if (code >= 0 && code <= 255)
            m_Type1CodeTable[size_t(code)] = uint16_t(glyph);
    }
}

int CKivrelDoc::GetType1GlyphCode(uint16_t glyph) const
{
    const auto& glyphs = m_Type1File.Font().charStrings;
    // An index past the charstrings answers 0 rather than reading beyond them.
    if (glyph >= glyphs.size())
        return 0;
    return m_Type1File.GetGlyphCode(glyphs[glyph].name);
}

// Scans every charstring and returns the first match, or -1. The index can lie beyond the glyph
// records, which stop at 65,535, so check it against m_CharData before using it there.
int CKivrelDoc::FindType1GlyphByName(const QByteArray& name) const
{
    const auto& glyphs = m_Type1File.Font().charStrings;
    for (size_t glyph = 0; glyph < glyphs.size(); ++glyph) {
        if (glyphs[glyph].name == name)
            return int(glyph);
    }
    return -1;
}

QByteArray CKivrelDoc::GetStandardEncodingName(int code)
{
    return StandardEncodingName(code);
}

void CKivrelDoc::ReadType1Outline(const QByteArray& charstring, Type1OperatorBudget& budget, CCharData& record,
                                  int32_t& advance) const
{
    // The leading :: selects the free function; without it the name would refer to this member.
    Type1Glyph glyph = ::ReadType1Outline(m_Type1File.Font(), charstring, budget);
    record.m_Outline = std::move(glyph.outline);
    advance = glyph.advance;
    CalcCharDataBounds(record);
}

// Fills only the outline and bounds of the record; the advance is dropped, and no budget is shared
// with other glyphs.
void CKivrelDoc::ReadType1GlyphByName(const QByteArray& name, CCharData& record) const
{
    record.m_Outline = ::ReadType1GlyphByName(m_Type1File.Font(), name).outline;
    CalcCharDataBounds(record);
}

void CKivrelDoc::SetUpType1Document()
{
    const CType1Font& font = m_Type1File.Font();
    // Capped before narrowing: 70,000 charstrings give 65,535 glyphs, where a bare cast would wrap
    // to 4,464.
    const uint16_t count = uint16_t(std::min<size_t>(font.charStrings.size(), 0xFFFF));
    m_head.unitsPerEm = kType1UnitsPerEm;
    m_bEditable = false;
    m_FontKind = FontKind::Latin;
    m_maxp.numGlyphs = count;
    m_hhea.numberOfHMetrics = count;
    // Each glyph has its own full metric entry, so the separate list of side bearings stays empty.
    // ReadType1Glyphs sets the advances later.
    m_hmtx.hMetrics.assign(count, sfnt_longHorMetric());
    m_hmtx.leftSideBearing.clear();
    m_Ascent = kType1Ascent;
    m_Descent = kType1Descent;
    // The document has no OS/2 table, so the view and every other reader of
    // the em box take hhea's values, as for an OpenType font without OS/2.
    m_hhea.ascender = int16_t(kType1Ascent);
    // hhea counts downwards as negative, so the descender is -120, while usWinDescent holds the
    // same distance as a positive 120.
    m_hhea.descender = int16_t(-kType1Descent);
    m_OS2.usWinAscent = kType1Ascent;
    m_OS2.usWinDescent = kType1Descent;
    m_FontFacts = FontFacts();
    // The vertical form lookups check against this count and GetTrueTypeVerticalGlyph against
    // m_maxp, so the two must agree.
    m_FontFacts.numGlyphs = count;
    m_FontFacts.editable = false;

    const CType1FontInfo& info = font.fontInfo;
    m_Names = FontNameStrings();
    // The font info has one string for each name, so both halves of the pair get the same text.
    m_Names.family = {FromAnsi(info.FamilyName), FromAnsi(info.FamilyName)};
    m_Names.fullName = {FromAnsi(info.FullName), FromAnsi(info.FullName)};
    m_Names.copyright = {FromAnsi(info.Notice), FromAnsi(info.Notice)};
    m_Names.version = FromAnsi(info.version);

    LoadPointLimit();
    AllocateGlyphRecords(count);
}

bool CKivrelDoc::ReadType1Glyphs()
{
    const auto& glyphs = m_Type1File.Font().charStrings;
    // One budget covers the whole font, so many moderately costly glyphs can exhaust it as well as
    // a single endless one.
    Type1OperatorBudget budget(m_Type1File.Font());
    // The records number at most as many as the charstrings, which keeps glyphs[i] in range.
    const size_t count = m_CharData.size();
    emit loadProgress(0, 0, QStringLiteral("読み込み中..."));
    for (size_t i = 0; i < count; ++i) {
        // Counting from i + 1 makes the last glyph report 100; the 50th of 200 reports 25.
        emit loadProgress(1, int(100 * (i + 1) / count), QString());
        CCharData& record = m_CharData[i];
        int32_t advance = 0;
        ReadType1Outline(glyphs[i].data, budget, record, advance);
        // Leaves before the glyph that ran out is marked as loaded or given an advance.
        if (budget.Exhausted())
            break;
        record.m_bOutlineLoaded = 1;
        SetAdvanceWidth(uint16_t(i), uint16_t(advance));
        RefreshCharMetrics(uint16_t(i), uint16_t(advance));
    }
    // Also reached after the early break, so the progress begun above is ended either way.
    emit loadProgress(-1, 0, QString());
    return !budget.Exhausted();
}

bool CKivrelDoc::OpenType1File(const FontFileView& file)
{
    m_bType1Mode = true;
    const bool macBinary = QFileInfo(file.GetFilePath()).suffix().toLower() == QLatin1String("bin");
    if (macBinary ? ReadMacType1File(file) <= 0 : !ReadType1File(file))
        return false;
    // An empty font has to stop here, because the code below indexes a first record without
    // checking that there is one.
    if (m_Type1File.Font().charStrings.empty()) {
        Refuse(kParseFailed);
        return false;
    }
    BuildType1CodeTable();
    SetUpType1Document();
    if (!ReadType1Glyphs()) {
        // Its charstrings ask for far more work than a font of its size can
        // need: they loop through subroutines or seac.
        Refuse(kParseFailed);
        return false;
    }

    // Only the first 65,535 charstrings become glyphs: an "A" beyond them is none.
    const int a = FindType1GlyphByName("A");
    // A font without a usable "A" opens on glyph 0.
    const uint16_t first = uint16_t(a >= 0 && size_t(a) < m_CharData.size() ? a : 0);
    m_CharData[first].m_bMetricsRefreshed = 1;
    m_CurrentGlyph = first;
    emit createdCharAdded(CodeKind::ShiftJis, 0x41, false);
    // The history starts with a copy of the record, so this comes after the outline is read and
    // the flag above is set.
    ResetUndoHistory(first);
    return true;
}
