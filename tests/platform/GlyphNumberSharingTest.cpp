// Which faces a glyph crosses to by its CID: only between two fonts
// CID-keyed in Adobe-Japan1, and then through the face's own charset, which
// a subset keeps while its glyph numbers run 0, 1, 2…. Faces whose glyph
// order is their own (a CID-keyed face in Identity order, a name-keyed CFF,
// TrueType, Type 1) take no glyph by CID.

#include "platform/GlyphNumberSharing.h"

#include "platform/FreeTypeFace.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

namespace {

FaceCids CidsOfFile(const QString& path, int index = 0)
{
    FreeTypeFace face;
    if (!face.open(path, index)) {
        ADD_FAILURE() << "cannot open " << path.toStdString();
        return {};
    }
    return FaceCids(face.face());
}

TEST(GlyphNumberSharing, OnlyAdobeJapan1FacesTakeAGlyphByCid)
{
    const struct {
        const char* what;
        QString path;
        int index;
        const char* ordering; // empty: not CID-keyed
    } faces[] = {
        {"CID-keyed Adobe-Japan1", FixturePath("aj1-small.otf"), 0, "Japan1"},
        {"a subset of it", FixturePath("aj1-subset.otf"), 0, "Japan1"},
        {"CID-keyed Identity", FixturePath("identity.otf"), 0, "Identity"},
        {"Noto Serif CJK JP: CID-keyed, its own order", QStringLiteral("/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc"),
         0, "Identity"},
        {"Noto Sans CJK: another face of the collection", QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"),
         2, "Identity"},
        {"name-keyed Japanese CFF", FixturePath("named-japanese.otf"), 0, ""},
        {"name-keyed CFF", QStringLiteral("/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf"), 0, ""},
        {"TrueType", QStringLiteral("/usr/share/fonts/opentype/ipaexfont-mincho/ipaexm.ttf"), 0, ""},
        {"Type 1", QStringLiteral("/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1"), 0, ""},
    };
    const CharacterCollection adobeJapan1{QStringLiteral("Adobe"), QStringLiteral("Japan1")};
    for (const auto& face : faces) {
        SCOPED_TRACE(face.what);
        const FaceCids cids = CidsOfFile(face.path, face.index);
        EXPECT_EQ(cids.Collection().ordering, QString::fromLatin1(face.ordering));
        EXPECT_EQ(cids.Collection().registry.isEmpty(), cids.Collection().ordering.isEmpty());
        const bool japan1 = QLatin1String(face.ordering) == QLatin1String("Japan1");
        EXPECT_EQ(CrossesByCid(adobeJapan1, cids.Collection()), japan1);
        // Nor from a font of any other keying.
        for (const CharacterCollection& font : {CharacterCollection{}, cids.Collection(),
                                                CharacterCollection{QStringLiteral("Adobe"), QStringLiteral("Identity")}})
            if (!font.IsAdobeJapan1())
                EXPECT_FALSE(CrossesByCid(font, cids.Collection()));
        if (!japan1)
            EXPECT_EQ(cids.GlyphOfCid(843), 0u) << "no glyph by CID in a face of its own order";
    }
    EXPECT_FALSE(CrossesByCid(adobeJapan1, {QStringLiteral("Adobe"), QStringLiteral("Korea1")}));
    EXPECT_FALSE(CrossesByCid(adobeJapan1, {QStringLiteral("Kivrel"), QStringLiteral("Japan1")}));
}

// Each face's glyph of a CID, as fontTools lists the glyph order: numbered
// by CID, a subset, and one numbered by CID below 1000 only.
TEST(GlyphNumberSharing, AFacesGlyphOfACidComesFromItsCharset)
{
    const struct {
        const char* file;
        uint32_t cid;
        unsigned glyph;
    } cases[] = {
        {"aj1-small.otf", 843, 843},     {"aj1-small.otf", 15982, 15982}, {"aj1-small.otf", 15983, 0},
        {"aj1-subset.otf", 34, 1},       {"aj1-subset.otf", 843, 3},      {"aj1-subset.otf", 1200, 6},
        {"aj1-subset.otf", 7887, 7},     {"aj1-subset.otf", 13699, 10},   {"aj1-subset.otf", 7, 0},
        {"aj1-subset.otf", 844, 0},      {"aj1-subset.otf", 0, 0},        {"aj1-upto999.otf", 999, 999},
        {"aj1-upto999.otf", 1000, 0},    {"aj1-upto999.otf", 1200, 1100}, {"aj1-upto999.otf", 1324, 1224},
    };
    for (const auto& c : cases) {
        const FaceCids cids = CidsOfFile(FixturePath(c.file));
        EXPECT_EQ(cids.GlyphOfCid(c.cid), c.glyph) << c.file << " CID " << c.cid;
    }
}

TEST(GlyphNumberSharing, AFaceNotInstalledHasNoCollection)
{
    EXPECT_TRUE(InstalledFaceCids(QStringLiteral("Kivrel No Such Face")).Collection().ordering.isEmpty());
    EXPECT_EQ(InstalledFaceCids(QStringLiteral("Noto Serif CJK JP")).Collection().ordering, QStringLiteral("Identity"));
}

} // namespace
