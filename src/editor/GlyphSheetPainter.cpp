/*
 * Paints one page of a glyph print job. PaintGlyphSheetPage() sets the painter to units of 0.01 mm
 * with y upward, lets WalkPrintCells() hand each cell to drawCell(), then adds header and footer.
 * Shapes are drawn in those units, while text goes through drawSheetText(), which returns to
 * device pixels. The glyph data comes from callbacks in GlyphSheetFont that may be unset, so each
 * is tested before use.
 */
#include "editor/GlyphSheetPainter.h"

#include "geometry/GlyphDrawing.h"
#include "platform/CodeConversion.h"
#include "platform/CodeSampleText.h"

#include <QPainter>

namespace {

// Text heights in 0.01 mm: 3.5 mm and 2.5 mm.
constexpr int kPageFontHeight = 350;
constexpr int kSmallFontHeight = 250;

// The design's Japanese face first, then installed faces that carry Japanese
// glyphs, so that codes and names never fall back to a Latin-only face.
QFont sheetFont(int height, double dpiY, bool latin = false)
{
    QFont font;
    if (latin)
        font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Nimbus Sans"), QStringLiteral("Liberation Sans")});
    else
        font.setFamilies({QStringLiteral("ＭＳ 明朝"), QStringLiteral("IPAexMincho"), QStringLiteral("Noto Serif CJK JP"),
                          QStringLiteral("Noto Sans CJK JP")});
    // An inch is 2540 units, so 350 at 600 dpi gives 82.7, rounded to 83 pixels. At least 1,
    // because Qt refuses a pixel size of 0.
    font.setPixelSize(std::max(1, int(height * dpiY / 2540 + 0.5)));
    return font;
}

struct SheetContext {
    QPainter& painter;
    double dpiX, dpiY;
    const PrintJobLayout& job;
    const GlyphSheetFont& font;
};

// Text in a rectangle given in sheet units (left, top, right, bottom with y up).
void drawSheetText(const SheetContext& sheet, int left, int top, int right, int bottom, int flags,
                   const QString& text, const QFont& font)
{
    QPainter& painter = sheet.painter;
    // Mapped while the sheet transform is still in force, then drawn without it: the upward y axis
    // would turn the letters upside down, and the font's size is already in device pixels.
    const QRectF device = painter.transform().mapRect(QRectF(QPointF(left, top), QPointF(right, bottom)));
    painter.save();
    painter.resetTransform();
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(device, flags, text);
    painter.restore();
}

int textCodeKind(int order)
{
    return order + 1; // Shift-JIS 1, JIS 2, Unicode 3, CID 4
}

void drawPointMarks(const SheetContext& sheet, const std::vector<CGlyphPoint>& outline, int x, int y, int size)
{
    const int em = SheetEmHeight(sheet.font);
    // The same fallback as in drawCell(), so that the marks sit on the outline when both metrics
    // are 0.
    const int ascent = sheet.font.ascent + sheet.font.descent == 0 ? em : sheet.font.ascent;
    QPainter& painter = sheet.painter;
    painter.setBrush(Qt::NoBrush);
    const int half = 50;
    for (const CGlyphPoint& point : outline) {
        // Multiplied before dividing, as these are integers: 500 * 1800 / 1000 is 900, while 500 /
        // 1000 would already be 0. In y, a point at the ascent comes out at the cell's top edge.
        const int cx = point.x * size / em + x;
        const int cy = point.y * size / em - ascent * size / em + y;
        const bool onCurve = point.flags & 0x0001;
        painter.setPen(QPen(onCurve ? QColor(255, 0, 0) : QColor(0, 0, 255), 10));
        if (onCurve)
            painter.drawRect(QRect(cx - half, cy - half, 2 * half, 2 * half));
        else
            painter.drawEllipse(QPoint(cx, cy), half, half);
    }
}

void drawCell(const SheetContext& sheet, const PrintCell& cell, bool fill, bool marks, bool smallText)
{
    QPainter& painter = sheet.painter;
    const GlyphSheetFont& font = sheet.font;
    const int em = SheetEmHeight(font);
    const int size = cell.size, x = cell.x, y = cell.top;
    const uint16_t advance = font.advance ? font.advance(cell.glyph) : uint16_t(font.unitsPerEm);
    // Centres the advance box in the cell. With an em of 1000, advance 600 and size 2000, u is 400
    // * 2 / 2 = 400, so the box is 1200 wide with 400 free on either side.
    const int u = ((font.unitsPerEm - advance) * size / em) / 2;
    const int boxLeft = x + u, boxRight = x + u + advance * size / em;
    // Stays null for a cell of another kind, without a callback, or when the callback has no
    // outline; such a cell gets its frame and code but no glyph.
    const std::vector<CGlyphPoint>* outline =
        cell.kind == PrintCellKind::kGlyph && font.outline ? font.outline(cell.glyph) : nullptr;
    if (outline) {
        const bool bothZero = font.ascent + font.descent == 0;
        const QPen hollow(Qt::black, 10);
        DrawGlyphOutlineScaled(painter, *outline, bothZero ? em : font.ascent, bothZero ? 0 : font.descent, x + u, y,
                               size, false, fill, fill ? nullptr : &hollow);
        if (marks)
            drawPointMarks(sheet, *outline, x + u, y, size);
    } else if (cell.kind == PrintCellKind::kMissing) {
        // The rectangle starts at y - size because y grows upward and the cell hangs down from its
        // top. The frame is drawn afterwards so that the grey does not cover it.
        painter.fillRect(QRect(boxLeft, y - size, boxRight - boxLeft, size), QColor(226, 226, 226));
    }
    painter.setPen(QPen(Qt::black, 5));
    painter.setBrush(Qt::NoBrush);
    DrawRectOutline(painter, boxLeft, y, boxRight, y - size);

    const int kind = textCodeKind(sheet.job.settings.codeKind);
    const QFont textFont = sheetFont(smallText ? kSmallFontHeight : kPageFontHeight, sheet.dpiY);
    // A CID is printed in decimal, the other kinds in upper-case hexadecimal.
    const QString code = kind == 4 ? QString::number(cell.code) : QString::number(cell.code, 16).toUpper();
    // Both offsets count downward from the bottom edge of the box, hence the subtraction. The code
    // takes the left two thirds of the width and leaves the rest to the reference character; a CID
    // has none and takes it all.
    const int textTop = y - size - cell.textTop, textBottom = y - size - cell.textBottom;
    drawSheetText(sheet, x, textTop, kind == 4 ? x + size : x + 2 * size / 3, textBottom,
                  Qt::AlignHCenter | Qt::AlignTop, code, textFont);
    if (font.gaijiFile || kind == 4 || !outline)
        return;
    const QFont referenceFont = font.fontKind == 1
                                    ? sheetFont(smallText ? kSmallFontHeight : kPageFontHeight, sheet.dpiY, true)
                                    : textFont;
    drawSheetText(sheet, x + 2 * size / 3, textTop, x + size, textBottom, Qt::AlignHCenter | Qt::AlignTop,
                  SheetReferenceText(cell.code, kind, font.fontKind), referenceFont);
}

void drawHeaderAndFooter(const SheetContext& sheet, int page)
{
    const PrintSettings& settings = sheet.job.settings;
    // The frame counts downward from the top of the page, so its y values are negated for the
    // sheet. The font name gets a band 10 mm high at the top, the page number one of 6 mm at the
    // bottom.
    const PrintPageFrame& frame = sheet.job.frame;
    const QFont pageFont = sheetFont(kPageFontHeight, sheet.dpiY);
    if (settings.printFontName)
        drawSheetText(sheet, frame.left, -frame.top, frame.right, -(frame.top + 1000), Qt::AlignHCenter | Qt::AlignTop,
                      sheet.font.fullName, pageFont);
    if (settings.printPageNumber)
        drawSheetText(sheet, frame.left, -(frame.bottom - 600), frame.right, -frame.bottom,
                      Qt::AlignHCenter | Qt::AlignBottom, QString::number(page), pageFont);
}

} // namespace

