// The embedded-bitmap window as a user meets it: the document's command
// offers it only for a font with bitmap tables, opens and closes it for the
// glyph window and checks while it is open; the strike table holds one row
// per strike and its keys stop at both ends; what both views draw is
// compared with FreeType's own embedded bitmap of the glyph and strike.

#include "common/MainWindowFixture.h"

#include "app/ChildFrame.h"
#include "app/ChildFrameEmbeddedBitmap.h"
#include "editor/KivrelView.h"
#include "model/KivrelDoc.h"
#include "platform/FreeTypeFace.h"
#include "platform/ScreenDpi.h"

#include <QScrollBar>
#include <QSplitter>
#include <QTest>

#include <optional>

namespace {

constexpr unsigned kEmbeddedBitmapWindow = 32876;
constexpr int kMargin = 10; // the enlarged view's margins at 96 dpi

// FreeType's embedded bitmap of a glyph in a strike: the size selected by
// index, the glyph loaded with the default flags, which take the strike's
// bitmap when it has one.
struct StrikeBitmap {
    int width = 0, rows = 0, left = 0;
    std::vector<bool> black;
    bool At(int x, int y) const { return black[size_t(y * width + x)]; }
    int Ink() const { return int(std::count(black.begin(), black.end(), true)); }
};

std::optional<StrikeBitmap> FreeTypeStrikeBitmap(const QString& path, int strike, int glyph)
{
    FreeTypeFace font;
    if (!font.open(path, 0) || FT_Select_Size(font.face(), strike) != 0 ||
        FT_Load_Glyph(font.face(), FT_UInt(glyph), FT_LOAD_DEFAULT) != 0)
        return std::nullopt;
    const FT_GlyphSlot slot = font.face()->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP || slot->bitmap.pixel_mode != FT_PIXEL_MODE_MONO)
        return std::nullopt;
    StrikeBitmap bitmap{int(slot->bitmap.width), int(slot->bitmap.rows), slot->bitmap_left, {}};
    for (int y = 0; y < bitmap.rows; ++y)
        for (int x = 0; x < bitmap.width; ++x)
            bitmap.black.push_back((slot->bitmap.buffer[y * slot->bitmap.pitch + x / 8] >> (7 - x % 8)) & 1);
    return bitmap;
}

bool IsBlack(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y) == QColor(Qt::black);
}

int CountColour(const QImage& image, const QColor& colour, QRect area)
{
    int count = 0;
    area &= image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += image.pixelColor(x, y) == colour;
    return count;
}

class EmbeddedBitmapWindow : public MainWindowTest {
protected:
    void SetUp() override
    {
        CScreenDpi::SetForTesting(96, 96);
        MainWindowTest::SetUp();
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        CScreenDpi::SetForTesting(0, 0);
    }
    CCmdUI state(CChildFrame* frame)
    {
        CCmdUI ui(kEmbeddedBitmapWindow);
        frame->OnCmdMsg(kEmbeddedBitmapWindow, CmdCode::UpdateUI, &ui);
        return ui;
    }
    // Opens the fixture, shows the glyph and opens the window for it.
    CChildFrameEmbeddedBitmap* openWindow(const QString& fixture, int glyph)
    {
        doc = open(FixturePath(fixture));
        fontPath = FixturePath(fixture);
        frame = glyphFrame();
        if (!doc || !frame)
            return nullptr;
        frame->GetEditView()->ShowGlyph(glyph);
        frame->OnCmdMsg(kEmbeddedBitmapWindow, CmdCode::Command, nullptr);
        settle();
        window = qobject_cast<CChildFrameEmbeddedBitmap*>(frame->m_pEmbeddedBitmapFrame.data());
        if (window)
            window->tableView()->UpdateScrollBar();
        return window;
    }
    QImage enlarged(int strike)
    {
        window->m_nSelectedStrike = strike;
        return window->editView()->grab().toImage();
    }
    // The enlarged view's layout for the glyph's bitmap in that strike, as drawn.
    std::optional<EnlargedBitmapLayout> layoutOf(int glyph, int strike)
    {
        EmbeddedBitmap bitmap;
        if (!doc->GetEmbeddedBitmap(uint16_t(glyph), size_t(strike), bitmap))
            return std::nullopt;
        return LayoutEnlargedBitmap(bitmap, window->editView()->size(), kMargin, kMargin);
    }

    CKivrelDoc* doc = nullptr;
    CChildFrame* frame = nullptr;
    CChildFrameEmbeddedBitmap* window = nullptr;
    QString fontPath;
};

