#pragma once
// The bitmap view's text tool apart from the widgets: the font it writes
// with (kept in the settings, so it survives a restart), the box a drag
// opens (at least one line of the font high and wide), and the rendering of
// the typed text into the 1-bit image as an aliased, word-wrapped block.

#include "bitmap/Dib.h"

#include <QFont>
#include <QString>
#include <QTextOption>

struct TextFontChoice {
    QString face = QStringLiteral("ＭＳ ゴシック");
    int points = 72;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    // The stored choice; missing values keep the defaults.
    static TextFontChoice Read();
    void WriteFace() const;
    void WritePoints() const;
    void WriteStyles() const;

    // The installed family the face is drawn with: a Japanese face name
    // missing here, in any weight or variant, is drawn with the Japanese
    // face that stands for it (a Mincho for a Mincho), a Latin one with the
    // Latin face that stands for it.
    QString Family() const;
    // The pixel height of the point size on the screen.
    int PixelHeight() const;
    // The font at `pixels` pixels high, drawn without smoothing; kana and
    // kanji a Latin face lacks come from the Japanese face that goes with it.
    QFont Font(int pixels) const;
};

// A text box in image pixels, rows counted upward: the block covers columns
// left .. right - 1 and rows top .. bottom - 1.
struct TextBox {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const TextBox&) const = default;
};

// The box a drag from `press` to `release` (pixels) opens: grown downward
// and to the right to the font height at the zoom, its right edge held at
// the image's width.
TextBox TextBoxOfDrag(QPoint press, QPoint release, int fontPixels, int zoom, int imageWidth);

// The sizes (points) the size box offers for a face: the sizes a bitmap
// face has, the usual steps for a scalable one.
QList<int> TextFontSizes(const QString& face);

// A size box's twips as whole points, halves away from zero.
int PointsOfTwips(int twips);

// How the text box and the committed block break lines: at word
// boundaries, and inside a word too long for the width.
inline constexpr QTextOption::WrapMode kTextBlockWrap = QTextOption::WrapAtWordBoundaryOrAnywhere;

// Writes the text into the image inside the box: black where the glyphs
// are, and white elsewhere in the block unless transparent. Lines end at
// each line break and wrap as the text box of the box's width wraps them.
void RenderTextBlock(CDib& image, const TextBox& box, const QString& text, const QFont& font, bool transparent);
