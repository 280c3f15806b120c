// A subtable that cannot be read whole is lost at every name of it, however
// often the check of the table is asked and however it found it out: from
// its own bytes, or from the verdict it kept the first time.

#include "formats/GposKeep.h"
#include "formats/GposSubtableChecks.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

QByteArray TableOfWords(std::initializer_list<int> words)
{
    QByteArray bytes;
    for (int word : words) {
        bytes.append(char((word >> 8) & 0xFF));
        bytes.append(char(word & 0xFF));
    }
    return bytes;
}

// Two pair lookups that name one pair subtable, whose Coverage lies past
// the table's end.
QByteArray TwoLookupsNamingOneDamagedSubtable()
{
    return TableOfWords({
        1, 0, 10, 12, 14, // version 1.0, ScriptList, FeatureList, LookupList
        0,                // no scripts
        0,                // no features
        2, 6, 14,         // the LookupList at 14: lookups at 20 and 28
        2, 0, 1, 16,      // lookup 0: its subtable at 36
        2, 0, 1, 8,       // lookup 1: the same subtable
        1, 0x7000, 4, 0, 0, // the pair subtable: its Coverage far past the end
    });
}

TEST(GposUnreadableParts, ASubtableNamedTwiceIsLostAtBothNamesAtEveryAsking)
{
    using Kind = GposUnreadablePart::Kind;
    const std::vector<GposUnreadablePart> expected = {{Kind::Subtable, 0, 0, 0, 0, 0},
                                                       {Kind::Subtable, 0, 0, 0, 1, 0}};
    const QByteArray table = TwoLookupsNamingOneDamagedSubtable();
    const GposKeepCheck check(table);
    EXPECT_EQ(check.Unreadable(), expected);
    // Asked again of the same check, as every key typed asks it.
    for (int asking = 0; asking < 2; ++asking) {
        SCOPED_TRACE(asking);
        EXPECT_FALSE(check.Subtables().Readable(2, 36));
    }
    EXPECT_EQ(UnreadableGposParts(table), expected);
}

} // namespace
