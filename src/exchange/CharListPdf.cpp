/*
 * Builds the character list as PDF bytes in memory. MakeCharListPdfFont first collects codes,
 * metrics and, on request, the CFF table from the document; BuildCharListPdf then needs only that
 * structure and no document. Objects refer to each other by fixed numbers, often before the target
 * is written, so the numbering here is shared knowledge of all the writing functions. They must
 * begin their objects in ascending order without gaps, because the cross-reference table is
 * written by position.
 */
#include "exchange/CharListPdf.h"

#include "formats/FontFileView.h"
#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"
#include "platform/Cp932.h"
#include "platform/FileErrors.h"
#include "platform/StringTable.h"

#include <algorithm>

namespace {

constexpr unsigned kProgramTitleId = 128;
constexpr int kColumns = 10;
// Objects 1 to 10 serve the whole file. Page k owns three objects from 11 + 3k: the page, its
// content stream and that stream's length.
constexpr int kFirstPageObject = 11;

// A PDF being written: the bytes so far and the cross-reference entries of
// the objects begun, in object order.
class PdfWriter {
public:
    void Line(const QByteArray& text) { m_file += text + "\r\n"; }
    void Raw(const QByteArray& bytes) { m_file += bytes; }
    void BeginObject(int object)
    {
        // The offset is taken before the "obj" line is added, so it points at the first digit of
        // the object number, as a cross-reference entry must.
        m_xref.emplace_back(object, int32_t(m_file.size()));
        Line(QByteArray::number(object) + " 0 obj");
    }
    // A stream object's body: the bytes, then "endstream" on a line of its
    // own (the line end before it is not part of the stream).
    void Stream(const QByteArray& dictionary, const QByteArray& bytes)
    {
        Line(dictionary);
        Line("stream");
        Raw(bytes);
        Line("");
        Line("endstream");
    }
    QByteArray Finish();

private:
    QByteArray m_file;
    std::vector<CXrefObj> m_xref;
};

QByteArray PdfWriter::Finish()
{
    // Taken before the "xref" keyword is written, since startxref has to give the position of that
    // keyword.
    const int32_t xref = int32_t(m_file.size());
    Line("xref");
    Line("0 " + QByteArray::number(qsizetype(m_xref.size()) + 1));
    Line("0000000000 65535 f");
    // Ten digits, a space, five digits, " n" and the line end make exactly 20 bytes, the fixed
    // entry size readers rely on to find an entry by its number. The object number itself is not
    // written, only implied by the order.
    for (const CXrefObj& entry : m_xref)
        Line(QByteArray::number(entry.m_nOffset).rightJustified(10, '0') + ' '
             + QByteArray::number(entry.m_nGeneration).rightJustified(5, '0') + " n");
    Line("trailer");
    Line("<<");
    // The size counts the free entry 0 as well: a list of one page has 13 objects and a size of
    // 14.
    Line("/Size " + QByteArray::number(qsizetype(m_xref.size()) + 1));
    Line("/Root 1 0 R");
    Line("/Info 2 0 R");
    Line(">>");
    Line("startxref");
    Line(QByteArray::number(xref));
    Line("%%EOF");
    return m_file;
}

QByteArray N(int value) { return QByteArray::number(value); }
QByteArray Hex(uint32_t value) { return QByteArray::number(value, 16).toUpper(); }

void WriteCatalogAndInfo(PdfWriter& pdf, int pages)
{
    pdf.BeginObject(1);
    for (const char* line : {"<<", "/Type /Catalog", "/Pages 3 0 R", ">>", "endobj"})
        pdf.Line(line);
    pdf.BeginObject(2);
    pdf.Line("<<");
    pdf.Line("/Producer (" + PdfString(Cp932::encodeLenient(LoadKvString(kProgramTitleId))) + " 14.0.0)");
    pdf.Line(">>");
    pdf.Line("endobj");
    pdf.BeginObject(3);
    pdf.Line("<<");
    pdf.Line("/Type /Pages");
    pdf.Line("/Count " + N(pages));
    QByteArray kids = "/Kids [";
    // Three pages give "11 0 R 14 0 R 17 0 R". The step of 3 must match the objects WritePage
    // begins for each page.
    for (int k = 0; k < pages; ++k)
        kids += (k ? " " : "") + N(kFirstPageObject + 3 * k) + " 0 R";
    pdf.Line(kids + "]");
    pdf.Line(">>");
    pdf.Line("endobj");
}

void WriteFontObjects(PdfWriter& pdf, const CharListPdfFont& font)
{
    const bool embed = !font.embeddedCff.isEmpty();
    const QByteArray name = PdfName(font.postScriptName);
    pdf.BeginObject(4);
    // Without embedding, objects 4 and 5 are still written, as the number 0, so that the later
    // numbers stay the same. The descriptor then leaves out its reference to object 4.
    if (embed)
        pdf.Stream("<< /Length 5 0 R /Subtype /CIDFontType0C >>", font.embeddedCff);
    else
        pdf.Line("0");
    pdf.Line("endobj");
    pdf.BeginObject(5);
    pdf.Line(embed ? N(int(font.embeddedCff.size())) : QByteArray("0"));
    pdf.Line("endobj");
    pdf.BeginObject(6);
    // Identity-H takes each two-byte code as the CID itself, which is why PageContent can write
    // CIDs directly as hexadecimal strings.
    pdf.Raw("<</Type/Font/Subtype/Type0/BaseFont/" + name + "/Encoding/Identity-H/DescendantFonts[7 0 R]>>\r\n");
    pdf.Line("endobj");
    pdf.BeginObject(7);
    pdf.Raw("<</Type/Font/Subtype/CIDFontType0/BaseFont/" + name + "/FontDescriptor 8 0 R"
            + "/CIDSystemInfo<</Registry(Adobe)/Ordering(Japan1)/Supplement " + N(font.supplement) + ">>/DW 1000>>\r\n");
    pdf.Line("endobj");
    pdf.BeginObject(8);
    // The structure holds the descent as a positive number, while PDF wants it below the baseline,
    // hence the minus sign.
    pdf.Raw("<</Type/FontDescriptor/Ascent " + N(font.ascent) + "/CapHeight " + N(font.capHeight) + "/Descent "
            + N(-font.descent) + "/Flags 6/FontBBox[-500 -500 1500 1500]/ItalicAngle 0/StemV 61/FontName/" + name
            + (embed ? "/FontFile3 4 0 R" : "") + ">>\r\n");
    pdf.Line("endobj");
    pdf.BeginObject(9);
    pdf.Line("0");
    pdf.Line("endobj");
    pdf.BeginObject(10);
    for (const char* line : {"<<", "/Type /Font", "/Subtype /Type1", "/Name /F2", "/BaseFont /Courier",
                             "/Encoding /MacRomanEncoding", ">>", "endobj"})
        pdf.Line(line);
}

// Text placed at an absolute position of the page.
QByteArray At(int x, int y, const QByteArray& show)
{
    // Td moves relative to the current line start. Setting the text matrix back to identity first
    // makes x and y count from the page's origin, whatever text came before.
    return "1 0 0 1 0 0 Tm " + N(x) + ' ' + N(y) + " Td " + show + "\r\n";
}

QByteArray PageContent(const CharListPdfFont& font, int page)
{
    const size_t first = size_t(page) * kCharListCellsPerPage;
    // The last page may be partly filled: with 250 glyphs, page 2 runs from index 240 to 249. The
    // subtraction needs at least one glyph on the page, which the page count in BuildCharListPdf
    // ensures.
    const size_t last = std::min(first + kCharListCellsPerPage, font.cids.size()) - 1;
    QByteArray content = "BT\r\n/F2 8 Tf\r\n";
    content += At(70, 761, " (" + PdfString(font.postScriptName) + ") Tj");
    content += At(492, 761, "(CID = " + N(font.cids[first]) + " - " + N(font.cids[last]) + ") Tj");
    content += At(296, 36, "(" + N(page + 1) + ") Tj");
    for (size_t glyph = first; glyph <= last; ++glyph) {
        const int cell = int(glyph - first);
        // Ten columns 50 points apart and rows 56 points apart, filled from the top left. Cell 25
        // is column 5 of row 2, so x is 320 and y is 581; the last cell, 119, ends at x 520 and y
        // 77.
        const int x = 70 + 50 * (cell % kColumns), y = 693 - 56 * (cell / kColumns);
        // The string must have four hexadecimal digits to form one two-byte code: CID 843 becomes
        // <034B>.
        content += "/F1 24 Tf\r\n" + At(x, y + 13, "<" + Hex(font.cids[glyph]).rightJustified(4, '0') + "> Tj");
        content += "/F2 7 Tf\r\n" + At(x, y, "(C:" + N(font.cids[glyph]) + ") Tj");
        if (font.unicodes[glyph]) {
            content += At(x, y - 6, "(U:" + Hex(font.unicodes[glyph]) + ") Tj");
            if (font.shiftJis[glyph])
                content += At(x, y - 12, "(S:" + Hex(font.shiftJis[glyph]) + ") Tj");
        }
    }
    return content + "ET";
}

void WritePage(PdfWriter& pdf, const CharListPdfFont& font, int page)
{
    const int object = kFirstPageObject + 3 * page;
    pdf.BeginObject(object);
    for (const QByteArray& line : {QByteArray("<<"), QByteArray("/Type /Page"), QByteArray("/Parent 3 0 R"),
                                   QByteArray("/Resources << /Font << /F1 6 0 R /F2 10 0 R>> >>"),
                                   QByteArray("/MediaBox [0 0 595 842]"), "/Contents " + N(object + 1) + " 0 R",
                                   QByteArray(">>"), QByteArray("endobj")})
        pdf.Line(line);
    const QByteArray content = PageContent(font, page);
    pdf.BeginObject(object + 1);
    pdf.Stream("<< /Length " + N(object + 2) + " 0 R>>", content);
    pdf.Line("endobj");
    pdf.BeginObject(object + 2);
    // The length is known only once the content is built, so it goes into an object of its own. It
    // excludes the line end that Stream adds before "endstream".
    pdf.Line(N(int(content.size())));
    pdf.Line("endobj");
}

} // namespace

