// BMP, PNG and JPEG files as the bitmap window opens them: the first byte
// picks the reader (by the file's extension), the rest is the file. An image
// that loads and is small is traced too.

#include "FuzzSupport.h"
#include "bitmap/FontBmpInfo.h"
#include "bitmap/MonochromeImageLoad.h"
#include "bitmap/TracedContourFit.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    InitFuzzProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const char* const kNames[] = {"input.bmp", "input.png", "input.jpg"};
    const QString path = WriteFuzzInput(data + 1, size - 1, QString::fromLatin1(kNames[data[0] % 3]));
    if (path.isEmpty())
        return 0;
    CDib image;
    QString error;
    if (!LoadImageAsMonochrome(path, image, error, true))
        return 0;
    if (int64_t(image.Width()) * image.Height() <= 256 * 256) {
        CFontBmpInfo tracer;
        if (tracer.Trace(image, false))
            FitTracedContours(tracer.GetContours(), 40, 2);
    }
    return 0;
}
