// The glyph frame's history and recent list apart from the window, and the
// placement string all glyph frames share.

#include "app/ChildFrameHistory.h"
#include "app/ChildFramePlacement.h"

#include <gtest/gtest.h>

namespace {

// Exercises the history and the placement text as plain values, with no frame built. Pushed glyphs
// form one list that Back and Forward walk, each told the glyph shown now; BuildRecentMenu turns
// the same list into numbered items through a text function such as NumberText.
QString NumberText(int glyph)
{
    return QString::number(glyph);
}

TEST(ChildFrameHistory, BackSkipsTheGlyphShownNowAndStopsAtTheEnds)
{
    ChildFrameHistory history;
    for (int glyph : {10, 20, 20, 30})
        history.Push(glyph);
    EXPECT_FALSE(history.Forward(30));
    // Back(30) passes the 30 and gives a 20; Back(20) passes the other 20 and gives 10, the oldest
    // entry, at position 0.
    EXPECT_EQ(history.Back(30), 20);
    // The entry before is the glyph shown now: one more step back.
    EXPECT_EQ(history.Back(20), 10);
    EXPECT_EQ(history.position(), 0);
    EXPECT_FALSE(history.CanGoBack());
    EXPECT_FALSE(history.Back(10));
    EXPECT_EQ(history.Forward(10), 20);
}

TEST(ChildFrameHistory, RecentMenuHoldsFortyDistinctTextsMostRecentFirst)
{
    ChildFrameHistory history;
    for (int glyph = 1; glyph <= 45; ++glyph)
        history.Push(glyph);
    const std::vector<RecentMenuEntry>& menu = history.BuildRecentMenu(NumberText);
    ASSERT_EQ(menu.size(), 40u);
    EXPECT_EQ(menu.front().id, 33001u);
    // The last glyph pushed, 45, is left out, so the forty items run from 44 down to 5 with ids
    // 33001 to 33040.
    EXPECT_EQ(menu.front().text, QStringLiteral("44"));
    EXPECT_EQ(menu.back().id, 33040u);
    EXPECT_EQ(history.GlyphOfMenuItem(33001), 44);
    EXPECT_FALSE(history.GlyphOfMenuItem(33041));

    // Glyphs whose texts are the same give one item.
    const auto& merged = history.BuildRecentMenu([](int glyph) { return QString::number(glyph % 3); });
    EXPECT_EQ(merged.size(), 3u);
    ChildFrameHistory single;
    single.Push(5);
    // The only glyph pushed is the one left out, so no item remains.
    EXPECT_TRUE(single.BuildRecentMenu(NumberText).empty());
}

TEST(ChildFramePlacement, StoredTextsAreHeldToTheirLimits)
{
    struct Case {
        const char* text;
        int showState;
        uint32_t width;
        uint32_t height;
    };
    // A width of 150 is raised to 200 and a height of 50 to 100, but 0,0 stays as it is. Show
    // states 2 and 7 become 1 while 7 keeps its size; a bad or absent number resets all three
    // fields, even a valid 3.
    const Case cases[] = {{"3,150,50", 3, 200, 100}, {"2,0,0", 1, 0, 0},  {"1,640,480", 1, 640, 480},
                          {"7,300,200", 1, 300, 200}, {"3,a,5", 1, 0, 0},   {"", 1, 0, 0},
                          {"3,640", 1, 0, 0}};
    for (const Case& c : cases) {
        const ChildFramePlacement placement = ParseChildFramePlacement(QString::fromLatin1(c.text));
        EXPECT_EQ(placement.showState, c.showState) << c.text;
        EXPECT_EQ(placement.width, c.width) << c.text;
        EXPECT_EQ(placement.height, c.height) << c.text;
    }
    EXPECT_EQ(FormatChildFramePlacement({3, 200, 100}), QStringLiteral("3,200,100"));
}

} // namespace
