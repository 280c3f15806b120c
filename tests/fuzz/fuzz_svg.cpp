// SVG drawings as the import reads them: parsed, scaled, joined and cleaned,
// then the contour directions fixed as the document does.

#include "FuzzSupport.h"
#include "exchange/Svg.h"
#include "exchange/SvgImport.h"
#include "geometry/ContourDirection.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    InitFuzzProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CSVG svg;
    if (!svg.ReadDocument(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))))
        return 0;
    auto outline = ConvertSvgDrawing(svg.Figures(), svg.Width(), svg.Height(), 880, 120);
    if (outline)
        FixContourDirections(outline->points);
    return 0;
}
