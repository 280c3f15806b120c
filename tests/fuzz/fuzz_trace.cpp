// The tracer and the contour fit on small 1-bit images made straight from
// the input: the first byte gives the width (1 to 64), the bits follow row by
// row, as many rows as they fill (at most 64).

#include "FuzzSupport.h"
#include "bitmap/Dib.h"
#include "bitmap/FontBmpInfo.h"
#include "bitmap/TracedContourFit.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    InitFuzzProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const int width = data[0] % 64 + 1;
    const size_t bits = (size - 1) * 8;
    const int height = int(std::min<size_t>(64, std::max<size_t>(1, bits / size_t(width))));
    CDib image(width, height, 1);
    if (image.IsEmpty())
        return 0;
    const bool zeroDark = image.IsIndexZeroDark();
    for (int row = 0; row < height; ++row) {
        for (int x = 0; x < width; ++x) {
            const size_t bit = size_t(row) * size_t(width) + size_t(x);
            const bool black = bit < bits && ((data[1 + bit / 8] >> (bit % 8)) & 1);
            if (black)
                image.SetBlack(x, row, zeroDark);
            else
                image.SetWhite(x, row, zeroDark);
        }
    }
    CFontBmpInfo tracer;
    if (tracer.Trace(image, false)) {
        FitTracedContours(tracer.GetContours(), 10 + data[0] % 91, 1 + (data[0] >> 6));
    }
    return 0;
}