TEST_F(EmbeddedBitmapWindow, TheCommandTogglesTheWindowOnlyForAFontWithBitmapTables)
{
    ASSERT_NE(openWindow(QStringLiteral("bitmaps.otf"), 1), nullptr);
    EXPECT_TRUE(state(frame).enabled());
    EXPECT_EQ(state(frame).check(), 1);

    CEmbeddedBitmapTableView* table = window->tableView();
    const int strikes = int(doc->m_EBLC.strikes.size());
    EXPECT_EQ(table->state().strikes, strikes);
    ASSERT_EQ(strikes, 2);
    EXPECT_EQ(table->RowLabel(0), QStringLiteral("16ﾄﾞｯﾄ"));
    EXPECT_EQ(table->RowLabel(1), QStringLiteral("24ﾄﾞｯﾄ"));
    QTest::keyClick(table, Qt::Key_Up);
    EXPECT_EQ(window->m_nSelectedStrike, 0) << "Up on the first strike";
    QTest::keyClick(table, Qt::Key_End);
    EXPECT_EQ(window->m_nSelectedStrike, strikes - 1);
    QTest::keyClick(table, Qt::Key_Down);
    EXPECT_EQ(window->m_nSelectedStrike, strikes - 1) << "Down on the last strike";

    frame->OnCmdMsg(kEmbeddedBitmapWindow, CmdCode::Command, nullptr);
    settle();
    EXPECT_EQ(frame->m_pEmbeddedBitmapFrame.data(), nullptr);
    EXPECT_EQ(state(frame).check(), 0);
}

TEST_F(EmbeddedBitmapWindow, AFontWithoutBitmapTablesDoesNotOfferIt)
{
    ASSERT_NE(open(FixturePath("aj1-small.otf")), nullptr);
    EXPECT_FALSE(state(glyphFrame()).enabled());
}

TEST_F(EmbeddedBitmapWindow, RowsAndEnlargedCellsAreFreeTypesEmbeddedBitmaps)
{
    ASSERT_NE(openWindow(QStringLiteral("bitmaps.otf"), 1), nullptr);
    CEmbeddedBitmapTableView* table = window->tableView();
    window->editView()->setFixedSize(200, 400);
    const int line = QFontMetrics(table->viewport()->font()).lineSpacing();
    // Glyph 1 has a bitmap in both strikes (small horizontal, then small
    // vertical metrics), 4 only in the first, 9 has big metrics, 3 none.
    for (const int glyph : {1, 4, 9, 3}) {
        frame->GetEditView()->ShowGlyph(glyph);
        for (int strike = 0; strike < 2; ++strike) {
            SCOPED_TRACE(testing::Message() << "glyph " << glyph << " strike " << strike);
            const std::optional<StrikeBitmap> expected = FreeTypeStrikeBitmap(fontPath, strike, glyph);
            const QImage rows = table->viewport()->grab().toImage();
            const int top = table->rowHeight() * strike;
            const QImage cells = enlarged(strike);
            if (!expected) {
                // Only the label: nothing black below the label band, inside the row's frame.
                EXPECT_EQ(CountColour(rows, Qt::black, QRect(2, top + line * 3 / 2 + 3, rows.width() - 5,
                                                             table->rowHeight() - line * 3 / 2 - 6)),
                          0);
                EXPECT_EQ(CountColour(cells, Qt::white, cells.rect()), cells.width() * cells.height());
                continue;
            }
            ASSERT_GT(expected->Ink(), 0);
            const int left = (rows.width() - expected->width) / 2;
            int differences = 0;
            for (int y = 0; y < expected->rows; ++y)
                for (int x = 0; x < expected->width; ++x)
                    differences += IsBlack(rows, left + x, top + 2 * line + y) != expected->At(x, y);
            EXPECT_EQ(differences, 0) << "the row's 1:1 pixels";

            const std::optional<EnlargedBitmapLayout> layout = layoutOf(glyph, strike);
            ASSERT_TRUE(layout);
            const int cell = layout->cell;
            // Vertical metrics place the pixels a bearing's cells down, partly
            // beyond the client here: the cells the view shows are compared.
            differences = 0;
            int shown = 0;
            for (int y = 0; y < expected->rows; ++y)
                for (int x = 0; x < expected->width; ++x) {
                    const QPoint centre = layout->firstPixel + QPoint(x * cell + cell / 2, y * cell + cell / 2);
                    if (!cells.rect().contains(centre))
                        continue;
                    ++shown;
                    differences += IsBlack(cells, centre.x(), centre.y()) != expected->At(x, y);
                }
            EXPECT_GE(shown, expected->width * 3) << "at least three rows of cells";
            EXPECT_EQ(differences, 0) << "the enlarged cells";
        }
    }
}