// The result is above 0 whatever the font holds, which the cell code relies on when it divides by
// it. Ascent 880 and descent 120 give 1000; a sum of 0 or less falls back on the units per em, and
// then on 1000.
int SheetEmHeight(const GlyphSheetFont& font)
{
    const int height = font.ascent + font.descent;
    if (height > 0)
        return height;
    // A font with neither ascent nor descent still prints, at its em size.
    return font.unitsPerEm > 0 ? font.unitsPerEm : 1000;
}

QString SheetReferenceText(uint32_t code, int codeKind, int fontKind)
{
    if (codeKind == CodeKind::Unicode) {
        // A symbol font files its bytes under U+F020-U+F0FF: the byte is what
        // its glyph stands for. Any other private-use code means nothing to
        // the text face, which would print some fallback face's glyph.
        if (fontKind == FontKind::Symbol && code >= 0xF020 && code <= 0xF0FF)
            return SingleByteFontByteText(code & 0xFF, fontKind);
        // Stands after the symbol test, which has already answered for U+F041 in a symbol font;
        // here the same code from another font gives an empty text.
        if (code >= 0xE000 && code <= 0xF8FF)
            return QString();
        // One QChar holds a single UTF-16 unit, so a code from U+10000 up gives no reference
        // character.
        return code < 0x10000 ? QString(QChar(char16_t(code))) : QString();
    }
    // A JIS table's single-byte rows hold the bytes themselves.
    const uint32_t sjis = ConvertCodeToSJIS(code, codeKind, fontKind);
    if ((fontKind == FontKind::Latin || fontKind == FontKind::Symbol) && sjis <= 0xFF)
        return SingleByteFontByteText(sjis, fontKind);
    return ShiftJisCodeText(sjis);
}

bool PaintGlyphSheetPage(QPainter& painter, double dpiX, double dpiY, const PrintJobLayout& job,
                         const GlyphSheetFont& font, int page, int pageLimit)
{
    // Paired with the restore() at the end, so the caller gets its painter back without the
    // sheet's scale and pens.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // 0.01 mm per unit with y upward, as the layouts measure.
    painter.scale(dpiX / 2540, -dpiY / 2540);
    const SheetContext sheet{painter, dpiX, dpiY, job, font};
    const PrintSettings& settings = job.settings;
    // The character list fills its glyphs and, at print size 0, uses the smaller text. Other print
    // types draw hollow outlines with their points marked.
    const bool list = settings.printType == PrintSettings::kCharacterList;
    const PrintWalkResult result = WalkPrintCells(job, page, pageLimit, [&](const PrintCell& cell) {
        drawCell(sheet, cell, list, !list, list && settings.printSize == 0);
    });
    // Drawn even when the walk reports a failed load; the failure only shows in the return value.
    drawHeaderAndFooter(sheet, page);
    painter.restore();
    return !result.loadFailed;
}
