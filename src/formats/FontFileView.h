#pragma once
// A font file opened read-only for the document's readers, handed out as a
// ByteReader so that every read stays bounds-checked.
//
// Any program may write over, cut short or replace a file another one has
// open, and a mapping read past the new end of a file cut short ends the
// program. So the open copies the file, before anything reads it, into a
// private copy: a file with no name in the user's temporary folder (or, where
// that folder is missing, in /tmp or in memory) that no other program can
// reach and that goes with the process. Everything reads that copy, which is
// mapped; the file itself is closed again. Where no private file can take the
// copy (a full disk, a file size limit), the bytes are read into the
// process's memory instead, up to InMemoryCopyLimit: a larger file (a font
// followed by a hole of tens of gigabytes) is refused. The views sharing one
// open (the document's, the lazy glyph loaders', a save's) share one copy,
// freed with the last of them.
//
// The copy is the font as opened, one whole state of the file: a write sets
// the file's times as it starts and its bytes arrive after, so equal stamps
// before and after a copy do not prove it. The copy is taken as the file
// is. A file last changed well before the copy began, with the same stamp
// after it, is taken as it is. Any other is proved: once the file clock has
// passed the file's change time (so that any later write shows as a new
// one), the file is read again and compared with the copy under a stamp the
// same before and after. A copy that differs is made again; a file that does
// not stand still for that within a couple of seconds is refused as in use
// by another program. The first bytes are looked at before the copy and
// again in the copy; bytes turned down while the file changes (cut to
// nothing and being written again, or another font put over it) are looked
// at again within the same couple of seconds.

#include "formats/ByteReader.h"
#include "formats/TableSource.h"
#include "platform/FileException.h"
#include "platform/FileStamp.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <span>

class DiskFile;

class FontFileView {
public:
    FontFileView() = default;
    ~FontFileView();
    FontFileView(const FontFileView&) = delete;
    FontFileView& operator=(const FontFileView&) = delete;

    // Looks at the file's first bytes (up to kFirstBytesLooked) before
    // anything is copied, and at the copy's where they differ; false stops
    // the open once the file held those bytes still. It may be asked more
    // than once, about each state the file was found in: the answer of its
    // last call is the one that holds.
    using FirstBytesCheck = std::function<bool(std::span<const uint8_t> firstBytes)>;
    static constexpr uint32_t kFirstBytesLooked = 64;

    // Opens the file read-only and takes its private copy; false with `error`
    // filled (when given) when it cannot be opened or copied, or kept changing
    // while it was copied, and false with `error` untouched when `check`
    // turned its first bytes down. An open view is closed first.
    bool Open(const QString& path, FileException* error = nullptr, const FirstBytesCheck& check = {});
    // The most bytes a copy takes of the process's memory where no private
    // file can take it.
    static uint64_t InMemoryCopyLimit();
    // Takes the private copy of `written`, a font file this process has just
    // written and no other program has reached yet (the bytes are its own),
    // as the font as opened under `path`, with its stamp now. That stamp is
    // proved against the file's bytes the first time it is asked after: the
    // file put in place moves its change time, and another program's write
    // in the same clock tick would leave it as it is. False, with nothing
    // held, when no copy can be taken.
    bool HoldWritten(const DiskFile& written, const QString& path);
    // Makes this view one more of the file `other` holds open (closed when
    // `other` is).
    void Share(const FontFileView& other);
    void Close();
    bool IsOpen() const { return m_held != nullptr; }

    // The whole file as opened; an empty reader while closed.
    ByteReader Reader() const;
    uint64_t GetLength() const;
    // The bytes at [offset, offset + length) as opened; empty when the range
    // lies beyond them.
    std::span<const uint8_t> BytesAsOpened(uint64_t offset, uint64_t length) const;
    // The path it was opened under.
    QString GetFilePath() const;

    // Whether the bytes as opened are held (in the private copy, or in the
    // process's memory where no private file could take them).
    bool HoldsPrivateCopy() const;
    // The room the private copy takes in the temporary folder (disk, or
    // memory where that folder is a memory file system); 0 without one.
    uint64_t PrivateCopyBytes() const;
    // Which file was opened and its size and times then; empty while closed.
    std::optional<FileStamp> OpenedStamp() const;
    // The path names the very file this view opened (not another put there).
    bool IsFileAt(const QString& path) const;
    // The path names the file this view opened and it still holds the bytes
    // of the open: its size and modification time are those of the open and,
    // where only its change time moved (its mode set, a link made, its
    // access time set back) or the stamp came from a save, its bytes are
    // those of the private copy. A proof is remembered only once it holds.
    bool FileAtStillHoldsCopy(const QString& path) const;
    // Reads of the table at [tableOffset, tableOffset + tableLength) of the
    // font as opened, for as long as the source lives; empty for a range
    // beyond the table.
    TableSource TableReads(uint64_t tableOffset, uint64_t tableLength) const;

    // For tests, which change the file at these moments of an open exactly
    // (set only while no other open runs), and move the clock the open's
    // patience with a changing file runs on ahead.
    enum class OpenStep { FirstBytesLooked, CopyStarting, CopyTaken, Comparing, Compared };
    static void SetOpenStepHookForTesting(std::function<void(OpenStep)> hook);
    static void SetPatienceClockAheadForTesting(std::chrono::nanoseconds ahead);

private:
    struct Held;
    std::shared_ptr<Held> m_held;
};
