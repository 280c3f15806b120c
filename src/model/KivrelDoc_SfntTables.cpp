// The fixed-layout tables: head, hhea, maxp, hmtx, vhea, vmtx, VORG, OS/2
// and post. Each is written back in place with the size it was read with.

#include "formats/ByteWriter.h"
#include "formats/SfntImage.h"
#include "formats/TableSource.h"
#include "model/KivrelDoc.h"

#include <cstdlib>
#include <stdexcept>

namespace {

// Reads a table through its directory entry, limited to the table's bytes.
template <typename ReadBody>
void ReadTable(const CKivrelDoc& doc, SfntTag tag, const ByteReader& file, ReadBody readBody)
{
    const sfnt_TableDirectoryEntry* entry = doc.FindTable(tag);
    if (!entry)
        return;
    ByteReader in = file.sub(entry->offset, entry->length);
    readBody(in);
}

// Writes a table at its directory offset. A table never grows in place: what
// does not fit its directory length would overwrite the next table.
template <typename WriteBody>
void WriteTable(const CKivrelDoc& doc, SfntTag tag, QByteArray& image, WriteBody writeBody)
{
    const sfnt_TableDirectoryEntry* entry = doc.FindTable(tag);
    if (!entry)
        return;
    ByteWriter out;
    writeBody(out);
    if (out.size() > entry->length)
        throw std::length_error("table larger than its directory length");
    WriteBytesAt(image, entry->offset, out.data());
}

uint8_t PanoseWeightOf(uint16_t weightClass)
{
    static const uint16_t kLimits[] = {80, 150, 250, 350, 550, 650, 750, 850, 950};
    uint8_t weight = 2;
    for (uint16_t limit : kLimits) {
        if (weightClass < limit)
            return weight;
        ++weight;
    }
    return weight;
}

constexpr int kFontKindGaiji = 4;

} // namespace

void CKivrelDoc::ReadHeadTable(const ByteReader& file)
{
    ReadTable(*this, SfntTag::head, file, [this](ByteReader& in) {
        m_head.Read(in);
        m_dFontRevision = m_head.fontRevision / 65536.0;
    });
}

void CKivrelDoc::ReadHheaTable(const ByteReader& file)
{
    ReadTable(*this, SfntTag::hhea, file, [this](ByteReader& in) { m_hhea.Read(in); });
}

void CKivrelDoc::ReadMaxpTable(const ByteReader& file)
{
    ReadTable(*this, SfntTag::maxp, file, [this](ByteReader& in) { m_maxp.Read(in); });
}

void CKivrelDoc::ReadHmtxTable(const ByteReader& file)
{
    ReadTable(*this, SfntTag::hmtx, file,
        [this](ByteReader& in) { m_hmtx.Read(in, m_hhea.numberOfHMetrics, m_maxp.numGlyphs); });
}

void CKivrelDoc::ReadHmtxTableOnFirstUse(const FontFileView& view)
{
    const sfnt_TableDirectoryEntry* entry = FindTable(SfntTag::hmtx);
    if (!entry)
        return;
    (void)view.Reader().sub(entry->offset, entry->length); // the table lies within the file
    m_hmtx.ReadOnFirstUse(view.TableReads(entry->offset, entry->length), entry->length, m_hhea.numberOfHMetrics,
        m_maxp.numGlyphs);
}

void CKivrelDoc::ReadVmtxTableOnFirstUse(const FontFileView& view)
{
    const sfnt_TableDirectoryEntry* entry = FindTable(SfntTag::vmtx);
    if (!entry || !FindTable(SfntTag::vhea))
        return;
    (void)view.Reader().sub(entry->offset, entry->length);
    m_vmtx.ReadOnFirstUse(view.TableReads(entry->offset, entry->length), entry->length, m_vhea.numOfLongVerMetrics,
        m_maxp.numGlyphs);
}

bool CKivrelDoc::BuildLeftInFile()
{
    m_hmtx.hMetrics.Built();
    m_hmtx.leftSideBearing.Built();
    m_vmtx.vMetrics.Built();
    m_vmtx.topSideBearing.Built();
    m_cmap.format12.groups.Built();
    const bool built = !m_hmtx.hMetrics.Pending() && !m_hmtx.leftSideBearing.Pending() && !m_vmtx.vMetrics.Pending()
        && !m_vmtx.topSideBearing.Pending() && !m_cmap.format12.groups.Pending();
    // A source holds the file it reads: kept, it would keep the copy of a
    // file the document no longer reads after a save.
    if (built) {
        m_hmtx.fileSource = {};
        m_vmtx.fileSource = {};
    }
    return built;
}

void CKivrelDoc::ReadVheaTable(const ByteReader& file)
{
    ReadTable(*this, SfntTag::vhea, file, [this](ByteReader& in) { m_vhea.Read(in); });
}

