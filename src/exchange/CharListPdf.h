#pragma once
// The character-list PDF: a PDF 1.3 file that shows every glyph of an
// Adobe-Japan1 CID-keyed font, 120 to an A4 page in CID order, each labelled
// with its CID, its Unicode value and its Shift-JIS code. The glyphs are set
// in the font itself through a Type 0 font with Identity-H encoding; the
// font's CFF table is embedded on request, otherwise the viewer finds the
// font by its PostScript name. The file is written object by object with a
// cross-reference table built as the objects are written.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class CKivrelDoc;

// One cross-reference entry.
class CXrefObj {
public:
    CXrefObj() = default;
    CXrefObj(int32_t object, int32_t offset) : m_nObject(object), m_nOffset(offset) {}
    virtual ~CXrefObj() = default;

    int32_t m_nObject = -1;
    int32_t m_nOffset = 0;
    int32_t m_nGeneration = 0;
};

// What the list shows of the font.
struct CharListPdfFont {
    QByteArray postScriptName; // code page 932
    int supplement = 0;
    // The CID of each glyph, in glyph order.
    std::vector<uint16_t> cids;
    // Per glyph: the Unicode value (0 none) and its Shift-JIS code (0 none).
    std::vector<uint32_t> unicodes;
    std::vector<uint32_t> shiftJis;
    int ascent = 0, descent = 0, capHeight = 0; // in 1000 units per em, descent positive
    // The CFF table to embed; empty when the font is not embedded.
    QByteArray embeddedCff;
};

constexpr int kCharListCellsPerPage = 120;

// The Adobe-Japan1 supplement the list can name (3 to 7); nullopt for any
// other font.
std::optional<int> CharListSupplement(const CKivrelDoc& doc);
// The font's side of the list, the CFF table read from the font's file when
// embedding (or when the charset must be read). False after the file-open
// message when the file cannot be read.
bool MakeCharListPdfFont(const CKivrelDoc& doc, bool embed, CharListPdfFont& font);
// The whole PDF.
QByteArray BuildCharListPdf(const CharListPdfFont& font);

// PDF syntax: a name's characters outside the regular ones as #xx, and a
// literal string's \ ( ) escaped.
QByteArray PdfName(const QByteArray& text);
QByteArray PdfString(const QByteArray& text);
