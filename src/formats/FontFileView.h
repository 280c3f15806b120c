#pragma once
// A font file opened read-only for the document's readers: its bytes are
// mapped (or, where mapping is not possible, read whole) and handed out as a
// ByteReader, so every read stays bounds-checked. The lazy glyph loaders keep
// one of these across calls, as a caller-owned file, so that a screen of
// table cells opens the file once.

#include "formats/ByteReader.h"
#include "platform/FileException.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>

class FontFileView {
public:
    FontFileView() = default;
    ~FontFileView();
    FontFileView(const FontFileView&) = delete;
    FontFileView& operator=(const FontFileView&) = delete;

    // Opens the file read-only; false with `error` filled (when given) when it
    // cannot be opened or read. An open view is closed first.
    bool Open(const QString& path, FileException* error = nullptr);
    void Close();
    bool IsOpen() const { return m_open; }

    // The whole file; an empty reader while closed.
    ByteReader Reader() const { return ByteReader(m_bytes); }
    uint64_t GetLength() const { return m_bytes.size(); }
    // The bytes at [offset, offset + length) while the file on disk still
    // holds them: a mapping read past the end of a file shortened since it
    // was mapped would end the program. Empty otherwise.
    std::span<const uint8_t> BytesStillInFile(uint64_t offset, uint64_t length) const;
    const QString& GetFilePath() const { return m_path; }

private:
    std::unique_ptr<QFile> m_file;
    QByteArray m_copy; // the file's bytes when they could not be mapped
    std::span<const uint8_t> m_bytes;
    QString m_path;
    bool m_open = false;
};
