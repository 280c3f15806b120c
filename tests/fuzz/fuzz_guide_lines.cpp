// The guide-line file reader over arbitrary bytes.

#include "FuzzSupport.h"
#include "formats/GuideLineFile.h"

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
    GuideLineLists lists;
    // fromRawData copies nothing, so the array is valid only while libFuzzer's buffer is, which
    // lasts for this call.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    // Only lists from an accepted file are encoded again; the result is dropped, not compared.
    if (DecodeGuideLineFile(bytes, lists) == GuideLineReadResult::Ok)
        EncodeGuideLineFile(lists);
    return 0;
}
