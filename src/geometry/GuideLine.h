#pragma once
// A guide line: a straight reference line over the glyph, vertical or
// horizontal and optionally tilted. Colours are 0x00BBGGRR.

#include <cmath>
#include <cstdint>
#include <numbers>

class CGuideLine {
public:
    static constexpr uint32_t kDefaultColour = 0xFF0000;
    static constexpr uint32_t kDefaultLockedColour = 0xFF8000;

    CGuideLine() = default;
    CGuideLine(int16_t offsetValue, double angleValue) : offset(offsetValue), angle(angleValue) {}

    bool operator==(const CGuideLine&) const = default;

    // A vertical guide is the line x = offset - y tan(angle), a horizontal one
    // y = offset + x tan(angle), in font units with y upwards.
    double VerticalXAt(double y) const { return offset - y * std::tan(angle * std::numbers::pi / 180); }
    double HorizontalYAt(double x) const { return offset + x * std::tan(angle * std::numbers::pi / 180); }

    int16_t offset = 0;
    double angle = 0.0; // degrees
    bool locked = false;
    bool showDimension = false;
    uint32_t colour = kDefaultColour;
    uint32_t lockedColour = kDefaultLockedColour;
};
