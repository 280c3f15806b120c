/*
 * Holds the OS/2 fields and moves them to and from bytes through one ordered list, VisitFields.
 * Read hands that list a visitor that fills each field and Write one that emits it, so both
 * directions share the same order and the same version limits. The version is visited first
 * because the later steps test it, which while reading means the value just taken from the file. A
 * new field needs its member and one visit at its place in the file.
 */
#pragma once
// The OS/2 table, every field up to version 5's optical sizes.

#include "formats/TableFields.h"

#include <array>
#include <cstdint>

// The members keep stored values as they are, with no check of their ranges, so a table read and
// written again keeps unusual values.
struct Os2Table {
    // The sizes add up from the fields visited: 78 bytes, then 8 for two 32-bit ranges, 10 for
    // five 16-bit fields and 4 for the two optical sizes. Versions 3 and 4 have the size of
    // version 2.
    static constexpr size_t kSizeVersion0 = 78;
    static constexpr size_t kSizeVersion1 = 86;
    static constexpr size_t kSizeVersion2 = 96;
    static constexpr size_t kSizeVersion5 = 100;
    // An index into panose, as is the next constant.
    static constexpr size_t kPanoseWeight = 2;
    static constexpr size_t kPanoseProportion = 3;

    // Decides which of the later fields are stored at all, so raising it makes Write emit fields
    // that may still hold 0.
    uint16_t version = 0;
    int16_t xAvgCharWidth = 0;
    uint16_t usWeightClass = 0;
    uint16_t usWidthClass = 0;
    uint16_t fsType = 0;
    int16_t ySubscriptXSize = 0;
    int16_t ySubscriptYSize = 0;
    int16_t ySubscriptXOffset = 0;
    int16_t ySubscriptYOffset = 0;
    int16_t ySuperscriptXSize = 0;
    int16_t ySuperscriptYSize = 0;
    int16_t ySuperscriptXOffset = 0;
    int16_t ySuperscriptYOffset = 0;
    int16_t yStrikeoutSize = 0;
    int16_t yStrikeoutPosition = 0;
    int16_t sFamilyClass = 0;
    std::array<uint8_t, 10> panose {};
    uint32_t ulUnicodeRange1 = 0;
    uint32_t ulUnicodeRange2 = 0;
    uint32_t ulUnicodeRange3 = 0;
    uint32_t ulUnicodeRange4 = 0;
    std::array<uint8_t, 4> achVendID {};
    uint16_t fsSelection = 0;
    uint16_t usFirstCharIndex = 0;
    uint16_t usLastCharIndex = 0;
    int16_t sTypoAscender = 0;
    int16_t sTypoDescender = 0;
    int16_t sTypoLineGap = 0;
    uint16_t usWinAscent = 0;
    uint16_t usWinDescent = 0;
    uint32_t ulCodePageRange1 = 0; // version 1 and later
    uint32_t ulCodePageRange2 = 0;
    int16_t sxHeight = 0; // version 2 and later
    int16_t sCapHeight = 0;
    uint16_t usDefaultChar = 0;
    uint16_t usBreakChar = 0;
    uint16_t usMaxContext = 0;
    uint16_t usLowerOpticalPointSize = 0; // version 5
    uint16_t usUpperOpticalPointSize = 0;

    // The fields in file order, as many as the version has.
    template <typename Self, typename Visit> static void VisitFields(Self& self, Visit&& visit)
    {
        // Self is deduced as const for Write and as mutable for Read, so one list serves both. The
        // visitor picks the width from each member's type, so changing a type changes the file
        // layout.
        visit(self.version);
        visit(self.xAvgCharWidth);
        visit(self.usWeightClass);
        visit(self.usWidthClass);
        visit(self.fsType);
        visit(self.ySubscriptXSize);
        visit(self.ySubscriptYSize);
        visit(self.ySubscriptXOffset);
        visit(self.ySubscriptYOffset);
        visit(self.ySuperscriptXSize);
        visit(self.ySuperscriptYSize);
        visit(self.ySuperscriptXOffset);
        visit(self.ySuperscriptYOffset);
        visit(self.yStrikeoutSize);
        visit(self.yStrikeoutPosition);
        visit(self.sFamilyClass);
        visit(self.panose);
        visit(self.ulUnicodeRange1);
        visit(self.ulUnicodeRange2);
        visit(self.ulUnicodeRange3);
        visit(self.ulUnicodeRange4);
        visit(self.achVendID);
        visit(self.fsSelection);
        visit(self.usFirstCharIndex);
        visit(self.usLastCharIndex);
        visit(self.sTypoAscender);
        visit(self.sTypoDescender);
        visit(self.sTypoLineGap);
        visit(self.usWinAscent);
        visit(self.usWinDescent);
        // The limits are cumulative: version 1 passes this test and stops at the next, and version
        // 4 goes on to usMaxContext and stops before the optical sizes.
        if (self.version < 1)
            return;
        visit(self.ulCodePageRange1);
        visit(self.ulCodePageRange2);
        if (self.version < 2)
            return;
        visit(self.sxHeight);
        visit(self.sCapHeight);
        visit(self.usDefaultChar);
        visit(self.usBreakChar);
        visit(self.usMaxContext);
        if (self.version < 5)
            return;
        visit(self.usLowerOpticalPointSize);
        visit(self.usUpperOpticalPointSize);
    }

    // Version 0 leaves the code-page ranges 0; the version-2 fields keep
    // their values below version 2.
    void Read(ByteReader& in)
    {
        // Cleared before the visit, because for version 0 the visit never reaches these two and
        // they would keep an earlier table's values.
        ulCodePageRange1 = ulCodePageRange2 = 0;
        VisitFields(*this, FieldReader {in});
    }
    // 78, 86, 96 or 100 bytes by version.
    void Write(ByteWriter& out) const { VisitFields(*this, FieldWriter {out}); }
};