QByteArray PdfName(const QByteArray& text)
{
    static const QByteArray kDelimiters = "()<>[]{}/%#";
    QByteArray name;
    for (const char c : text) {
        const uint8_t byte = uint8_t(c);
        // The "#" is escaped too, as it introduces an escape: a space becomes #20 and "#" becomes
        // #23.
        if (byte < 0x21 || byte > 0x7E || kDelimiters.contains(c))
            name += '#' + QByteArray::number(byte, 16).toUpper().rightJustified(2, '0');
        else
            name += c;
    }
    return name;
}

QByteArray PdfString(const QByteArray& text)
{
    QByteArray escaped;
    for (const char c : text) {
        // Works on bytes, not characters. A code page 932 trail byte equal to the backslash, as in
        // 表 (95 5C), is escaped as well, and the PDF reader removes the escape again.
        if (c == '\\' || c == '(' || c == ')')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

QByteArray BuildCharListPdf(const CharListPdfFont& font)
{
    PdfWriter pdf;
    // Rounds up: 120 glyphs give one page and 121 give two. No glyphs give no pages, so
    // PageContent is not called.
    const int pages = int((font.cids.size() + kCharListCellsPerPage - 1) / kCharListCellsPerPage);
    // The four bytes above 127 in the comment line mark the file as binary for programs that would
    // otherwise treat it as text.
    pdf.Raw("%PDF-1.3\r%\xE2\xE3\xCF\xD3\r\n");
    WriteCatalogAndInfo(pdf, pages);
    WriteFontObjects(pdf, font);
    for (int page = 0; page < pages; ++page)
        WritePage(pdf, font, page);
    return pdf.Finish();
}

std::optional<int> CharListSupplement(const CKivrelDoc& doc)
{
    const CFF_TopDICT& top = doc.m_CFF.topDict;
    if (CffCustomString(doc.m_CFF, top.ROSRegistry) != "Adobe" || CffCustomString(doc.m_CFF, top.ROSOrdering) != "Japan1")
        return std::nullopt;
    if (top.ROSSupplement < 3 || top.ROSSupplement > 7)
        return std::nullopt;
    return int(top.ROSSupplement);
}

namespace {

// The CFF table as the font's file holds it; empty for a font never saved.
bool ReadSavedCff(const CKivrelDoc& doc, QByteArray& cff)
{
    cff.clear();
    const sfnt_TableDirectoryEntry* entry = doc.FindTable(SfntTag::CFF);
    if (doc.GetPathName().isEmpty() || !entry)
        return true;
    FontFileView file;
    FileException error;
    if (!doc.OpenFontFile(file, &error)) {
        doc.ShowFontFileUnreadable(error);
        return false;
    }
    const auto bytes = file.BytesAsOpened(entry->offset, entry->length);
    // A table that reaches past the end of the file is reported as an end-of-file error instead of
    // being embedded cut short.
    if (bytes.size() != entry->length) {
        ShowFileOpenError(FileException(FileException::endOfFile, doc.GetPathName()));
        return false;
    }
    cff = QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    return true;
}

} // namespace

bool MakeCharListPdfFont(const CKivrelDoc& doc, bool embed, CharListPdfFont& font)
{
    QByteArray cff;
    if (!ReadSavedCff(doc, cff))
        return false;
    const int numGlyphs = int(doc.m_CharData.size());
    // The charset the document read; a font never saved has the identity
    // charset of its template.
    font.cids.clear();
    for (int g = 0; g < numGlyphs; ++g)
        font.cids.push_back(doc.CidOfGlyph(uint16_t(g)));
    // Both lists grow by one entry per glyph, 0 included, so that one glyph index fits them and
    // the CID list alike.
    for (int g = 0; g < numGlyphs; ++g) {
        const uint32_t unicode = doc.GlyphToUnicode(uint32_t(g));
        font.unicodes.push_back(unicode);
        font.shiftJis.push_back(unicode ? ConvertCodeToSJIS(unicode, CodeKind::Unicode, doc.m_FontKind) : 0);
    }
    font.postScriptName = Cp932::encodeLenient(doc.m_Names.postScriptName);
    font.supplement = CharListSupplement(doc).value_or(0);
    // PDF metrics count 1000 units per em. An ascent of 1802 at 2048 units per em gives 879, the
    // fraction being cut off. An em of 0 is taken as 1000, which also avoids a division by zero.
    const int em = doc.m_head.unitsPerEm ? doc.m_head.unitsPerEm : 1000;
    font.ascent = doc.m_Ascent * 1000 / em;
    font.descent = doc.m_Descent * 1000 / em;
    font.capHeight = doc.m_OS2.sCapHeight * 1000 / em;
    if (embed)
        font.embeddedCff = cff;
    return true;
}