TEST_F(EmbeddedBitmapWindow, SmallMetricsStartAtTheTopAndANegativeBearingDrawsTheOrigin)
{
    ASSERT_NE(openWindow(QStringLiteral("bitmap-cases.otf"), 2), nullptr);
    const QColor blue(0, 0, 255);
    // Glyph 2: 9 x 11 pixels, bearing -2, small horizontal metrics.
    const QImage negative = enlarged(0);
    const std::optional<EnlargedBitmapLayout> layout = layoutOf(2, 0);
    ASSERT_TRUE(layout);
    const int cell = layout->cell;
    ASSERT_GT(cell, 2);
    EXPECT_EQ(layout->firstPixel, QPoint(kMargin, kMargin)) << "from the top left margin";
    const QRect originColumn(kMargin + 2 * cell, kMargin + 1, 1, 11 * cell - 2);
    EXPECT_GT(CountColour(negative, blue, originColumn), 11 * cell / 4) << "the dotted origin line";
    EXPECT_TRUE(IsBlack(negative, kMargin + cell / 2, kMargin + cell / 2)) << "the first pixel in the first cell";

    // Glyph 3: bearing 1, so no origin line; its pixels start one cell in.
    frame->GetEditView()->ShowGlyph(3);
    const QImage plain = enlarged(0);
    const std::optional<EnlargedBitmapLayout> plainLayout = layoutOf(3, 0);
    ASSERT_TRUE(plainLayout);
    EXPECT_EQ(plainLayout->firstPixel, QPoint(kMargin + plainLayout->cell, kMargin));
    EXPECT_LE(CountColour(plain, blue, QRect(kMargin + 2 * plainLayout->cell, kMargin + 1, 1, 12 * plainLayout->cell - 2)), 1)
        << "at most where the baseline crosses";
}

TEST_F(EmbeddedBitmapWindow, ATinyWindowGivesOnePixelCellsWithoutGrid)
{
    ASSERT_NE(openWindow(QStringLiteral("bitmap-cases.otf"), 3), nullptr);
    window->editView()->setFixedSize(30, 30);
    const QImage tiny = enlarged(0);
    const std::optional<StrikeBitmap> expected = FreeTypeStrikeBitmap(fontPath, 0, 3);
    ASSERT_TRUE(expected);
    EXPECT_EQ(CountColour(tiny, QColor(0x80, 0x80, 0x80), tiny.rect()), 0) << "no grid";
    EXPECT_EQ(CountColour(tiny, Qt::black, tiny.rect()), expected->Ink()) << "one pixel per cell";
}

TEST_F(EmbeddedBitmapWindow, AZeroSizeBitmapDrawsNothing)
{
    // Glyph 1 (the space) has a 0 x 0 bitmap with an advance in the first strike.
    ASSERT_NE(openWindow(QStringLiteral("bitmap-cases.otf"), 1), nullptr);
    EmbeddedBitmap bitmap;
    ASSERT_TRUE(doc->GetEmbeddedBitmap(1, 0, bitmap));
    EXPECT_EQ(bitmap.width, 0);
    const QImage cells = enlarged(0);
    EXPECT_EQ(CountColour(cells, Qt::white, cells.rect()), cells.width() * cells.height());
    window->editView()->setFixedSize(8, 8);
    const QImage tiny = enlarged(0);
    EXPECT_EQ(CountColour(tiny, Qt::white, tiny.rect()), 64);
}

TEST_F(EmbeddedBitmapWindow, AFontWhoseTableListsNoStrikeShowsAnEmptyTable)
{
    ASSERT_NE(openWindow(QStringLiteral("bitmap-nostrike.otf"), 2), nullptr);
    EXPECT_TRUE(state(frame).enabled()) << "both tables are there";
    CEmbeddedBitmapTableView* table = window->tableView();
    EXPECT_EQ(table->state().strikes, 0);
    EXPECT_FALSE(table->verticalScrollBar()->isEnabled());
    const QImage rows = table->viewport()->grab().toImage();
    EXPECT_EQ(CountColour(rows, Qt::white, rows.rect()), rows.width() * rows.height());
    for (const Qt::Key key : {Qt::Key_Home, Qt::Key_End, Qt::Key_Up, Qt::Key_Down})
        QTest::keyClick(table, key);
    EXPECT_EQ(window->m_nSelectedStrike, 0);
    const QImage cells = enlarged(0);
    EXPECT_EQ(CountColour(cells, Qt::white, cells.rect()), cells.width() * cells.height());
}

TEST_F(EmbeddedBitmapWindow, TheWindowFollowsItsGlyphWindowAndClosesWithIt)
{
    ASSERT_NE(openWindow(QStringLiteral("bitmaps.otf"), 1), nullptr);
    QPointer<CChildFrameEmbeddedBitmap> opened = window;
    EXPECT_GT(CountColour(enlarged(1), Qt::black, window->editView()->rect()), 0) << "glyph 1 in the 24-pixel strike";
    // Glyph 4 has no bitmap in the second strike, but one in the first.
    frame->GetEditView()->ShowGlyph(4);
    EXPECT_EQ(CountColour(enlarged(1), Qt::black, window->editView()->rect()), 0);
    EXPECT_GT(CountColour(enlarged(0), Qt::black, window->editView()->rect()), 0);

    frame->close();
    settle();
    EXPECT_TRUE(opened.isNull()) << "closed with its glyph window";
}

} // namespace
