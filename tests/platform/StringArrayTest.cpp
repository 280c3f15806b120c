/*
 * Checks a growable array of byte strings, a splitter that cuts text at a separator, and the
 * array's stored form. The array tests follow size and capacity separately through growing,
 * shrinking and rejected arguments. The serialization tests go through two helpers, one writing an
 * array to memory and one reading bytes back, so the exact layout can be compared and damaged or
 * hand-made input can be fed in.
 */
#include "platform/Archive.h"
#include "platform/FileException.h"
#include "platform/StringAArray.h"
#include "platform/StringSplit.h"

#include "common/TestSupport.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(StringAArray, SetSizeZeroFreesAndSetAtGrowRefills)
{
    CStringAArray strings;
    strings.Add("Adobe");
    strings.Add("Identity");
    // Size zero also gives up the storage, so the capacity drops to 0 and the next SetAtGrow has
    // to start from nothing.
    strings.SetSize(0);
    EXPECT_EQ(strings.GetSize(), 0);
    EXPECT_EQ(strings.GetCapacity(), 0);

    // Writing at index 3 of an empty array makes the size 4; the skipped slots 0 to 2 must read as
    // empty strings.
    strings.SetAtGrow(3, "uni2219");
    ASSERT_EQ(strings.GetSize(), 4);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(strings.ElementAt(i).isEmpty());
    EXPECT_EQ(strings.ElementAt(3), QByteArray("uni2219"));
}

TEST(StringAArray, GrowsAndShrinks)
{
    CStringAArray strings;
    strings.SetAtGrow(0, QByteArray("a"));
    // A null pointer still takes up slot 1, which is why the next Add returns index 2.
    strings.SetAtGrow(1, static_cast<const char*>(nullptr));
    EXPECT_EQ(strings.Add("c"), 2);
    strings.SetSize(5);
    EXPECT_EQ(strings.GetSize(), 5);
    EXPECT_TRUE(strings.ElementAt(4).isEmpty());
    strings.SetSize(1);
    ASSERT_EQ(strings.GetSize(), 1);
    EXPECT_EQ(strings.ElementAt(0), QByteArray("a"));
    // ElementAt hands out a reference into the array, so assigning to it changes the stored
    // string, as the const overload then shows.
    strings.ElementAt(0) = "changed";
    EXPECT_EQ(static_cast<const CStringAArray&>(strings).ElementAt(0), QByteArray("changed"));
}

// Without a given step the array grows by an eighth of its size, but by at least 4: 100 / 8 = 12
// gives 112, while 10 / 8 = 1 is raised to 4 and gives 14. A step passed to SetSize replaces that
// rule and is also the least first allocation: 10 elements with step 50 reserve 50, and index 50
// takes the capacity to 100.
TEST(StringAArray, GrowsByAStepBeyondItsCapacity)
{
    CStringAArray large;
    large.SetSize(100);
    large.SetSize(101);
    EXPECT_EQ(large.GetCapacity(), 112);

    CStringAArray small;
    small.SetSize(10);
    small.Add("x");
    EXPECT_EQ(small.GetCapacity(), 14);

    CStringAArray stepped;
    stepped.SetSize(10, 50);
    EXPECT_EQ(stepped.GetCapacity(), 50);
    stepped.SetAtGrow(50, "x");
    EXPECT_EQ(stepped.GetCapacity(), 100);
}

TEST(StringAArray, RejectsBadIndexesAndSizes)
{
    CStringAArray strings;
    strings.Add("only");
    EXPECT_THROW(strings.ElementAt(1), std::invalid_argument);
    EXPECT_THROW(strings.ElementAt(-1), std::invalid_argument);
    EXPECT_THROW(strings.SetAtGrow(-1, "x"), std::invalid_argument);
    EXPECT_THROW(strings.SetSize(-2), std::invalid_argument);
    // The rejected calls must leave the array as it was, with its one string.
    EXPECT_EQ(strings.GetSize(), 1);
}

