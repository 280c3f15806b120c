/*
 * Reads and writes the OS/2 fields one at a time in file order. The version comes first and
 * decides how far both directions go: the base fields, then the code-page ranges from version 1,
 * then the five fields up to usMaxContext from version 2. Nothing in the bytes marks a field, so
 * Read and Write must keep the same order and widths, or every later field shifts.
 */
#include "formats/Os2Table.h"

void Os2Table::Read(ByteReader& in)
{
    version = in.u16();
    xAvgCharWidth = in.s16();
    usWeightClass = in.u16();
    usWidthClass = in.u16();
    fsType = in.u16();
    ySubscriptXSize = in.s16();
    ySubscriptYSize = in.s16();
    ySubscriptXOffset = in.s16();
    ySubscriptYOffset = in.s16();
    ySuperscriptXSize = in.s16();
    ySuperscriptYSize = in.s16();
    ySuperscriptXOffset = in.s16();
    ySuperscriptYOffset = in.s16();
    yStrikeoutSize = in.s16();
    yStrikeoutPosition = in.s16();
    sFamilyClass = in.s16();
    // Single bytes have no byte order, so the array is filled in stored order.
    for (uint8_t& byte : panose)
        byte = in.u8();
    ulUnicodeRange1 = in.u32();
    ulUnicodeRange2 = in.u32();
    ulUnicodeRange3 = in.u32();
    ulUnicodeRange4 = in.u32();
    for (uint8_t& byte : achVendID)
        byte = in.u8();
    fsSelection = in.u16();
    usFirstCharIndex = in.u16();
    usLastCharIndex = in.u16();
    sTypoAscender = in.s16();
    sTypoDescender = in.s16();
    sTypoLineGap = in.s16();
    usWinAscent = in.u16();
    usWinDescent = in.u16();
    // Set to 0 for version 0, so that an object read a second time does not keep the ranges of an
    // earlier table.
    ulCodePageRange1 = version >= 1 ? in.u32() : 0;
    ulCodePageRange2 = version >= 1 ? in.u32() : 0;
    // Below version 2 the remaining fields are not touched and keep whatever the object held
    // before.
    if (version < 2)
        return;
    sxHeight = in.s16();
    sCapHeight = in.s16();
    usDefaultChar = in.u16();
    usBreakChar = in.u16();
    usMaxContext = in.u16();
}

void Os2Table::Write(ByteWriter& out) const
{
    out.u16(version);
    out.s16(xAvgCharWidth);
    out.u16(usWeightClass);
    out.u16(usWidthClass);
    out.u16(fsType);
    out.s16(ySubscriptXSize);
    out.s16(ySubscriptYSize);
    out.s16(ySubscriptXOffset);
    out.s16(ySubscriptYOffset);
    out.s16(ySuperscriptXSize);
    out.s16(ySuperscriptYSize);
    out.s16(ySuperscriptXOffset);
    out.s16(ySuperscriptYOffset);
    out.s16(yStrikeoutSize);
    out.s16(yStrikeoutPosition);
    out.s16(sFamilyClass);
    out.bytes(panose);
    out.u32(ulUnicodeRange1);
    out.u32(ulUnicodeRange2);
    out.u32(ulUnicodeRange3);
    out.u32(ulUnicodeRange4);
    out.bytes(achVendID);
    out.u16(fsSelection);
    out.u16(usFirstCharIndex);
    out.u16(usLastCharIndex);
    out.s16(sTypoAscender);
    out.s16(sTypoDescender);
    out.s16(sTypoLineGap);
    out.u16(usWinAscent);
    out.u16(usWinDescent);
    // Version 0 ends here, after 78 bytes.
    if (version < 1)
        return;
    out.u32(ulCodePageRange1);
    out.u32(ulCodePageRange2);
    // Version 1 ends here, after 86 bytes: the two ranges add 8.
    if (version < 2)
        return;
    out.s16(sxHeight);
    out.s16(sCapHeight);
    out.u16(usDefaultChar);
    out.u16(usBreakChar);
    out.u16(usMaxContext);
}
