// A save reads of its base file the directory and the tables, never the rest:
// a font whose file holds a long hole after or between its tables saves
// exactly as the font without the hole does, reading no more than its
// tables; a table of no length, inside another or where the file ends,
// takes nothing from the others; and a table whose record points past the
// end of the file is refused as it always was. The files are sparse, so
// their holes take no room on the disk.

#include "common/SparseFontFile.h"
#include "common/TestSupport.h"
#include "formats/ByteReader.h"
#include "formats/FontFileView.h"
#include "formats/SfntDirectory.h"
#include "model/KivrelDoc.h"
#include "model/SaveBaseFile.h"
#include "model/SfntFixtures.h"
#include "formats/SfntRelayout.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>

namespace {

// Far more than the font's own 200 kB.
constexpr uint64_t kHoleBytes = 16ull << 20;
const char* const kFont = "aj1-small.otf";
const QString kReadFailed = QStringLiteral("からの文字データ読み込みに失敗しました");

// The font's tables by tag; head without the fields every save sets anew
// (checksum adjustment, modified time).
std::map<std::string, QByteArray> TablesOf(const QByteArray& font)
{
    const ByteReader in(font);
    SfntDirectory directory;
    ReadSfntOffsetTable(in, 0, directory);
    ReadSfntTableDirectory(in, 0, directory);
    std::map<std::string, QByteArray> tables;
    for (int i = 0; i < directory.numTables; ++i) {
        const sfnt_TableDirectoryEntry& entry = directory.entries[size_t(i)];
        const char tag[] = {char(entry.tag >> 24), char(entry.tag >> 16), char(entry.tag >> 8), char(entry.tag)};
        QByteArray bytes = font.mid(qsizetype(entry.offset), qsizetype(entry.length));
        if (entry.tag == MakeSfntTag("head") && bytes.size() >= 36) {
            bytes.replace(8, 4, QByteArray(4, '\0'));
            bytes.replace(28, 8, QByteArray(8, '\0'));
        }
        tables.emplace(std::string(tag, 4), bytes);
    }
    return tables;
}

// The font with one more record in its directory, for a table of no length
// at the offset `at` gives (in the new file, whose tables lie 16 bytes
// further on), and `trailing` zero bytes after its last table.
QByteArray WithEmptyTable(const QByteArray& font, const std::function<uint32_t(const SfntDirectory&, uint32_t)>& at,
                          qsizetype trailing)
{
    const ByteReader in(font);
    SfntDirectory directory;
    ReadSfntOffsetTable(in, 0, directory);
    ReadSfntTableDirectory(in, 0, directory);
    const qsizetype tablesStart = qsizetype(SfntDirectory::kOffsetTableSize + directory.numTables * SfntDirectory::kRecordSize);
    const QByteArray tables = font.mid(tablesStart) + QByteArray(trailing, '\0');
    for (int i = 0; i < directory.numTables; ++i)
        directory.entries[size_t(i)].offset += SfntDirectory::kRecordSize;
    const uint32_t fileLength = uint32_t(tablesStart + SfntDirectory::kRecordSize + tables.size());
    directory.entries[directory.numTables] = {MakeSfntTag("zero"), 0, at(directory, fileLength), 0};
    ++directory.numTables;
    SetDirectorySearchFields(directory);
    QByteArray file;
    auto put = [&file](uint32_t value, int bytes) {
        for (int b = bytes - 1; b >= 0; --b)
            file.append(char(uint8_t(value >> (8 * b))));
    };
    put(directory.sfntVersion, 4);
    for (const uint16_t field : {directory.numTables, directory.searchRange, directory.entrySelector, directory.rangeShift})
        put(field, 2);
    for (int i = 0; i < directory.numTables; ++i) {
        const sfnt_TableDirectoryEntry& entry = directory.entries[size_t(i)];
        for (const uint32_t field : {entry.tag, entry.checkSum, entry.offset, entry.length})
            put(field, 4);
    }
    return file + tables;
}

class SparseFontSave : public RecordedMessagesTest {
protected:
    QString Path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    // Opens the font as the editor does (the file's stamp kept, so that the
    // CharStrings data stays in the file), moves glyph 1 and saves it.
    bool SaveMoved(const QString& source, const QString& target)
    {
        CKivrelDoc doc;
        doc.m_LoadContext.byAutomation = true;
        if (!doc.LoadFontFile(source) || !doc.LoadGlyph(1))
            return false;
        doc.RecordFileStamp(source);
        for (CGlyphPoint& point : doc.m_CharData[1].m_Outline)
            point.x = int16_t(point.x + 10);
        doc.FinishGlyphEdit(1, false);
        return doc.WriteFontFile(target);
    }

