#pragma once
// The largest image the bitmap subsystem takes in. Traced points keep their
// pixel column and row in 16-bit outline coordinates, and the tracer holds a
// 16-bit word per pixel, so sides stop at 32,767 pixels and the whole image at
// 2^26 pixels (an A4 page at 600 dpi is about 35 million). Readers and
// decoders check these before they allocate anything.

#include <QString>

#include <cstdint>

namespace ImageLimits {
inline constexpr int64_t kMaxSide = 32767;
inline constexpr int64_t kMaxPixels = int64_t(1) << 26;

inline bool Fits(int64_t width, int64_t height)
{
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide && width * height <= kMaxPixels;
}

// An image of real sides that the limits do not take: refused for its size.
inline bool Exceeds(int64_t width, int64_t height)
{
    return width > 0 && height > 0 && !Fits(width, height);
}

// The refusal of such an image, naming the limits.
inline QString TooLargeText()
{
    return QStringLiteral("画像が大きすぎるため、読み込めません。読み込める画像は幅と高さが %1 ピクセルまで、"
                          "全体で %2 ピクセルまでです。")
        .arg(kMaxSide)
        .arg(kMaxPixels);
}
} // namespace ImageLimits
