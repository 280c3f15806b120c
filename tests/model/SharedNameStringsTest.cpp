// A long string several name records share, as font compilers store equal
// strings once (a licence given alike in four languages, a notice in three):
// a save stores it once too, so a font that fitted the table's 16-bit
// offsets as read fits them as saved, whatever else the user changed.

#include "common/TestSupport.h"
#include "formats/ByteReader.h"
#include "formats/NameRecordsBuild.h"
#include "formats/NameStringEncoding.h"
#include "model/KivrelDoc.h"
#include "model/SfntFixtures.h"

#include <gtest/gtest.h>

#include <set>

namespace {

struct SharedStringCase {
    const char* font;
    uint16_t nameID; // of the shared string
    size_t sharing;  // records that share it
    bool renamed;    // the English family typed before the save

    friend void PrintTo(const SharedStringCase& c, std::ostream* os) { *os << c.font << (c.renamed ? " renamed" : ""); }
};

const SharedStringCase kSharedStringCases[] = {
    {"names-shared-licence.otf", 13, 4, false},
    {"names-shared-licence.otf", 13, 4, true},
    {"names-shared-notice.otf", 0, 3, false},
    {"names-shared-notice.otf", 0, 3, true},
};

class SharedNameStrings : public RecordedMessagesTest, public ::testing::WithParamInterface<SharedStringCase> {};

class SharedNameStringsAdded : public RecordedMessagesTest {};

INSTANTIATE_TEST_SUITE_P(Fonts, SharedNameStrings, ::testing::ValuesIn(kSharedStringCases));

TEST_P(SharedNameStrings, ASaveStoresEqualStringsOnce)
{
    const SharedStringCase& c = GetParam();
    CKivrelDoc doc;
    doc.m_LoadContext.byAutomation = true;
    ASSERT_TRUE(doc.LoadFontFile(FixturePath(QString::fromUtf8(c.font))));
    if (c.renamed)
        doc.m_Names.family.english = QStringLiteral("KivrelTest Renamed");
    ASSERT_TRUE(doc.PrepareNamesForSave());
    EXPECT_TRUE(NothingShown());
    const NameTable& saved = doc.m_name;

    std::set<uint16_t> offsets;
    size_t sharing = 0;
    std::set<QByteArray> distinct;
    size_t distinctBytes = 0;
    for (const sfnt_NameRecord& record : saved.records) {
        if (distinct.insert(record.string).second)
            distinctBytes += size_t(record.string.size());
        if (record.nameID == c.nameID && record.string.size() >= 24000) {
            ++sharing;
            offsets.insert(record.offset);
        }
    }
    EXPECT_EQ(sharing, c.sharing);
    EXPECT_EQ(offsets.size(), 1u);
    const size_t length = NameTableLength(saved);
    EXPECT_EQ(length, saved.stringOffset + distinctBytes);

    // The table as written reads back as the records the save built.
    const QByteArray bytes = saved.Layout(length);
    ByteReader in(bytes);
    NameTable reread;
    reread.Read(in);
    EXPECT_EQ(reread.records, saved.records);
}

sfnt_NameRecord UnicodeRecord(uint16_t platform, uint16_t language, uint16_t nameID, const QString& text)
{
    sfnt_NameRecord record;
    record.platformID = platform;
    record.encodingID = platform == 0 ? 3 : 1;
    record.languageID = language;
    record.nameID = nameID;
    record.string = EncodeNameString(3, 1, text).value();
    return record;
}

// A save adds a Windows English notice where only the Unicode platform gives
// one in English; of the same bytes, it takes no more room, even where a
// second copy of them would not fit.
TEST_F(SharedNameStringsAdded, ACopyOfEqualBytesTheSaveAddsTakesNoRoom)
{
    const QString notice = QString(30000, QChar(u'c'));
    NameTable table;
    table.records = {UnicodeRecord(0, 0, 0, notice), UnicodeRecord(3, 0x409, 1, QStringLiteral("Sample Sans"))};
    uint16_t offset = 0;
    for (sfnt_NameRecord& record : table.records) {
        record.length = uint16_t(record.string.size());
        record.offset = offset;
        offset += record.length;
    }
    table.count = uint16_t(table.records.size());
    table.stringOffset = uint16_t(NameTable::kHeaderSize + NameTable::kRecordSize * table.records.size());
    CKivrelDoc doc;
    ReadFontTables(doc, BuildSfnt({{"name", table.Layout(NameTableLength(table))}}));
    doc.ReadNameStrings();
    doc.RecordFieldsAsRead();
    ASSERT_TRUE(doc.PrepareNamesForSave());
    EXPECT_TRUE(NothingShown());
    const sfnt_NameRecord* unicode = nullptr;
    const sfnt_NameRecord* windows = nullptr;
    for (const sfnt_NameRecord& record : doc.m_name.records) {
        if (record.nameID == 0)
            (record.platformID == 0 ? unicode : windows) = &record;
    }
    ASSERT_NE(unicode, nullptr);
    ASSERT_NE(windows, nullptr);
    EXPECT_EQ(windows->string, unicode->string);
    EXPECT_EQ(windows->offset, unicode->offset);
}

} // namespace
