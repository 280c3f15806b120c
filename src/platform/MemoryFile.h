#pragma once
// A file held in memory: a whole font image that readers seek in and writers
// patch. Writing past the end grows it; reading past the end returns the
// bytes there are.

#include "platform/BinaryFile.h"

#include <QByteArray>

class MemoryFile : public BinaryFile {
public:
    // growBytes: the step by which the block grows (kept as a capacity hint).
    explicit MemoryFile(uint32_t growBytes = 1024);
    explicit MemoryFile(const QByteArray& content);

    uint32_t Read(void* buffer, uint32_t count) override;
    void Write(const void* buffer, uint32_t count) override;
    uint64_t Seek(int64_t offset, SeekPosition from) override;
    uint64_t GetPosition() const override { return m_position; }
    uint64_t GetLength() const override { return static_cast<uint64_t>(m_data.size()); }
    void SetLength(uint64_t length) override;
    void Close() override {}
    void Abort() override {}

    const QByteArray& data() const { return m_data; }

private:
    void GrowTo(uint64_t size);
    void Reserve(uint64_t size);

    QByteArray m_data;
    uint64_t m_position = 0;
    uint32_t m_growBytes;
};
