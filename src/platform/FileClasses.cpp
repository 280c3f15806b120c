/*
 * Both writers measure the string with strlen before passing it on; null writes nothing.
 */
#include "platform/FileClasses.h"

#include <cstring>

void CFile2::WriteString(const char* text)
{
    if (text)
        Write(text, static_cast<uint32_t>(std::strlen(text)));
}

void CMemFile2::WriteString(const char* text)
{
    if (text)
        Write(text, static_cast<uint32_t>(std::strlen(text)));
}
