/*
 * Turns print settings and font facts into the data a print job is laid out from.
 * MakePrintJobLayout is the entry that joins the parts: GetPrintCodeRange gives the first and last
 * code, BuildPrintRowTable the chart rows, and the page frame is passed in ready made. The
 * functions keep no state, so equal input gives equal results.
 */
#include "editor/PrintLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

bool isOneByteFont(int fontKind)
{
    return fontKind == 1 || fontKind == 2;
}

// Rows lead<<8 | 0x40 .. lead<<8 | 0xF0 for each lead byte from..to.
void addLeadBytes(std::vector<uint32_t>& rows, uint32_t from, uint32_t to, uint32_t firstRow = 0x40,
                  uint32_t lastRow = 0xF0)
{
    // With the default rows each lead byte adds twelve entries: 0x81 gives 0x8140, 0x8150 and so
    // on to 0x81F0.
    for (uint32_t lead = from; lead <= to; ++lead)
        for (uint32_t row = firstRow; row <= lastRow; row += 0x10)
            rows.push_back(lead << 8 | row);
}

// Both ends are included and name the first code of a row: 0x20 to 0x70 adds six rows, covering
// codes up to 0x7F.
void addRows(std::vector<uint32_t>& rows, uint32_t from, uint32_t to)
{
    for (uint32_t row = from; row <= to; row += 0x10)
        rows.push_back(row);
}

std::vector<uint32_t> shiftJisRows(int fontKind, bool gaijiFile)
{
    std::vector<uint32_t> rows;
    // Tested before gaijiFile, so a one-byte font gets these fourteen rows either way.
    if (isOneByteFont(fontKind)) {
        addRows(rows, 0x20, 0xF0);
        return rows;
    }
    if (gaijiFile) {
        addLeadBytes(rows, 0xF0, 0xF9);
        return rows;
    }
    addRows(rows, 0x20, 0x70);
    addRows(rows, 0xA0, 0xD0);
    addLeadBytes(rows, 0x81, 0x83);
    addRows(rows, 0x8440, 0x84B0);
    addRows(rows, 0x8740, 0x8790);
    addRows(rows, 0x8890, 0x88F0);
    addLeadBytes(rows, 0x89, 0x9F);
    addLeadBytes(rows, 0xE0, 0xE9);
    addRows(rows, 0xEA40, 0xEAA0);
    addLeadBytes(rows, 0xED, 0xEE);
    addLeadBytes(rows, 0xFA, 0xFB);
    return rows;
}

std::vector<uint32_t> jisRows(int fontKind)
{
    std::vector<uint32_t> rows;
    if (isOneByteFont(fontKind)) {
        addRows(rows, 0x20, 0xF0);
        return rows;
    }
    addRows(rows, 0x20, 0x70);
    addRows(rows, 0xA0, 0xD0);
    // JIS second bytes need rows 0x20 to 0x70, so the Shift-JIS defaults of addLeadBytes are
    // overridden.
    addLeadBytes(rows, 0x21, 0x27, 0x20, 0x70);
    addLeadBytes(rows, 0x2D, 0x2D, 0x20, 0x70);
    addLeadBytes(rows, 0x30, 0x73, 0x20, 0x70);
    addLeadBytes(rows, 0x79, 0x7C, 0x20, 0x70);
    // These rows follow 0x7C70, so the table is not sorted by code; do not search it as if it
    // were.
    addRows(rows, 0x2820, 0x2840);
    rows.push_back(0x7420);
    return rows;
}

std::vector<uint32_t> unicodeRows(bool gaijiFile, int numGlyphs, bool plane2)
{
    std::vector<uint32_t> rows;
    if (gaijiFile) {
        // The last row matches the upper limit in GetPrintCodeRange: row 0xE750 holds 0xE757, row
        // 0xF8F0 holds 0xF8FF.
        addRows(rows, 0xE000, numGlyphs < 1900 ? 0xE750 : 0xF8F0);
        return rows;
    }
    addRows(rows, 0x20, 0x70);
    addRows(rows, 0xA0, 0xF0);
    // Rows 0xE000 to 0xF8F0 are skipped here; they are listed only for a gaiji file.
    addRows(rows, 0x100, 0xDFF0);
    addRows(rows, 0xF900, 0xFFF0);
    if (plane2)
        addRows(rows, 0x20000, 0x2FFF0);
    return rows;
}

// The C library's conversion of a range field: leading digits only, none read as 0.
int64_t leadingNumber(const QString& text, int base)
{
    // In base 16 "81zz" gives 0x81; a negative number is raised to 0.
    const QByteArray bytes = text.trimmed().toLatin1();
    return std::max<int64_t>(0, std::strtoll(bytes.constData(), nullptr, base));
}

} // namespace

