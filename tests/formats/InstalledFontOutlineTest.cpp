/*
 * Compares the outlines obtained from installed fonts by family name with those FreeType gives for
 * the same fonts opened by path. GlyphOf finds the glyph id, and the expected points come from
 * FreeTypeOutlineFace for the CFF font or from RawQuadraticOutline and QuadraticToCubicOutline for
 * the TrueType one. Comparisons are exact, so both fonts must be installed, and the family name
 * must lead to the same font data as the path.
 */
#include "common/FreeTypeOutline.h"
#include "formats/InstalledFontOutline.h"
#include "geometry/CurveMath.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <optional>

namespace {

// A collection holds several faces; the tests take face 0 as the one installed as Noto Sans CJK
// JP.
const QString kNotoPath = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
const QString kIpaexPath = "/usr/share/fonts/opentype/ipaexfont-gothic/ipaexg.ttf";

// FreeType's glyph id for a character in a face of a font file.
unsigned GlyphOf(const QString& path, long face, uint32_t code)
{
    // The handle stays null if initialisation fails. The result is then 0, the same value FreeType
    // gives for a character the font lacks.
    FT_Library library = nullptr;
    FT_Face ftFace = nullptr;
    unsigned glyph = 0;
    if (FT_Init_FreeType(&library) == 0 && FT_New_Face(library, path.toLocal8Bit().constData(), face, &ftFace) == 0) {
        glyph = FT_Get_Char_Index(ftFace, code);
        FT_Done_Face(ftFace);
    }
    FT_Done_FreeType(library);
    return glyph;
}

// FreeType's raw quadratic points of a TrueType glyph, as outline points.
std::vector<CGlyphPoint> RawQuadraticOutline(const QString& path, unsigned glyph)
{
    // Stays empty on failure, so callers have to check for that before comparing.
    std::vector<CGlyphPoint> outline;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return outline;
    if (FT_New_Face(library, path.toLocal8Bit().constData(), 0, &face) == 0
        && FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0) {
        const FT_Outline& ft = face->glyph->outline;
        int first = 0;
        for (int c = 0; c < ft.n_contours; ++c) {
            // FreeType stores the index of each contour's last point, so the bound is inclusive:
            // with ends 3 and 7 the contours are points 0 to 3 and 4 to 7.
            for (int i = first; i <= ft.contours[c]; ++i) {
                uint16_t flags = FT_CURVE_TAG(ft.tags[i]) == FT_CURVE_TAG_ON ? PointFlag::OnCurve : 0;
                if (i == first)
                    flags |= PointFlag::ContourStart;
                if (i == ft.contours[c])
                    flags |= PointFlag::ContourEnd;
                outline.emplace_back(ft.points[i].x, ft.points[i].y, flags);
            }
            first = ft.contours[c] + 1;
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return outline;
}

TEST(InstalledFontOutline, CffGlyphEqualsFreeTypesOutline)
{
    std::vector<CGlyphPoint> outline;
    // The height equals the font's 1000 units per em, so no scaling or rounding comes between the
    // two outlines.
    ASSERT_TRUE(GetSystemGlyphOutline({"Noto Sans CJK JP", 1000}, 0x3042, 0, outline));
    const auto font = FreeTypeOutlineFace::FromFile(kNotoPath, 0);
    ASSERT_TRUE(font.IsOpen());
    const auto expected = font.ClosedOutline(GlyphOf(kNotoPath, 0, 0x3042));
    ASSERT_TRUE(expected);
    ASSERT_FALSE(outline.empty());
    EXPECT_EQ(outline, *expected);

    std::vector<CGlyphPoint> byChar;
    ASSERT_TRUE(GetSystemCharOutline({"Noto Sans CJK JP", 1000}, 0x3042, byChar, true));
    EXPECT_EQ(byChar, *expected);
    // The same character by its Shift-JIS code.
    byChar.clear();
    // Cleared first because a call that yields nothing leaves the vector as it was, and the
    // earlier result would then pass for this one.
    ASSERT_TRUE(GetSystemCharOutline({"Noto Sans CJK JP", 1000}, 0x82A0, byChar, false));
    EXPECT_EQ(byChar, *expected);
}

TEST(InstalledFontOutline, TrueTypeGlyphComesBackCubic)
{
    std::vector<CGlyphPoint> outline;
    ASSERT_TRUE(GetSystemGlyphOutline({"IPAexGothic", 2048}, 0x3042, 0, outline));
    std::vector<CGlyphPoint> expected;
    QuadraticToCubicOutline(RawQuadraticOutline(kIpaexPath, GlyphOf(kIpaexPath, 0, 0x3042)), expected);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(outline, expected);
    // Every contour is closed, and between on-curve points stand zero or two
    // control points.
    int run = 0;
    for (const CGlyphPoint& p : outline) {
        // Counts control points since the last on-curve point. TrueType may chain many with the
        // on-curve points between them implied; a third in a row would mean such a chain was not
        // converted.
        run = p.IsOnCurve() ? 0 : run + 1;
        EXPECT_LE(run, 2);
    }
    EXPECT_TRUE(outline.back().HasFlag(PointFlag::ContourEnd));
}

TEST(InstalledFontOutline, HeightScalesIntoTheTargetUnits)
{
    std::vector<CGlyphPoint> native, doubled;
    ASSERT_TRUE(GetSystemGlyphOutline({"Noto Sans CJK JP", 1000}, 0x3042, 0, native));
    ASSERT_TRUE(GetSystemGlyphOutline({"Noto Sans CJK JP", 2000}, 0x3042, 0, doubled));
    ASSERT_EQ(native.size(), doubled.size());
    for (size_t i = 0; i < native.size(); ++i) {
        EXPECT_EQ(doubled[i].x, 2 * native[i].x);
        EXPECT_EQ(doubled[i].flags, native[i].flags);
    }
}

TEST(InstalledFontOutline, VariationSequenceGivesTheVariantGlyph)
{
    const auto font = FreeTypeOutlineFace::FromFile(kNotoPath, 0);
    ASSERT_TRUE(font.IsOpen());
    std::vector<CGlyphPoint> base, variant, defaultVariant;
    ASSERT_TRUE(GetSystemGlyphOutline({"Noto Sans CJK JP", 1000}, 0x845B, 0, base));
    ASSERT_TRUE(GetSystemGlyphOutline({"Noto Sans CJK JP", 1000}, 0x845B, 0xE0100, variant));
    ASSERT_TRUE(GetSystemGlyphOutline({"Noto Sans CJK JP", 1000}, 0x845B, 0xE0101, defaultVariant));
    // Fails if the selector is ignored, while the next check covers a sequence that is listed but
    // maps to the base glyph.
    EXPECT_NE(variant, base);
    EXPECT_EQ(defaultVariant, base);
    EXPECT_EQ(variant, *font.ClosedOutline(62001)); // cid62001
}

TEST(InstalledFontOutline, SpaceAndMissingGlyphs)
{
    // The odd starting point makes any write to the vector visible, whether it clears, replaces or
    // appends.
    std::vector<CGlyphPoint> outline{CGlyphPoint(1, 2, 0x0301)};
    const std::vector<CGlyphPoint> before = outline;
    // A space exists but has no contours: the glyph call succeeds and adds nothing, so true does
    // not promise points. The character call reports the same case as false.
    EXPECT_TRUE(GetSystemGlyphOutline({"Noto Sans CJK JP", 1000}, 0x20, 0, outline));
    EXPECT_EQ(outline, before);
    EXPECT_FALSE(GetSystemCharOutline({"Noto Sans CJK JP", 1000}, 0x20, outline, true));
    // An unlisted selector fails instead of falling back to the base character, just as an unknown
    // family below gets no substitute font.
    EXPECT_FALSE(GetSystemGlyphOutline({"Noto Sans CJK JP", 1000}, 0x3042, 0xE0105, outline));
    EXPECT_FALSE(GetSystemGlyphOutline({"No Such Font Kivrel", 1000}, 0x3042, 0, outline));
    EXPECT_FALSE(GetSystemCharOutline({"Noto Sans CJK JP", 1000}, 0xFFFF, outline, false));
    EXPECT_EQ(outline, before);
}

} // namespace
