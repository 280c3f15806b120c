// Fixed table contents for a font built from nothing (the one-character web
// font), in units of a 1000-unit em.

#include "model/KivrelDoc.h"

namespace {

// An index outside the directory changes nothing, so the defaults can be set even when the table
// has no record.
void SetDirectoryLength(SfntDirectory& directory, int index, uint32_t length)
{
    if (index >= 0 && index < directory.numTables)
        directory.entries[size_t(index)].length = length;
}

} // namespace

void CKivrelDoc::SetDefaultHheaTable()
{
    // WriteTable throws when a table outgrows its directory length, so the length is set along
    // with the contents.
    SetDirectoryLength(m_sfnt, TableIndex(SfntTag::hhea), HheaTable::kSize);
    m_hhea = HheaTable();
    m_hhea.version = 0x00010000;
    m_hhea.ascender = 880;
    m_hhea.descender = -120;
    m_hhea.advanceWidthMax = 1000;
    m_hhea.xMaxExtent = 1000;
    m_hhea.caretSlopeRise = 1;
    // Needs m_maxp.numGlyphs set beforehand. Three glyphs give three full metrics, leaving no
    // glyph with a side bearing alone.
    m_hhea.numberOfHMetrics = m_maxp.numGlyphs;
}

void CKivrelDoc::SetDefaultOS2Table()
{
    // The length belongs to version 2, set below; the two have to change together.
    SetDirectoryLength(m_sfnt, TableIndex(SfntTag::OS2), Os2Table::kSizeVersion2);
    Os2Table& os2 = m_OS2;
    os2 = Os2Table();
    os2.version = 2;
    os2.xAvgCharWidth = 500;
    os2.usWeightClass = 400;
    os2.usWidthClass = 5;
    os2.fsType = 8;
    os2.ySubscriptXSize = 650;
    os2.ySubscriptYSize = 600;
    os2.ySubscriptYOffset = 75;
    os2.ySuperscriptXSize = 650;
    os2.ySuperscriptYSize = 600;
    os2.ySuperscriptYOffset = 350;
    os2.yStrikeoutSize = 50;
    os2.yStrikeoutPosition = 300;
    // The third byte, 6, agrees with weight 400: PanoseWeightOf starts at 2, passes four limits
    // and stops below 550.
    os2.panose = {2, 0, 6, 0, 0, 0, 0, 0, 0, 0};
    os2.ulUnicodeRange1 = 0xA00002FF;
    os2.ulUnicodeRange2 = 0x68C7FEFF;
    os2.ulUnicodeRange3 = 0x00000012;
    os2.achVendID = {'Q', 'N', 'D', 'L'};
    os2.fsSelection = 0x0040;
    os2.usLastCharIndex = 0xFFE8;
    os2.sTypoAscender = 880;
    os2.sTypoDescender = -120;
    os2.usWinAscent = 880;
    // Positive, unlike sTypoDescender: 880 + 120 fills the 1000-unit em.
    os2.usWinDescent = 120;
    os2.ulCodePageRange1 = 0x0002000D;
    os2.sxHeight = 501;
    os2.sCapHeight = 738;
    os2.usDefaultChar = 32;
    os2.usBreakChar = 32;
    os2.usMaxContext = 1;
}

void CKivrelDoc::SetDefaultPostTable()
{
    SetDirectoryLength(m_sfnt, TableIndex(SfntTag::post), PostTable::kSize);
    m_post = PostTable();
    // Version 3 stores no glyph names, so the fixed-size header is the whole table.
    m_post.version = 0x00030000;
    m_post.underlinePosition = -75;
    m_post.underlineThickness = 50;
}