void CKivrelDoc::ReadVmtxTable(const ByteReader& file)
{
    if (!FindTable(SfntTag::vhea))
        return;
    ReadTable(*this, SfntTag::vmtx, file,
        [this](ByteReader& in) { m_vmtx.Read(in, m_vhea.numOfLongVerMetrics, m_maxp.numGlyphs); });
}

void CKivrelDoc::ReadVORGTable(const ByteReader& file)
{
    ReadTable(*this, SfntTag::VORG, file, [this](ByteReader& in) { m_VORG.Read(in); });
}

void CKivrelDoc::ReadOS2Table(const ByteReader& file)
{
    if (!FindTable(SfntTag::OS2)) {
        m_OS2 = Os2Table();
        m_Ascent = static_cast<uint16_t>(m_hhea.ascender);
        m_Descent = static_cast<uint16_t>(std::abs(m_hhea.descender));
        return;
    }
    ReadTable(*this, SfntTag::OS2, file, [this](ByteReader& in) { m_OS2.Read(in); });
    m_Ascent = static_cast<uint16_t>(m_OS2.sTypoAscender);
    m_Descent = static_cast<uint16_t>(std::abs(m_OS2.sTypoDescender));
    if (m_OS2.panose[Os2Table::kPanoseProportion] == 9)
        m_bMonospaced = true;
}

void CKivrelDoc::ReadPostTable(const ByteReader& file)
{
    ReadTable(*this, SfntTag::post, file, [this](ByteReader& in) { m_post.Read(in); });
}

void CKivrelDoc::WriteHeadTable(QByteArray& image) const
{
    WriteTable(*this, SfntTag::head, image, [this](ByteWriter& out) { m_head.Write(out); });
}

void CKivrelDoc::WriteHheaTable(QByteArray& image) const
{
    WriteTable(*this, SfntTag::hhea, image, [this](ByteWriter& out) { m_hhea.Write(out); });
}

void CKivrelDoc::WriteMaxpTable(QByteArray& image) const
{
    WriteTable(*this, SfntTag::maxp, image, [this](ByteWriter& out) { m_maxp.Write(out); });
}

void CKivrelDoc::WriteHmtxTable(QByteArray& image) const
{
    WriteTable(*this, SfntTag::hmtx, image, [this](ByteWriter& out) { m_hmtx.Write(out); });
}

void CKivrelDoc::WriteVheaTable(QByteArray& image) const
{
    WriteTable(*this, SfntTag::vhea, image, [this](ByteWriter& out) { m_vhea.Write(out); });
}

void CKivrelDoc::WriteVmtxTable(QByteArray& image) const
{
    // vmtx was not read without vhea, so it is not written either.
    if (!FindTable(SfntTag::vhea))
        return;
    WriteTable(*this, SfntTag::vmtx, image, [this](ByteWriter& out) { m_vmtx.Write(out); });
}

void CKivrelDoc::WriteVORGTable(QByteArray& image) const
{
    WriteTable(*this, SfntTag::VORG, image, [this](ByteWriter& out) { m_VORG.Write(out); });
}

void CKivrelDoc::WriteOS2Table(QByteArray& image) const
{
    WriteTable(*this, SfntTag::OS2, image, [this](ByteWriter& out) { m_OS2.Write(out); });
}

void CKivrelDoc::WritePostTable(QByteArray& image) const
{
    WriteTable(*this, SfntTag::post, image, [this](ByteWriter& out) { m_post.Write(out); });
}

namespace {

uint16_t StyleBitsOf(const QString& subfamily)
{
    if (subfamily == QLatin1String("Italic"))
        return 0x0001;
    if (subfamily == QLatin1String("Bold"))
        return 0x0020;
    if (subfamily == QLatin1String("Bold Italic"))
        return 0x0021;
    return 0x0040;
}

} // namespace

void CKivrelDoc::UpdateOs2StyleFields()
{
    m_OS2.xAvgCharWidth = m_FontKind == kFontKindGaiji ? 967 : static_cast<int16_t>(CalcAvgCharWidth());
    if (m_bMonospaced)
        m_OS2.panose[Os2Table::kPanoseProportion] = 9;

    // The style bits, the weight and the panose weight follow the subfamily
    // and the weight class only when the user changed them: the file's own
    // values may say more (other fsSelection bits, the maker's panose).
    const bool subfamilyChanged = !m_FieldsAsRead || m_Names.subfamily != m_FieldsAsRead->names.subfamily;
    const bool weightChanged = !m_FieldsAsRead || m_OS2.usWeightClass != m_FieldsAsRead->weightClass;
    if (!subfamilyChanged && !weightChanged)
        return;
    const QString& subfamily = m_Names.subfamily;
    if (subfamilyChanged)
        m_OS2.fsSelection = StyleBitsOf(subfamily);
    if (subfamily == QLatin1String("Bold") || subfamily == QLatin1String("Bold Italic"))
        m_OS2.usWeightClass = 700;
    m_OS2.panose[Os2Table::kPanoseWeight] = PanoseWeightOf(m_OS2.usWeightClass);
}
