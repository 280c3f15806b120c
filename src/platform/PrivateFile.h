#pragma once
// A file of this process's own that has no name: made in a folder as an
// unnamed file (O_TMPFILE) or, where the folder's file system cannot make
// one, under a random private name that is removed at once. No other
// program can open it by a name, and the system frees it when its last
// descriptor closes, however the process ends.

#include "platform/DiskFile.h"

class PrivateFile : public DiskFile {
public:
    enum class Naming {
        Unnamed,        // O_TMPFILE where the file system has it, else as below
        RemovedAtOnce,  // a private random name, removed as soon as the file is made
    };

    // Makes the new empty file in `folder`, open for reading and writing;
    // false with `error` filled (when given) when it cannot be made. An empty
    // folder name names no folder (not the root folder).
    bool Create(const QString& folder, Naming naming = Naming::Unnamed, FileException* error = nullptr);
    // Makes it in the temporary folder or, where that folder is missing or
    // cannot take it, in /tmp, or else in memory (a file of no file system).
    bool CreateInTemporaryFolder(FileException* error = nullptr);

    // Writes the first `length` bytes of `source` to the start of this file
    // inside the system (copy_file_range, so that a file system that can
    // share blocks shares them), or through a buffer where the two files
    // cannot be copied so. Throws FileException when a read or a write
    // fails or `source` ends before `length`.
    void CopyFrom(const DiskFile& source, uint64_t length);
};
