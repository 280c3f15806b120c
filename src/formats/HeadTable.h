/*
 * Holds a fixed-size record and drives both directions of its serialization from a single field
 * list. Read and Write hand a visitor to VisitFields, which passes it the members one after
 * another, so a change to the list changes both directions together.
 */
#pragma once
// The head table.

#include "formats/TableFields.h"

#include <cstdint>

struct HeadTable {
    // Sum of the field widths: four of 4 bytes, two of 8 and eleven of 2, 16 + 16 + 22 = 54. A
    // changed field type changes this too.
    static constexpr size_t kSize = 54;

    uint32_t version = 0;      // Fixed
    uint32_t fontRevision = 0; // Fixed
    uint32_t checkSumAdjustment = 0;
    uint32_t magicNumber = 0;
    uint16_t flags = 0;
    uint16_t unitsPerEm = 0;
    int64_t created = 0;  // LONGDATETIME
    int64_t modified = 0; // LONGDATETIME
    int16_t xMin = 0;
    int16_t yMin = 0;
    int16_t xMax = 0;
    int16_t yMax = 0;
    uint16_t macStyle = 0;
    uint16_t lowestRecPPEM = 0;
    int16_t fontDirectionHint = 0;
    int16_t indexToLocFormat = 0;
    int16_t glyphDataFormat = 0;

    // The fields in file order.
    template <typename Self, typename Visit> static void VisitFields(Self& self, Visit&& visit)
    {
        visit(self.version);
        visit(self.fontRevision);
        visit(self.checkSumAdjustment);
        visit(self.magicNumber);
        visit(self.flags);
        visit(self.unitsPerEm);
        visit(self.created);
        visit(self.modified);
        visit(self.xMin);
        visit(self.yMin);
        visit(self.xMax);
        visit(self.yMax);
        visit(self.macStyle);
        visit(self.lowestRecPPEM);
        visit(self.fontDirectionHint);
        visit(self.indexToLocFormat);
        visit(self.glyphDataFormat);
    }

    // Self deduces to a mutable table here and a const one in Write.
    void Read(ByteReader& in) { VisitFields(*this, FieldReader {in}); }
    void Write(ByteWriter& out) const { VisitFields(*this, FieldWriter {out}); }
};
