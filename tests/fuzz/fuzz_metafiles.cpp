// Enhanced and Windows metafiles (files and the clipboard's metafile) and the
// outline clipboard block, as the import and the paste read them, with the
// contour directions fixed afterwards as the document does.

#include "FuzzSupport.h"
#include "formats/EmfReader.h"
#include "formats/GlyphClipboardFormat.h"
#include "geometry/ContourDirection.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    InitFuzzProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::span<const uint8_t> bytes(data, size);
    std::vector<CGlyphPoint> outline;
    const MetafileReading reading = ReadMetafileOutline(bytes, 880, 120, outline);
    if (reading)
        FixContourDirections(outline);
    else if (MetafileFaultMessage(reading).isEmpty())
        __builtin_trap(); // a metafile that gives nothing must say why
    if (const auto block = ReadClipboardOutline(bytes)) {
        KivrelPointsFromBlock(*block, 1.0);
        MendroPointsFromBlock(*block, 0.5);
    }
    return 0;
}
