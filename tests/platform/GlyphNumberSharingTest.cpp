// Which faces share the open font's glyph numbers: only a face CID-keyed in
// Adobe-Japan1, under a Japanese font. Faces whose glyph order is their own
// (a CID-keyed face in Identity order, a name-keyed CFF, TrueType, Type 1)
// never do, whatever their outline format.

#include "platform/GlyphNumberSharing.h"

#include "platform/CodeConversion.h"
#include "platform/FreeTypeFace.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

namespace {

CharacterCollection CollectionOfFile(const QString& path, int index = 0)
{
    FreeTypeFace face;
    if (!face.open(path, index))
        ADD_FAILURE() << "cannot open " << path.toStdString();
    return CollectionOfFace(face.face());
}

TEST(GlyphNumberSharing, OnlyAnAdobeJapan1FaceSharesAJapaneseFontsNumbers)
{
    const struct {
        const char* what;
        QString path;
        int index;
        const char* ordering; // empty: not CID-keyed
        bool shared;
    } faces[] = {
        {"CID-keyed Adobe-Japan1", FixturePath("aj1-small.otf"), 0, "Japan1", true},
        {"CID-keyed Identity", FixturePath("identity.otf"), 0, "Identity", false},
        {"Noto Serif CJK JP: CID-keyed, its own order", QStringLiteral("/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc"),
         0, "Identity", false},
        {"Noto Sans CJK: another face of the collection", QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"),
         2, "Identity", false},
        {"name-keyed CFF", QStringLiteral("/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf"), 0, "", false},
        {"TrueType", QStringLiteral("/usr/share/fonts/opentype/ipaexfont-mincho/ipaexm.ttf"), 0, "", false},
        {"Type 1", QStringLiteral("/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1"), 0, "", false},
    };
    for (const auto& face : faces) {
        SCOPED_TRACE(face.what);
        const CharacterCollection collection = CollectionOfFile(face.path, face.index);
        EXPECT_EQ(collection.ordering, QString::fromLatin1(face.ordering));
        EXPECT_EQ(collection.registry.isEmpty(), collection.ordering.isEmpty());
        EXPECT_EQ(SharesGlyphNumbers(FontKind::Japanese, collection), face.shared);
    }
}

TEST(GlyphNumberSharing, NoOtherKindOfFontSharesItsNumbers)
{
    const CharacterCollection adobeJapan1 = CollectionOfFile(FixturePath("aj1-small.otf"));
    ASSERT_TRUE(adobeJapan1.IsAdobeJapan1());
    for (const int kind : {FontKind::Latin, FontKind::Symbol, FontKind::Kana, FontKind::Gaiji, FontKind::Identity})
        EXPECT_FALSE(SharesGlyphNumbers(kind, adobeJapan1)) << kind;
    EXPECT_FALSE(SharesGlyphNumbers(FontKind::Japanese, {QStringLiteral("Adobe"), QStringLiteral("Korea1")}));
    EXPECT_FALSE(SharesGlyphNumbers(FontKind::Japanese, {QStringLiteral("Kivrel"), QStringLiteral("Japan1")}));
}

TEST(GlyphNumberSharing, AFaceNotInstalledHasNoCollection)
{
    EXPECT_TRUE(InstalledFaceCollection(QStringLiteral("Kivrel No Such Face")).ordering.isEmpty());
    EXPECT_EQ(InstalledFaceCollection(QStringLiteral("Noto Serif CJK JP")).ordering, QStringLiteral("Identity"));
}

} // namespace
