#pragma once
// The real editing view on a document, offscreen, with its frames rendered
// into images for pixel probes. The view sits at 96 dpi with the glyph origin
// where a test puts it.

#include "editor/KivrelView.h"
#include "model/KivrelDoc.h"

#include "common/TestSupport.h"

#include <QColor>
#include <QFont>
#include <QImage>

#include <memory>

class GlyphViewPaintTest : public RecordedMessagesTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens a fixture font and shows its glyph of `code`.
    void Open(const QString& fixture, uint32_t code);
    // The zoom, with the glyph origin at `origin` in the viewport.
    void Place(double zoom, QPoint origin);
    CCharData& Record() { return m_doc->m_CharData[size_t(m_view->m_nGlyph)]; }
    QImage Frame() { return m_view->RenderFrame(); }
    QPoint Client(int x, int y) const { return m_view->GlyphToClient(x, y); }

    std::unique_ptr<CKivrelDoc> m_doc;
    std::unique_ptr<CKivrelView> m_view;
};

// Pixels of exactly this colour in the box (clipped to the image).
int CountColour(const QImage& image, const QRect& box, const QColor& colour);
// Pixels in the box that are neither white nor a metric line.
int CountInk(const QImage& image, const QRect& box);
// A box of the given half-size around a point.
QRect Around(QPoint at, int half);

// Whether `text`, drawn on `ground` with its top-left corner at `topLeft` in
// that font and colour (on an opaque `background` unless it is transparent),
// is what the image shows there: nine in ten of the pixels the text inks come
// out the same. Where `beside` (the image drawn without the text) is given,
// a pixel it inks belongs to what else is drawn there and is not compared.
bool ShowsText(const QImage& image, QPoint topLeft, const QString& text, const QFont& font, const QColor& colour,
               const QColor& background = Qt::transparent, const QColor& ground = Qt::white,
               const QImage* beside = nullptr);

// The monospace face of the rulers and the coordinate labels at a point size.
QFont MonospaceFont(int points);
