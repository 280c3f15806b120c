#include "platform/StringAArray.h"
#include "platform/StringSplit.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(StringAArray, SetSizeZeroFreesAndSetAtGrowRefills)
{
    CStringAArray strings;
    strings.Add("Adobe");
    strings.Add("Identity");
    strings.SetSize(0);
    EXPECT_EQ(strings.GetSize(), 0);
    EXPECT_EQ(strings.GetCapacity(), 0);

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
    strings.SetAtGrow(1, static_cast<const char*>(nullptr));
    EXPECT_EQ(strings.Add("c"), 2);
    strings.SetSize(5);
    EXPECT_EQ(strings.GetSize(), 5);
    EXPECT_TRUE(strings.ElementAt(4).isEmpty());
    strings.SetSize(1);
    ASSERT_EQ(strings.GetSize(), 1);
    EXPECT_EQ(strings.ElementAt(0), QByteArray("a"));
    strings.ElementAt(0) = "changed";
    EXPECT_EQ(static_cast<const CStringAArray&>(strings).ElementAt(0), QByteArray("changed"));
}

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
    QStringList& pieces = splitter.Split(text, u'\n');
    EXPECT_EQ(text, QString::fromUtf16(u"亜\n唖\n"));
    EXPECT_EQ(pieces, (QStringList{QString::fromUtf16(u"亜"), QString::fromUtf16(u"唖")}));
    splitter.Split(QStringLiteral("x"), u'\n');
    EXPECT_EQ(pieces, QStringList{"x"});
}

} // namespace