std::vector<uint32_t> BuildPrintRowTable(int codeKind, int fontKind, bool gaijiFile, int numGlyphs, bool plane2)
{
    switch (codeKind) {
    case PrintSettings::kShiftJisOrder:
        return shiftJisRows(fontKind, gaijiFile);
    case PrintSettings::kJisOrder:
        return jisRows(fontKind);
    case PrintSettings::kUnicodeOrder:
        return unicodeRows(gaijiFile, numGlyphs, plane2);
    default:
        // CID order has no chart rows, and an unselected order (-1) lands here as well.
        return {};
    }
}

PrintCodeRange GetPrintCodeRange(const PrintSettings& settings, const PrintFont& font)
{
    const bool ranged = settings.charKind == 1;
    if (settings.codeKind == PrintSettings::kCidOrder) {
        // A font without glyphs gives a last CID of -1, hence the empty range 0 to -1.
        const int64_t lastCid = font.lastCid >= 0 ? int64_t(font.lastCid) : int64_t(font.numGlyphs) - 1;
        PrintCodeRange range{0, lastCid};
        // Only the end is capped. With a last CID of 999, a request for 2000 to 3000 becomes 2000
        // to 999, which means nothing to print.
        if (ranged)
            range = {leadingNumber(settings.staCode, 10), std::min(leadingNumber(settings.endCode, 10), lastCid)};
        return range;
    }
    const int64_t top = font.plane2 ? 0x2FFFF : 0xFFFF;
    PrintCodeRange range{1, top};
    if (ranged) {
        range = {leadingNumber(settings.staCode, 16), leadingNumber(settings.endCode, 16)};
        // Zero also stands for unreadable text: the start then becomes 1 and the end the highest
        // code.
        if (range.first == 0)
            range.first = 1;
        if (range.last == 0)
            range.last = top;
    }
    auto limit = [&range](int64_t low, int64_t high) {
        range.first = std::clamp(range.first, low, high);
        range.last = std::clamp(range.last, low, high);
    };
    const bool gaiji = font.gaijiFile || font.fontKind == 4;
    // With no range chosen, 1 to 0xFFFF narrows to 0xF040 to 0xF9FC in Shift-JIS order. JIS order
    // gets no limit in this branch.
    if (gaiji) {
        if (settings.codeKind == PrintSettings::kShiftJisOrder)
            limit(0xF040, 0xF9FC);
        else if (settings.codeKind == PrintSettings::kUnicodeOrder)
            limit(0xE000, font.numGlyphs < 1900 ? 0xE757 : 0xF8FF);
    } else if (isOneByteFont(font.fontKind)) {
        // One-byte codes stop at 0xFF, but in Unicode order the same fonts may have larger code
        // points.
        const int64_t high = settings.codeKind == PrintSettings::kUnicodeOrder ? 0xFFFF : 0xFF;
        range.first = std::min(range.first, high);
        range.last = std::min(range.last, high);
    } else {
        range.first = std::min(range.first, top);
        range.last = std::min(range.last, top);
    }
    return range;
}

// Pixels to inches, to millimetres, to hundredths: 300 pixels at 600 per inch give 1270. A
// resolution of zero or less yields 0 and avoids the division.
int PixelsToHiMetric(int pixels, int pixelsPerInch)
{
    if (pixelsPerInch <= 0)
        return 0;
    return int(std::lround(double(pixels) / pixelsPerInch * 25.4 * 100));
}

// Margins are millimetres, hence the factor 100. On paper 21000 wide with offset 500, 20 mm
// margins give left 1500 and right 18500.
PrintPageFrame ComputePrintPageFrame(const PrintSettings& settings, int paperWidth, int paperHeight, int offsetX,
                                     int offsetY)
{
    return {settings.marginLeft * 100 - offsetX, paperWidth - settings.marginRight * 100 - offsetX,
            settings.marginTop * 100 - offsetY, paperHeight - settings.marginBottom * 100 - offsetY};
}

PrintJobLayout MakePrintJobLayout(const PrintSettings& settings, PrintFont font, const PrintPageFrame& frame)
{
    // font is moved from here, so the following lines must read job.font.
    PrintJobLayout job{settings, std::move(font), frame, {}, {}};
    job.range = GetPrintCodeRange(settings, job.font);
    job.rows = BuildPrintRowTable(settings.codeKind, job.font.fontKind, job.font.gaijiFile, job.font.numGlyphs,
                                  job.font.plane2);
    return job;
}
