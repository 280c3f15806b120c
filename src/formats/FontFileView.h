#pragma once
// A font file opened read-only for the document's readers: its bytes are
// mapped (or, where mapping is not possible, read whole) and handed out as a
// ByteReader, so every read stays bounds-checked. The descriptor stays open
// as long as any view of it lives: the document keeps one for its lifetime,
// so that it goes on reading the file it opened when that file's path is
// later deleted or given to another file. The lazy glyph loaders keep a
// view across calls, as a caller-owned file, sharing the document's.
//
// Any program may write over a file another one has open. So, as soon as
// the document can spare the time (KeepPrivateCopy, at the first idle
// moment after the open or a save), the bytes as opened go into a private
// copy: a file with no name in the user's temporary folder that no other
// program can reach and that goes with the process. The copy is taken only
// while the file shows no change since the open (same size, modification
// and change time) or, only touched, still holds every table as read. It
// then takes the file's place under the same descriptor and the same
// mapping, so every view, and every reader handed out before, reads the
// copy from then on, whatever becomes of the file. Until then, and where no
// copy can be made, every read is checked against the file as opened
// (StillAsOpened).

#include "formats/ByteReader.h"
#include "formats/TableSource.h"
#include "platform/DiskFile.h"
#include "platform/FileException.h"
#include "platform/FileStamp.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>
#include <optional>

class FontFileView {
public:
    FontFileView() = default;
    ~FontFileView();
    FontFileView(const FontFileView&) = delete;
    FontFileView& operator=(const FontFileView&) = delete;

    // Opens the file read-only; false with `error` filled (when given) when it
    // cannot be opened or read. An open view is closed first.
    bool Open(const QString& path, FileException* error = nullptr);
    // Makes this view one more of the file `other` holds open (closed when
    // `other` is).
    void Share(const FontFileView& other);
    void Close();
    bool IsOpen() const { return m_held != nullptr; }

    // The whole file; an empty reader while closed.
    ByteReader Reader() const;
    uint64_t GetLength() const;
    // The bytes at [offset, offset + length) while the file on disk still
    // holds them: a mapping read past the end of a file shortened since it
    // was mapped would end the program. Empty otherwise.
    std::span<const uint8_t> BytesStillInFile(uint64_t offset, uint64_t length) const;
    // The path it was opened under.
    QString GetFilePath() const;

    // Keeps the sfnt offset table at `offsetTableOffset` and its table records
    // as the file holds them now, for StillAsOpened; nothing is kept when
    // they cannot be read or a table lies beyond the file. Called by the
    // reader once it has read the font from this view; every view sharing
    // the file keeps them.
    void KeepTableDirectory(uint64_t offsetTableOffset);
    // Sums every table of the kept directory as the file holds them, while
    // its size and times are still those of the open (false, nothing taken,
    // otherwise, or once a private copy is held). Reading the whole file, it
    // is left out of the open itself; it stands in where no private copy
    // can be made.
    bool TakeTableSums();
    // Copies the file into a private copy and reads that from then on, for
    // every view sharing the file (see above); true once it does. False,
    // the file read as before, when no copy can be made or the file changed
    // since the open beyond a touch of its times. Reading the whole file, it
    // is left out of the open itself.
    bool KeepPrivateCopy();
    bool HoldsPrivateCopy() const;
    // The room the private copy takes in the temporary folder (disk, or
    // memory where that folder is a memory file system); 0 without one.
    uint64_t PrivateCopyBytes() const;
    // The file holds what it held when it was opened. A file written over in
    // place (not replaced by another one) no longer holds the bytes the
    // document read. Its size and times are the same; or, when only its
    // times changed (touched, or set by a copy or sync tool) and a table
    // directory was kept, the directory is the same and every table it lists
    // still sums to what TakeTableSums found (head without its
    // checkSumAdjustment) or, before that, to the checksum its record gives,
    // and the new times are taken as the file's from then on. A private copy
    // and a file read whole always hold what they did.
    bool StillAsOpened() const;
    // Which file was opened and its size and times then; empty while closed.
    std::optional<FileStamp> OpenedStamp() const;
    // The path names the very file this view opened (not another put there).
    bool IsFileAt(const QString& path) const;
    // The descriptor, for reads that must fail rather than fault on a file
    // cut short; the private copy's once it is held; an unopened disk file
    // while closed.
    const DiskFile& Descriptor() const;
    // Reads of the table at [tableOffset, tableOffset + tableLength) of this
    // file, for as long as the source lives; empty once the file no longer
    // holds them, or holds anything but what it was opened with (see
    // StillAsOpened).
    TableSource TableReads(uint64_t tableOffset, uint64_t tableLength) const;

private:
    struct Held;
    std::shared_ptr<Held> m_held;
};
