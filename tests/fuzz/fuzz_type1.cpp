// Type 1 fonts under their own extensions: the first byte picks PFB, PFA,
// .t1 or MacBinary (.bin), the rest is the file, opened as a user opens it.

#include "FuzzSupport.h"
#include "model/KivrelDoc.h"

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
    static const char* const kNames[] = {"input.pfb", "input.pfa", "input.t1", "input.bin"};
    const QString path = WriteFuzzInput(data + 1, size - 1, QString::fromLatin1(kNames[data[0] % 4]));
    if (path.isEmpty())
        return 0;
    CKivrelDoc doc;
    doc.LoadFontFile(path);
    return 0;
}
