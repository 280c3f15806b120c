// A long string several name records share, as font compilers store equal
// strings once (a licence given alike in four languages, a notice in three):
// a save stores it once too, so a font that fitted the table's 16-bit
// offsets as read fits them as saved, whatever else the user changed.

#include "common/TestSupport.h"
#include "formats/ByteReader.h"
#include "formats/NameRecordsBuild.h"
#include "model/KivrelDoc.h"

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

} // namespace
