// The glyph view's colours, each as the design gives it (a COLORREF,
// 0x00BBGGRR), read through the one conversion the painters use.

#include "editor/GlyphViewColours.h"
#include "editor/ViewLayerPlan.h"
#include "platform/ColorRef.h"

#include <gtest/gtest.h>

namespace {

// The expected parts stand in reading order, red first, while `colour` packs red in its lowest
// byte: maroon is 128, 0, 0 here and 0x000080 there.
struct ColourCase {
    const char* name;
    COLORREF colour;
    int r, g, b;
};

// The parts are written out as numbers, not taken from the constants. Only rows whose red and blue
// differ can show the two swapped; a grey reads the same either way.
const ColourCase kCases[] = {
    {"template glyph (cyan)", ViewColour::kTemplateGlyph, 0, 255, 255},
    {"template glyph without points (light grey)", ViewColour::kTemplateGlyphNoPoints, 226, 226, 226},
    {"stroke path (maroon)", ViewColour::kMaroonStroke, 128, 0, 0},
    {"grey pen", ViewColour::kGrey, 128, 128, 128},
    {"stroke points", ViewColour::kStrokePoints, 208, 208, 208},
    {"winding arrow in fill mode", ViewColour::kFillArrow, 222, 0, 0},
    {"on-curve coordinate background", ViewColour::kOnCurveBack, 255, 255, 160},
    {"on-curve coordinate text", ViewColour::kOnCurveText, 198, 0, 0},
    {"control coordinate background", ViewColour::kControlBack, 198, 255, 255},
    {"control coordinate text", ViewColour::kControlText, 0, 0, 198},
    {"red marks", ViewColour::kRed, 255, 0, 0},
    {"blue handles", ViewColour::kBlue, 0, 0, 255},
    {"azure handles and measuring dots", ViewColour::kAzure, 0, 128, 255},
    {"measuring line", ViewColour::kMeasureLine, 160, 192, 240},
    {"measuring label box", ViewColour::kMeasureLabel, 120, 120, 120},
    {"selection rectangle", ViewColour::kSelectionRect, 144, 144, 255},
    {"light grey grid and bounds", ViewColour::kLightGrey, 192, 192, 192},
    {"baseline (navy)", ViewColour::kNavy, 0, 0, 128},
    {"metric lines (green)", ViewColour::kGreen, 0, 128, 0},
    {"dimension label", ViewColour::kDimensionLabel, 150, 150, 150},
    {"negative dimension label", ViewColour::kNegativeDimensionLabel, 255, 60, 60},
    // Given as the raw value 0xFF0000: blue, not red.
    {"guide-line tool preview", ViewColour::kGuidePreview, 0, 0, 255},
};

TEST(GlyphViewColours, EachColourIsTheOneTheDesignGives)
{
    for (const ColourCase& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ColorFromRef(c.colour), QColor(c.r, c.g, c.b));
        // Comparing the packed value too catches a wrong constant that an equal mistake in
        // ColorFromRef would hide in the check above.
        EXPECT_EQ(c.colour, RGB(c.r, c.g, c.b));
    }
}

// Cyan tells the byte order here: packed the other way round, as 0x00FFFF, it would be read as
// yellow (255, 255, 0). The grey has equal parts and pins only the level.
TEST(GlyphViewColours, TheTemplateGlyphStepCarriesACOLORREF)
{
    EXPECT_EQ(ColorFromRef(COLORREF(kTemplateCyan)), QColor(0, 255, 255));
    EXPECT_EQ(ColorFromRef(COLORREF(kTemplateGrey)), QColor(226, 226, 226));
}

} // namespace
