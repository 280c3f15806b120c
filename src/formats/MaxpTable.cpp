/*
 * Reads and writes the maxp table through one shared list of limits, so both directions keep the
 * same field order. The version comes first because it decides whether the limits follow
 * numGlyphs.
 */
#include "formats/MaxpTable.h"

// Self may be const, which lets Write() use the list that Read() assigns through.
template <typename Self, typename Visit> void MaxpTable::ForEachLimit(Self& self, Visit visit)
{
    for (auto* field : {&self.maxPoints, &self.maxContours, &self.maxCompositePoints,
             &self.maxCompositeContours, &self.maxZones, &self.maxTwilightPoints, &self.maxStorage,
             &self.maxFunctionDefs, &self.maxInstructionDefs, &self.maxStackElements,
             &self.maxSizeOfInstructions, &self.maxComponentElements, &self.maxComponentDepth})
        visit(*field);
}

void MaxpTable::Read(ByteReader& in)
{
    version = in.u32();
    numGlyphs = in.u16();
    if (version >= kVersion10)
        ForEachLimit(*this, [&in](uint16_t& field) { field = in.u16(); });
}

void MaxpTable::Write(ByteWriter& out) const
{
    out.u32(version);
    out.u16(numGlyphs);
    if (version >= kVersion10)
        ForEachLimit(*this, [&out](uint16_t field) { out.u16(field); });
}
