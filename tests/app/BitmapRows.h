#pragma once
// A bitmap document's image as text rows for the bitmap window tests: '#'
// for a black pixel, '.' for a white one, top row first.

#include "bitmap/Dib.h"

#include <string>
#include <vector>

inline std::vector<std::string> Rows(const CDib& image)
{
    std::vector<std::string> rows;
    const bool zeroDark = image.IsIndexZeroDark();
    for (int y = 0; y < image.Height(); ++y) {
        std::string row;
        for (int x = 0; x < image.Width(); ++x)
            row += image.IsBlack(x, y, zeroDark) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}
