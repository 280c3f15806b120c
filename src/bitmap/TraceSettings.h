#pragma once
// The eight tracing settings of the bitmap window, kept in the "Settings"
// section: how the traced outline is fitted, scaled and cleaned, and whether
// the image is median-filtered before the trace.

struct TraceSettings {
    int controlPoints = 2;     // "nBSplineNumPoint", 1..4
    int lineLimit = 40;        // "nBSplineLineLimit", 10..100
    int fitKind = 0;           // "nBmpOptionFitKind": 0 em height, 1 advance width, 2 one pixel one unit
    int wallpaper = 0;         // "bBmpOptionSetBackPaper"
    int deleteNoise = 1;       // "bBmpOptionDeleteNoise"
    int noiseThreshold = 100;  // "nBmpOptionNoiseThreshold", 1..1000
    int medianFilter = 0;      // "bBmpOptionMedianFilter"
    int medianSize = 5;        // "nBmpOptionMedianFilterSize", odd, 3..9

    bool operator==(const TraceSettings&) const = default;

    // Missing values keep their defaults; a threshold above 1,000 (read as
    // unsigned) is taken as 1,000.
    static TraceSettings Read();
    // Writes all eight in their fixed order.
    void Write() const;
};
