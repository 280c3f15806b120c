#pragma once
// A disk file and a memory file that can also write narrow strings; the
// character-list PDF is composed in the memory one and written through the
// disk one.

#include "platform/DiskFile.h"
#include "platform/MemoryFile.h"

class CFile2 : public DiskFile {
public:
    using DiskFile::DiskFile;
    // Writes the string up to (not including) its terminating NUL.
    virtual void WriteString(const char* text);
};

class CMemFile2 : public MemoryFile {
public:
    explicit CMemFile2(uint32_t growBytes) : MemoryFile(growBytes) {}
    virtual void WriteString(const char* text);
};
