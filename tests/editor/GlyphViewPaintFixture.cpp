/*
 * Puts a real document and view into a known state, then reads rendered frames back as pixels.
 * SetUp has to run first, then Open, which gives the view its document and glyph, then Place,
 * which works out the scroll that brings the glyph origin to the wanted spot. The counting and
 * text helpers work only on the images and values handed to them.
 */
#include "GlyphViewPaintFixture.h"

#include "platform/CodeConversion.h"
#include "platform/ScreenDpi.h"

#include <QCoreApplication>
#include <QPainter>

void GlyphViewPaintTest::SetUp()
{
    RecordedMessagesTest::SetUp();
    CScreenDpi::SetForTesting(96, 96);
    m_doc = std::make_unique<CKivrelDoc>();
    m_view = std::make_unique<CKivrelView>();
    m_view->m_bFitToWindow = false;
    m_view->resize(420, 420);
    m_view->show();
    QCoreApplication::processEvents();
}

void GlyphViewPaintTest::TearDown()
{
    // Open passed the view a raw pointer, so the view lets go of the document and is destroyed
    // before the document is.
    m_view->AttachDocument(nullptr);
    m_view.reset();
    m_doc.reset();
    CScreenDpi::SetForTesting(0, 0);
}

void GlyphViewPaintTest::Open(const QString& fixture, uint32_t code)
{
    m_doc->m_LoadContext.byAutomation = true;
    m_doc->m_LoadContext.automationFace = 0;
    ASSERT_TRUE(m_doc->LoadFontFile(fixture));
    const uint16_t glyph = m_doc->GetGlyphIndex(code, 0, CodeKind::Unicode, 0);
    ASSERT_NE(glyph, 0xFFFF);
    ASSERT_TRUE(m_doc->LoadGlyph(glyph));
    m_view->AttachDocument(m_doc.get());
    // Record() finds the glyph's data through this index, so a test can edit the outline only
    // after Open.
    m_view->m_nGlyph = glyph;
}

void GlyphViewPaintTest::Place(double zoom, QPoint origin)
{
    // The rulers shift the origin, so m_Display.scale has to be set before Place. With rulers 20
    // wide and a wanted x of 60, scrollX becomes -40.
    const QSize rulers = m_view->m_Display.scale ? m_view->m_RulerSize : QSize(0, 0);
    ViewGeometry& g = m_view->m_geom;
    g.zoom = zoom;
    g.originX = 0;
    g.scrollX = rulers.width() - origin.x();
    // The mapping adds the font's ascent to the origin; the scroll position
    // takes it off again (tests probe through Client(), so a pixel either way
    // does not matter).
    g.originY = 0;
    // ViewportOrigin() is asked with no scroll, after the zoom is set; the distance from there to
    // the wanted y is then the scroll.
    g.scrollY = 0;
    g.scrollY = m_view->ViewportOrigin().y() - origin.y();
}

int CountColour(const QImage& image, const QRect& box, const QColor& colour)
{
    int count = 0;
    // A box wholly outside the image leaves nothing to loop over and counts 0.
    const QRect inside = box & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += image.pixelColor(x, y).rgb() == colour.rgb();
    return count;
}

int CountInk(const QImage& image, const QRect& box)
{
    // The metric lines (navy axes, green advances, red em box) always lie
    // under the outline; they are not what an ink probe looks for.
    static const QList<QRgb> background = {QColor(Qt::white).rgb(), qRgb(0, 0, 128), qRgb(0, 128, 0),
                                           qRgb(255, 0, 0)};
    int count = 0;
    const QRect inside = box & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += !background.contains(image.pixelColor(x, y).rgb());
    return count;
}

QRect Around(QPoint at, int half)
{
    // Both corners belong to the box, so a half of 4 gives 9 by 9 pixels.
    return QRect(at - QPoint(half, half), at + QPoint(half, half));
}

bool ShowsText(const QImage& image, QPoint topLeft, const QString& text, const QFont& font, const QColor& colour,
               const QColor& background, const QColor& ground, const QImage* beside)
{
    // Drawn on the same ground as the view's frame, so that antialiased edges come out alike.
    QImage stamp(image.size(), QImage::Format_RGB32);
    stamp.fill(ground);
    {
        QPainter painter(&stamp);
        painter.setFont(font);
        painter.setPen(colour);
        if (background.alpha() != 0) {
            painter.setBackgroundMode(Qt::OpaqueMode);
            painter.setBackground(background);
        }
        painter.drawText(QRect(topLeft, QSize(2000, 2000)), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
    }
    int own = 0;
    int matching = 0;
    for (int y = 0; y < stamp.height(); ++y)
        for (int x = 0; x < stamp.width(); ++x) {
            const QRgb pixel = stamp.pixel(x, y);
            if (pixel == ground.rgb() || (beside && beside->pixel(x, y) != ground.rgb()))
                continue;
            ++own;
            matching += image.pixel(x, y) == pixel;
        }
    // Text that leaves no pixel to compare fails instead of passing; with 30 inked pixels, 27 must
    // match.
    return own > 0 && matching * 10 >= own * 9;
}

QFont MonospaceFont(int points)
{
    QFont font(QStringLiteral("Noto Sans Mono CJK JP"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(CScreenDpi::PointsToPixels(points));
    return font;
}
