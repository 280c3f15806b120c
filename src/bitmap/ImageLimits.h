#pragma once
// The largest image the bitmap subsystem takes in. Traced points keep their
// pixel column and row in 16-bit outline coordinates, and the tracer holds a
// 16-bit word per pixel, so sides stop at 32,767 pixels and the whole image at
// 2^26 pixels (an A4 page at 600 dpi is about 35 million). Readers and
// decoders check these before they allocate anything.

#include <cstdint>

namespace ImageLimits {
inline constexpr int64_t kMaxSide = 32767;
inline constexpr int64_t kMaxPixels = int64_t(1) << 26;

inline bool Fits(int64_t width, int64_t height)
{
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide && width * height <= kMaxPixels;
}
} // namespace ImageLimits
