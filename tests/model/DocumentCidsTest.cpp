// What a glyph of the open font is to another face: the font's collection
// and each glyph's CID from the charset of the file it was read from, as
// fontTools lists the glyph order; nothing for a font not CID-keyed.

#include "model/DocumentCids.h"

#include "model/KivrelDoc.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(DocumentCids, EachGlyphsCidIsReadFromTheCharset)
{
    const struct {
        const char* file;
        const char* ordering; // empty: not CID-keyed
        std::vector<std::pair<uint16_t, uint16_t>> glyphCids;
        size_t count;
    } cases[] = {
        {"aj1-small.otf", "Japan1", {{1, 1}, {843, 843}, {15982, 15982}}, 15983},
        {"aj1-subset.otf", "Japan1", {{1, 34}, {2, 634}, {3, 843}, {6, 1200}, {7, 7887}, {9, 13698}}, 11},
        {"aj1-upto999.otf", "Japan1", {{999, 999}, {1000, 1100}, {1100, 1200}}, 1225},
        {"kana.otf", "Japan1", {{1, 633}}, 214},
        {"identity.otf", "Identity", {{1, 1}}, 122},
        {"named-japanese.otf", "", {}, 0},
        {"latin-253.otf", "", {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        CKivrelDoc doc;
        doc.m_LoadContext.byAutomation = true;
        ASSERT_TRUE(doc.LoadFontFile(FixturePath(c.file)));
        const CharacterCollection collection = DocumentCollection(doc);
        EXPECT_EQ(collection.ordering, QString::fromLatin1(c.ordering));
        EXPECT_EQ(collection.registry, QString::fromLatin1(*c.ordering ? "Adobe" : ""));
        const std::vector<uint16_t> cids = DocumentGlyphCids(doc);
        ASSERT_EQ(cids.size(), c.count);
        for (const auto& [glyph, cid] : c.glyphCids)
            EXPECT_EQ(cids[glyph], cid) << "glyph " << glyph;
    }
}

} // namespace