    QTemporaryDir m_dir;
};

TEST_F(SparseFontSave, FontWithAHoleAfterOrBetweenItsTablesSavesAsWithout)
{
    const QByteArray font = ReadWholeFile(FixturePath(kFont));
    const QString plainSaved = Path("plain-saved.otf");
    ASSERT_TRUE(SaveMoved(FixturePath(kFont), plainSaved));
    const std::map<std::string, QByteArray> expected = TablesOf(ReadWholeFile(plainSaved));

    // The table placed past the hole: none (the hole ends the file), the
    // CFF (its CharStrings data read straight from the file), a table the
    // save keeps as it is, one it rewrites.
    const char* const movedTags[] = {nullptr, "CFF ", "GSUB", "hmtx"};
    for (const char* moved : movedTags) {
        SCOPED_TRACE(moved ? moved : "hole at the end");
        char tag[5] = "\0\0\0\0";
        if (moved)
            std::copy_n(moved, 4, tag);
        const QString source = Path("sparse.otf");
        ASSERT_TRUE(WriteFontWithHole(source, font, kHoleBytes, moved ? MakeSfntTag(tag) : 0));
        const QString target = Path("sparse-saved.otf");
        ASSERT_TRUE(SaveMoved(source, target));
        EXPECT_TRUE(NothingShown());
        EXPECT_EQ(TablesOf(ReadWholeFile(target)), expected);
        EXPECT_TRUE(Sanitizes(target));
        RunPython(QStringLiteral("import sys\nfrom fontTools.ttLib import TTFont\n"
                                 "f = TTFont(sys.argv[1])\n"
                                 "for tag in f.keys(): f[tag]\n"
                                 "gs = f.getGlyphSet()\n"
                                 "from fontTools.pens.recordingPen import RecordingPen\n"
                                 "for n in f.getGlyphOrder(): gs[n].draw(RecordingPen())\n"),
                  {target});
    }
}

TEST_F(SparseFontSave, BaseReadTakesTheTablesAndNothingElse)
{
    const QByteArray font = ReadWholeFile(FixturePath(kFont));
    const ByteReader in(font);
    SfntDirectory directory;
    ReadSfntOffsetTable(in, 0, directory);
    ReadSfntTableDirectory(in, 0, directory);
    const sfnt_TableDirectoryEntry* cff = FindSfntTable(directory, SfntTag::CFF);
    ASSERT_NE(cff, nullptr);

    const QString source = Path("sparse.otf");
    ASSERT_TRUE(WriteFontWithHole(source, font, kHoleBytes, MakeSfntTag("name")));
    FontFileView view;
    ASSERT_TRUE(view.Open(source));
    const QByteArray file = ReadWholeFile(source);
    const std::map<std::string, QByteArray> tables = TablesOf(file);

    // Leaving nothing out, then leaving out most of the CFF as the save
    // does its CharStrings data.
    const uint64_t leftOut = cff->length / 2;
    const uint64_t leftOutLengths[] = {0, leftOut};
    for (const uint64_t left : leftOutLengths) {
        SCOPED_TRACE(left);
        SaveBaseFile base;
        base.Read(view, 0, cff->offset + 16, left);
        EXPECT_LE(base.BytesRead(), uint64_t(font.size()) - left);
        // The image ends with the last table, past the hole.
        EXPECT_EQ(uint64_t(base.Image().size()), uint64_t(file.size()));
        base.FillHole();
        EXPECT_EQ(TablesOf(base.Image()), tables);
        EXPECT_LE(base.BytesRead(), uint64_t(font.size()));
    }
}

// A table of no length lies within the file where it starts inside another
// table or where the file ends: the save reads every other table whole and
// writes the font as it writes the font without that table.
TEST_F(SparseFontSave, ATableOfNoLengthInsideAnotherOrAtTheEndTakesNothingFromTheOthers)
{
    const QByteArray font = ReadWholeFile(FixturePath(kFont));
    const QString plainSaved = Path("plain-saved.otf");
    ASSERT_TRUE(SaveMoved(FixturePath(kFont), plainSaved));
    const std::map<std::string, QByteArray> expected = TablesOf(ReadWholeFile(plainSaved));
    const struct {
        const char* name;
        std::function<uint32_t(const SfntDirectory&, uint32_t)> at;
        qsizetype trailing;
    } cases[] = {
        {"inside GSUB", [](const SfntDirectory& d, uint32_t) { return FindSfntTable(d, SfntTag::GSUB)->offset + 40; }, 0},
        {"where the file ends, after bytes no table holds", [](const SfntDirectory&, uint32_t length) { return length; },
         4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recorder().clear();
        const QString source = Path("empty-table.otf");
        {
            QFile file(source);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            const QByteArray bytes = WithEmptyTable(font, c.at, c.trailing);
            ASSERT_EQ(file.write(bytes), bytes.size());
        }
        const QString target = Path("empty-table-saved.otf");
        ASSERT_TRUE(SaveMoved(source, target));
        EXPECT_TRUE(NothingShown());
        std::map<std::string, QByteArray> saved = TablesOf(ReadWholeFile(target));
        EXPECT_EQ(saved["zero"], QByteArray());
        saved.erase("zero");
        EXPECT_EQ(saved, expected);
    }
}

TEST_F(SparseFontSave, TablePointingPastTheEndOfTheFileIsRefused)
{
    const QByteArray font = ReadWholeFile(FixturePath(kFont));
    // Files the font's own file becomes after it was opened: its last table
    // cut short by the file's end, and one placed past a hole the file then
    // ends in the middle of.
    struct Case {
        const char* name;
        std::function<bool(const QString&)> write;
    } const cases[] = {
        {"last table cut short",
         [&](const QString& path) { return WriteFontWithHole(path, font.left(font.size() - 100), 0); }},
        {"table past a hole cut short",
         [&](const QString& path) {
             QFile file(path);
             return WriteFontWithHole(path, font, kHoleBytes, MakeSfntTag("GSUB"))
                 && file.resize(file.size() - 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder().clear();
        const QString source = Path("font.otf");
        ASSERT_TRUE(WriteFontWithHole(source, font, kHoleBytes));
        CKivrelDoc doc;
        doc.m_LoadContext.byAutomation = true;
        ASSERT_TRUE(doc.LoadFontFile(source));
        // The document no longer holds the file as it read it: the save
        // starts from the file as it is now.
        doc.m_pOpenedFile.reset();
        ASSERT_TRUE(c.write(source));
        const QString target = Path("saved.otf");
        EXPECT_FALSE(doc.WriteFontFile(target));
        ASSERT_EQ(recorder().messages().size(), 1u);
        EXPECT_TRUE(recorder().messages().front().text.endsWith(kReadFailed))
            << recorder().messages().front().text.toStdString();
        EXPECT_FALSE(QFile::exists(target));
    }
}

} // namespace
