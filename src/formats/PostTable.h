/*
 * Keeps the post header as raw numbers and passes it through one ordered field list, which Read
 * and Write share so that they cannot disagree.
 */
#pragma once
// The 32-byte header of the post table; glyph names are not read.

#include "formats/TableFields.h"

#include <cstdint>

struct PostTable {
    // Two 32-bit fields, two 16-bit ones and five more 32-bit ones: 8 + 4 + 20.
    static constexpr size_t kSize = 32;

    uint32_t version = 0;     // Fixed
    // Held as raw bits, so a negative angle looks large: -12 degrees is 0xFFF40000.
    uint32_t italicAngle = 0; // Fixed
    int16_t underlinePosition = 0;
    int16_t underlineThickness = 0;
    uint32_t isFixedPitch = 0;
    uint32_t minMemType42 = 0;
    uint32_t maxMemType42 = 0;
    uint32_t minMemType1 = 0;
    uint32_t maxMemType1 = 0;

    // The fields in file order.
    template <typename Self, typename Visit> static void VisitFields(Self& self, Visit&& visit)
    {
        visit(self.version);
        visit(self.italicAngle);
        visit(self.underlinePosition);
        visit(self.underlineThickness);
        visit(self.isFixedPitch);
        visit(self.minMemType42);
        visit(self.maxMemType42);
        visit(self.minMemType1);
        visit(self.maxMemType1);
    }

    void Read(ByteReader& in) { VisitFields(*this, FieldReader {in}); }
    void Write(ByteWriter& out) const { VisitFields(*this, FieldWriter {out}); }
};
