/*
 * Locates the resource fork behind a MacBinary header and follows its map to the reference list of
 * the POST type. FindMacPostResources() bounds the fork before ReadPostResources() walks the
 * offsets inside it; a ByteReadError on the way becomes a false result.
 */
#include "formats/MacResourceFork.h"

namespace {

constexpr uint32_t kMaxForkLength = 0xA00000;
constexpr uint64_t kHeaderLength = 128;
constexpr uint32_t kPostType = 0x504F5354; // "POST"

bool ReadPostResources(const ByteReader& fork, MacPostResources& found)
{
    ByteReader header = fork.sub(0, 16);
    const uint32_t dataOffset = header.u32();
    const uint32_t mapOffset = header.u32();
    const uint32_t dataLength = header.u32();
    const uint32_t mapLength = header.u32();
    const ByteReader map = fork.sub(mapOffset, mapLength);
    const uint16_t typeListOffset = map.u16At(24);
    ByteReader types = map.from(typeListOffset);
    // Reference lists are addressed from the start of the type list, so that position is kept
    // before `types` moves on.
    const ByteReader typeList = types;
    // Counts are stored less one: a stored 0 means one entry.
    const int typeCount = types.u16() + 1;
    for (int t = 0; t < typeCount; ++t) {
        const uint32_t type = types.u32();
        const int count = types.u16() + 1;
        const uint16_t referencesOffset = types.u16();
        if (type != kPostType)
            continue;
        ByteReader references = typeList.from(referencesOffset);
        for (int r = 0; r < count; ++r) {
            // A reference takes 12 bytes: id, name offset and attributes in 5, the data offset in
            // 3, then 4 reserved.
            references.skip(5);
            found.offsets.push_back(references.u24());
            references.skip(4);
        }
        found.data = fork.sub(dataOffset, dataLength);
        return true;
    }
    return false;
}

} // namespace

bool FindMacPostResources(const ByteReader& file, MacPostResources& found)
{
    found = MacPostResources();
    try {
        const uint32_t forkLength = file.u32At(87);
        if (forkLength > kMaxForkLength || file.size() < kHeaderLength + forkLength)
            return false;
        return ReadPostResources(file.sub(kHeaderLength, forkLength), found);
    } catch (const ByteReadError&) {
        // Offsets may already have been collected when the read failed.
        found = MacPostResources();
        return false;
    }
}
