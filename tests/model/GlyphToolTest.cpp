/*
 * Checks how command ids map to shape variants and, in both directions, to glyph tools.
 */
#include "model/GlyphTool.h"

#include <gtest/gtest.h>

namespace {

TEST(GlyphTool, VariantCommandsStoreTheirBitPattern)
{
    // The offset's three bits rotate left by one: 32833 (offset 1) gives 2, and 32836 (offset 4)
    // gives 1.
    const uint8_t expected[8] = {0, 2, 4, 6, 1, 3, 5, 7};
    for (unsigned i = 0; i < 8; ++i) {
        EXPECT_EQ(ShapeVariantOfCommand(32832 + i), expected[i]) << 32832 + i;
        EXPECT_EQ(ShapeVariantOfCommand(32840 + i), expected[i]) << 32840 + i;
    }
    EXPECT_EQ(ShapeVariantOfCommand(32831), std::nullopt);
    EXPECT_EQ(ShapeVariantOfCommand(32848), std::nullopt);
}

// The way there and back would fail if two tools shared a command, since a command names one tool.
TEST(GlyphTool, EveryToolHasItsOwnCommand)
{
    for (unsigned tool = 0; tool <= 255; ++tool) {
        const std::optional<unsigned> command = ToolCommandId(static_cast<uint8_t>(tool));
        const bool unused = tool == 1 || tool == 2 || tool == 12 || tool > 23;
        ASSERT_EQ(command.has_value(), !unused) << tool;
        if (command)
            EXPECT_EQ(ToolOfCommand(*command), tool);
    }
    EXPECT_EQ(ToolCommandId(GlyphTool::RotateSkewBox), 33176u);
    EXPECT_EQ(ToolOfCommand(32832), std::nullopt);
}

} // namespace
