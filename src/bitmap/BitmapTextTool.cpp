/*
 * Stores the text tool's font choice, sizes the box a drag opens and draws the typed text into the
 * image. TextFontChoice reads and writes the settings and builds the QFont that RenderTextBlock
 * takes. The text is first painted into a separate grey image of the box's size, then copied pixel
 * by pixel, which is where the rows are turned over and the parts outside the image are dropped.
 */
#include "bitmap/BitmapTextTool.h"

#include "platform/CharacterFaces.h"
#include "platform/FontSubstitution.h"
#include "platform/ScreenDpi.h"
#include "platform/Settings.h"

#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

const QString kSection = QStringLiteral("FontBitmapView");
// Grey levels below this are ink; the font is drawn unsmoothed, so only
// black and white occur.
constexpr int kInkLevel = 128;

// Lays the paragraphs out one under another, each wrapped at the width, as
// the text box lays out its lines (the leading counted into each line);
// each character in the first of the font's families that has it.
void DrawWrappedText(QPainter& painter, int width, const QString& text, const QFont& font)
{
    QTextOption option;
    option.setWrapMode(kTextBlockWrap);
    const CharacterFaces faces(font.families());
    const QFont first = faces.families().isEmpty() ? font : CharacterFaces::RunFont(font, faces.families().front());
    // Runs on through all paragraphs, so each line is placed below the one before it, and the
    // layouts can then all be drawn at (0, 0).
    qreal y = 0;
    for (const QString& paragraph : text.split(u'\n')) {
        QTextLayout layout(paragraph, first, painter.device());
        layout.setTextOption(option);
        layout.setFormats(faces.formats(paragraph, font));
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // Must be set before line.height() is read, or the leading would be missing from the
            // step to the next line.
            line.setLeadingIncluded(true);
            line.setLineWidth(width);
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        layout.endLayout();
        layout.draw(&painter, QPointF(0, 0));
    }
}

} // namespace

TextFontChoice TextFontChoice::Read()
{
    TextFontChoice choice;
    ReadSettingString(kSection, QStringLiteral("TextFontName"), choice.face);
    // The size starts from the default so that a missing setting keeps it; a stored zero or
    // negative size is passed over below.
    int32_t points = choice.points, bold = 0, italic = 0, underline = 0;
    ReadSettingDword(kSection, QStringLiteral("TextFontSize"), points);
    ReadSettingDword(kSection, QStringLiteral("TextFontIsBold"), bold);
    ReadSettingDword(kSection, QStringLiteral("TextFontIsItalic"), italic);
    ReadSettingDword(kSection, QStringLiteral("TextFontIsUnderline"), underline);
    if (points > 0)
        choice.points = points;
    choice.bold = bold != 0;
    choice.italic = italic != 0;
    choice.underline = underline != 0;
    return choice;
}

void TextFontChoice::WriteFace() const
{
    WriteSettingString(kSection, QStringLiteral("TextFontName"), face);
}

void TextFontChoice::WritePoints() const
{
    WriteSettingDword(kSection, QStringLiteral("TextFontSize"), uint32_t(points));
}

void TextFontChoice::WriteStyles() const
{
    WriteSettingDword(kSection, QStringLiteral("TextFontIsBold"), bold ? 1u : 0u);
    WriteSettingDword(kSection, QStringLiteral("TextFontIsItalic"), italic ? 1u : 0u);
    WriteSettingDword(kSection, QStringLiteral("TextFontIsUnderline"), underline ? 1u : 0u);
}

int TextFontChoice::PixelHeight() const
{
    return CScreenDpi::PointsToPixels(points);
}

QString TextFontChoice::Family() const
{
    return JapaneseFamilyFor(face);
}

QFont TextFontChoice::Font(int pixels) const
{
    QFont font;
    font.setFamilies(JapaneseFamiliesFor(face));
    // QFont does not accept a pixel size of zero or less, so 1 is the least.
    font.setPixelSize(std::max(pixels, 1));
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

TextBox TextBoxOfDrag(QPoint press, QPoint release, int fontPixels, int zoom, int imageWidth)
{
    // Rows count upward, so bottom is the upper edge on the screen and stays put while top is
    // lowered. With 20 font pixels at zoom 200, height is 40: a drag from (10,100) to (15,90)
    // becomes columns 10 to 50 and rows 60 to 100. Near the image's lower or right edge the box
    // may stay smaller than that.
    TextBox box{std::min(press.x(), release.x()), std::min(press.y(), release.y()), std::max(press.x(), release.x()),
                std::max(press.y(), release.y())};
    // The font height at the magnification, in the box's units.
    const int height = zoom * fontPixels / 100;
    if (box.bottom - box.top < height)
        box.top = std::max(0, box.bottom - height);
    if (box.right - box.left < height)
        box.right = box.left + height;
    box.right = std::min(box.right, imageWidth);
    return box;
}

QList<int> TextFontSizes(const QString& face)
{
    // A scalable face answers with the standard steps; a name that is not
    // installed answers with nothing, and then takes them too.
    const QList<int> sizes = face.isEmpty() ? QList<int>() : QFontDatabase::pointSizes(face);
    return sizes.isEmpty() ? QFontDatabase::standardSizes() : sizes;
}

int PointsOfTwips(int twips)
{
    // A twip is a twentieth of a point: 1440 gives 72, and 210 gives 10.5, rounded to 11.
    return int(std::lround(twips / 20.0));
}

void RenderTextBlock(CDib& image, const TextBox& box, const QString& text, const QFont& font, bool transparent)
{
    const int width = box.right - box.left;
    const int height = box.bottom - box.top;
    // A box that starts at or beyond the image's right edge gets no positive width from
    // TextBoxOfDrag and ends here.
    if (image.IsEmpty() || width <= 0 || height <= 0)
        return;
    QImage block(width, height, QImage::Format_Grayscale8);
    block.fill(255);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter painter(&block);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setFont(font);
        painter.setPen(Qt::black);
        DrawWrappedText(painter, width, text, font);
    }
    const bool zeroDark = image.IsIndexZeroDark();
    // QImage counts rows downward and the image upward. For a box with top 4 and bottom 10, y = 0
    // goes to row 9 and y = 5 to row 4.
    for (int y = 0; y < height; ++y) {
        // The first line of text lies on the box's upper row.
        const int row = box.bottom - 1 - y;
        if (row < 0 || row >= image.Height())
            continue;
        const uchar* line = block.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            const int column = box.left + x;
            if (column < 0 || column >= image.Width())
                continue;
            if (line[x] < kInkLevel)
                image.SetBlack(column, row, zeroDark);
            else if (!transparent)
                image.SetWhite(column, row, zeroDark);
        }
    }
}
