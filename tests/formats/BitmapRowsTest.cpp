/*
 * Runs UnpackBitmapRows over a table of cases in which rows packed bit after bit are spread out so
 * that each starts on a byte of its own.
 */
#include "formats/BitmapRows.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;

struct RowsCase {
    const char* name;
    Bytes source;
    int width;
    int rows;
    Bytes expected;
};

class UnpackBitmapRows : public ::testing::TestWithParam<RowsCase> {};

TEST_P(UnpackBitmapRows, AlignsEachRowToBytes)
{
    const RowsCase& c = GetParam();
    // Seven filler bytes are more than any case expects, so old content that is not replaced or
    // cut off shows up.
    Bytes destination = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    ::UnpackBitmapRows(destination, c.source, c.width, c.rows);
    EXPECT_EQ(destination, c.expected);
}

// A row of 10 bits takes 2 bytes with the spare bits zero: 1011001110 becomes B3 80. Bits beyond
// the source read as zero, and no rows or a negative width give an empty result.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnpackBitmapRows,
    ::testing::Values(
        // Rows 1011001110 and 0110111101 packed into 20 bits.
        RowsCase{"width_10_two_rows", {0xB3, 0x9B, 0xD0}, 10, 2, {0xB3, 0x80, 0x6F, 0x40}},
        RowsCase{"whole_bytes_copy", {0x12, 0x34}, 8, 2, {0x12, 0x34}},
        RowsCase{"width_3_four_rows", {0xFF, 0xF0}, 3, 4, {0xE0, 0xE0, 0xE0, 0xE0}},
        RowsCase{"short_source_reads_zeros", {0xFF}, 10, 2, {0xFF, 0x00, 0x00, 0x00}},
        RowsCase{"no_rows", {0xFF}, 10, 0, {}},
        RowsCase{"negative_width", {0xFF}, -3, 2, {}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