TEST(StringSplit, CutsAtSeparatorSkippingEmptyRuns)
{
    CStringSplit splitter;
    EXPECT_EQ(splitter.Split(QStringLiteral("a/b/c"), u'/'), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(splitter.Split(QStringLiteral("/a//b/"), u'/'), (QStringList{"a", "b"}));
    EXPECT_EQ(splitter.Split(QString(), u'/'), QStringList());
    EXPECT_EQ(splitter.Split(QStringLiteral("abc"), u'/'), QStringList{"abc"});
}

TEST(StringSplit, LeavesTheTextAndKeepsTheLastPieces)
{
    CStringSplit splitter;
    const QString text = QString::fromUtf16(u"亜\n唖\n");
    // Split returns a reference to a list the splitter owns, and the next call refills that list,
    // so pieces reads "x" below. A caller that needs the pieces for longer has to copy them.
    QStringList& pieces = splitter.Split(text, u'\n');
    EXPECT_EQ(text, QString::fromUtf16(u"亜\n唖\n"));
    EXPECT_EQ(pieces, (QStringList{QString::fromUtf16(u"亜"), QString::fromUtf16(u"唖")}));
    splitter.Split(QStringLiteral("x"), u'\n');
    EXPECT_EQ(pieces, QStringList{"x"});
}

} // namespace

namespace {

// The returned bytes are taken while the archive still exists, so Serialize must have passed
// everything to the buffer by then; nothing may wait for the archive's destructor. The const_cast
// is needed because one non-const Serialize both stores and loads.
QByteArray StoreStrings(const CStringAArray& strings)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    CArchive archive(buffer, CArchive::store);
    const_cast<CStringAArray&>(strings).Serialize(archive);
    return buffer.data();
}

// Exceptions from a damaged archive pass through to the caller, which the cut-short test relies
// on.
CStringAArray LoadStrings(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    CArchive archive(buffer, CArchive::load);
    CStringAArray strings;
    strings.Serialize(archive);
    return strings;
}

} // namespace

TEST(StringAArraySerialize, ThreeStringsReadBackAsTheyWere)
{
    CStringAArray strings;
    strings.Add("Ryumin");
    strings.Add(QByteArray());
    strings.Add(QByteArray(300, 'x') + QByteArray("\x96\xbe\x92\xa9"));
    const QByteArray stored = StoreStrings(strings);
    // The count, then each length before its bytes; a length of 255 or more
    // escapes to 16 bits.
    EXPECT_EQ(stored.left(2), QByteArray("\x03\x00", 2));
    EXPECT_EQ(stored.mid(2, 7), QByteArray("\x06Ryumin"));
    EXPECT_EQ(stored.mid(9, 1), QByteArray("\x00", 1));
    // 300 + 4 = 304 bytes is 0x0130, written after the 0xFF escape with the low byte first.
    EXPECT_EQ(stored.mid(10, 3), QByteArray("\xff\x30\x01"));
    // Two bytes of count, 1 + 6 for the first string, 1 for the empty one and 3 for the escaped
    // length make 13, followed by the 304 bytes of text.
    EXPECT_EQ(stored.size(), 13 + 304);
    EXPECT_EQ(LoadStrings(stored), strings);
}

TEST(StringAArraySerialize, AWideStringIsReadAsCodePage932)
{
    // One string in the wide form: marker 0xFF 0xFFFE, two UTF-16 units.
    const QByteArray stored("\x01\x00\xff\xfe\xff\x02\x87\x65\x57\x5b", 10);
    const CStringAArray strings = LoadStrings(stored);
    ASSERT_EQ(strings.GetSize(), 1);
    EXPECT_EQ(strings.ElementAt(0), QByteArray("\x95\xb6\x8e\x9a")); // 文字
}

TEST(StringAArraySerialize, AnArchiveCutShortThrowsBeforeAllocatingItsCount)
{
    // The explicit sizes keep the zero bytes inside the literals, and the literals are split
    // before "abc" because its letters would otherwise be read as further hex digits. In the third
    // case FF FF escapes to a 32-bit count of 0x7FFFFFFF.
    const QByteArray cases[] = {
        QByteArray("\x02\x00\x03" "abc", 6),       // the second string is missing
        QByteArray("\x01\x00\x09" "abc", 6),       // the string is longer than the file
        QByteArray("\xff\xff\xff\xff\xff\x7f", 6), // a count no file of this size holds
        QByteArray("\x01", 1),                     // the count itself is cut
    };
    for (const QByteArray& bytes : cases)
        EXPECT_THROW(LoadStrings(bytes), FileException) << bytes.toHex().toStdString();
}
