#pragma once
// The file a font is saved through. The new content goes into a private
// temporary file beside the target; Close flushes it to the disk and only then
// puts it in the target's place with one rename, so the target is either the
// old file or the complete new one, never a mixture. Any failure raises
// FileException from the call that met it, and the target stays untouched.

#include "platform/DiskFile.h"

class CKvMirrorFile : public DiskFile {
public:
    CKvMirrorFile() = default;
    ~CKvMirrorFile() override;

    // With modeCreate, creates the temporary file beside the path (the real
    // file when the path is a symbolic link) with the target's access rights;
    // without it, opens the path itself. False (error filled) on failure,
    // the target untouched; a name longer than its folder takes fails so
    // before anything is made.
    bool Open(const QString& path, unsigned flags, FileException* error = nullptr) override;
    // Flushes the temporary file and replaces the target with it; on failure
    // removes the temporary file and raises FileException naming the target.
    void Close() override;
    // Drops the temporary file; the target keeps its old content.
    void Abort() override;

    // The temporary file receiving the data; empty when writing the path directly.
    const QString& GetMirrorName() const { return m_strMirrorName; }

private:
    void DiscardMirror();

    QString m_strMirrorName;
    QString m_strTargetPath; // the path renamed over: the link's target when the path is a link
};

// Tests: makes the temporary file as on a file system without unnamed files
// (a vfat stick, an SMB share), by name at once; false goes back to the rule.
void SetUnnamedMirrorsRefusedForTesting(bool refused);
