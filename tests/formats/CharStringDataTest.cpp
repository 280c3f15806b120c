// The CharStrings data a save copies: read from the file a window at a time
// it gives the same bytes as from memory, merged with the changed glyphs it is
// what the whole-image merge writes, and a file cut short by another program
// fails the read instead of handing out what is not there.

#include "formats/ByteReader.h"
#include "formats/CharStringData.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <span>
#include <vector>

namespace {

// Glyph g's charstring is g + 1 bytes of the value g, after 40 bytes of
// other tables; one glyph spans more than a window.
struct Fixture {
    QByteArray file;
    std::vector<uint32_t> offsets{1};
    uint64_t dataStart = 40;

    Fixture()
    {
        file.fill('x', qsizetype(dataStart));
        for (int g = 0; g < 300; ++g) {
            const size_t length = g == 150 ? kCharStringWindowBytes + 5 : size_t(g + 1);
            file.append(QByteArray(qsizetype(length), char(g)));
            offsets.push_back(uint32_t(offsets.back() + length));
        }
    }
    QByteArray Data() const { return file.mid(qsizetype(dataStart)); }
};

// The fixture written to a file of its own and opened.
struct FixtureFile {
    Fixture font;
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("font.bin"));
    DiskFile disk;

    bool Open()
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(font.file) == font.file.size() && file.flush()
            && disk.Open(path, DiskFile::modeRead);
    }
};

std::span<const uint8_t> Span(const QByteArray& bytes)
{
    return {reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())};
}

TEST(CharStringData, MergedFromTheFileIsWhatTheImageMergeWrites)
{
    FixtureFile file;
    ASSERT_TRUE(file.Open());
    const Fixture& font = file.font;
    const QByteArray data = font.Data();
    const CharStringData inMemory(Span(data));
    const CharStringData inFile(file.disk, font.dataStart, uint64_t(data.size()));

    const CharStringReplacements cases[] = {
        {},
        {{0, "first"}},
        {{299, "last"}},
        {{150, "short"}},
        {{1, "a"}, {2, "bb"}, {149, ""}, {151, "after the long one"}},
    };
    for (const CharStringReplacements& replacements : cases) {
        SCOPED_TRACE(replacements.size());
        QByteArray expected;
        AppendMergedCharStrings(expected, data, font.offsets, replacements);
        for (const CharStringData* source : {&inMemory, &inFile}) {
            QByteArray merged;
            ForEachMergedCharStringPiece(*source, font.offsets, replacements, [&](std::span<const uint8_t> piece) {
                merged.append(reinterpret_cast<const char*>(piece.data()), qsizetype(piece.size()));
            });
            EXPECT_EQ(merged, expected) << (source == &inFile ? "from the file" : "from memory");
        }
    }
}

TEST(CharStringData, FileCutShortFailsTheRead)
{
    FixtureFile file;
    ASSERT_TRUE(file.Open());
    const Fixture& font = file.font;
    const CharStringData data(file.disk, font.dataStart, uint64_t(font.file.size()) - font.dataStart);
    CharStringWindow window;
    const std::span<const uint8_t> tail = data.Get(data.Size() - 300, 300, window);
    EXPECT_EQ(tail.front(), uint8_t(299 % 256));

    ASSERT_TRUE(QFile::resize(file.path, font.file.size() - 100));
    EXPECT_THROW(data.Get(data.Size() - 300, 300, window), ByteReadError);
    EXPECT_THROW(data.Get(0, size_t(data.Size()) + 1, window), ByteReadError);
}

} // namespace
