/*
 * Lays out an sfnt file in two passes, first the directory with offsets worked out ahead, then the
 * table bytes, which must advance by the same rounded sizes.
 */
#include "common/SfntBuild.h"

#include "formats/ByteWriter.h"
#include "formats/FontNumbers.h"
#include "formats/SfntDirectory.h"

QByteArray BuildSfnt(const std::vector<FixtureTable>& tables)
{
    ByteWriter out;
    out.u32(MakeSfntTag("OTTO"));
    out.u16(uint32_t(tables.size()));
    out.zeros(6);
    // With two tables the first one starts at 12 + 32 = 44.
    uint32_t offset = uint32_t(12 + 16 * tables.size());
    for (const FixtureTable& table : tables) {
        out.bytes(QByteArray(table.tag, 4));
        const auto* data = reinterpret_cast<const uint8_t*>(table.bytes.constData());
        out.u32(CalcTableChecksum(data, uint32_t(table.bytes.size())));
        out.u32(offset);
        out.u32(uint32_t(table.bytes.size()));
        // A 5-byte table is recorded as 5 but moves the next by 8, as align(4) does below.
        offset += (uint32_t(table.bytes.size()) + 3) & ~3u;
    }
    for (const FixtureTable& table : tables) {
        out.bytes(table.bytes);
        out.align(4);
    }
    return out.take();
}
