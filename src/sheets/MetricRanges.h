#pragma once
// The ranges the metrics pages accept, from the font's units per em U:
// ascent U/2 to 1.2·U, descent 0 to U/2, line gap 0 to 2·U; the Windows
// ascent U/2 to 2·U and descent 0 to U. Fractions are dropped.

struct MetricRange {
    int min = 0;
    int max = 0;
};

struct MetricRanges {
    MetricRange ascent, descent, lineGap, winAscent, winDescent;

    static MetricRanges ForUnitsPerEm(int unitsPerEm)
    {
        const int u = unitsPerEm;
        return {{u / 2, u * 6 / 5}, {0, u / 2}, {0, 2 * u}, {u / 2, 2 * u}, {0, u}};
    }
};
