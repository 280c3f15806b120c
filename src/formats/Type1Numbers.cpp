/*
 * Converts between integers and their one-, two- and five-byte codes, which the first byte tells
 * apart: 32 to 246, 247 to 254, and 255. DecodeType1Number reads a single number, and the list and
 * pop functions advance by its length, so a length of 0 has to stop them.
 */
#include "formats/Type1Numbers.h"

int EncodeType1Number(int32_t v, uint8_t out[5])
{
    if (v >= -107 && v <= 107) {
        out[0] = uint8_t(v + 139);
        return 1;
    }
    // For 1000 the rest is 892, giving bytes 250 and 124; decoding yields 3 * 256 + 124 + 108 =
    // 1000.
    if (v >= 108 && v <= 1131) {
        out[0] = uint8_t(247 + (v - 108) / 256);
        out[1] = uint8_t((v - 108) % 256);
        return 2;
    }
    if (v >= -1131 && v <= -108) {
        out[0] = uint8_t(251 + (-v - 108) / 256);
        out[1] = uint8_t((-v - 108) % 256);
        return 2;
    }
    const uint32_t u = uint32_t(v);
    out[0] = 255;
    out[1] = uint8_t(u >> 24);
    out[2] = uint8_t(u >> 16);
    out[3] = uint8_t(u >> 8);
    out[4] = uint8_t(u);
    return 5;
}

Type1Number DecodeType1Number(std::span<const uint8_t> run)
{
    if (run.empty() || run[0] < 32)
        return {};
    const int b = run[0];
    if (b <= 246)
        return {b - 139, 1};
    if (b <= 254) {
        if (run.size() < 2)
            return {};
        // Bytes 247 to 250 are positive and 251 to 254 negative; the sign is applied after the
        // magnitude is complete.
        const int magnitude = (b <= 250 ? b - 247 : b - 251) * 256 + run[1] + 108;
        return {b <= 250 ? magnitude : -magnitude, 2};
    }
    if (run.size() < 5)
        return {};
    const uint32_t u = (uint32_t(run[1]) << 24) | (uint32_t(run[2]) << 16) | (uint32_t(run[3]) << 8) | run[4];
    return {int32_t(u), 5};
}

std::vector<int32_t> DecodeType1Numbers(std::span<const uint8_t> run)
{
    std::vector<int32_t> values;
    size_t at = 0;
    while (at < run.size()) {
        const Type1Number number = DecodeType1Number(run.subspan(at));
        if (number.length == 0)
            break;
        values.push_back(number.value);
        at += size_t(number.length);
    }
    return values;
}

int32_t PopType1Number(Type1Run& run)
{
    size_t at = 0;
    size_t lastStart = 0;
    Type1Number last;
    // A byte's meaning depends on those before it, so the last number can only be found by walking
    // from the front.
    while (at < run.size()) {
        const Type1Number number = DecodeType1Number(std::span<const uint8_t>(run).subspan(at));
        if (number.length == 0)
            return 0;
        lastStart = at;
        last = number;
        at += size_t(number.length);
    }
    if (last.length == 0)
        return 0;
    run.resize(lastStart);
    return last.value;
}

void AppendType1Number(Type1Run& run, int32_t v)
{
    uint8_t bytes[5];
    const int length = EncodeType1Number(v, bytes);
    run.insert(run.end(), bytes, bytes + length);
}
