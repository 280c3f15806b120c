// The pop-up text as drawn and as the table uses it beside the dragged scroll
// thumb.

#include "chartable/CharTableWnd.h"
#include "chartable/PopupText.h"
#include "platform/Settings.h"

#include "common/MainWindowFixture.h"

#include <QCursor>
#include <QScrollBar>
#include <QTest>

namespace {

// The bounding box of the pixels darker than the background.
QRect InkBox(const QImage& image)
{
    QRect box;
    // The corner pixel serves as the background sample, so no text may reach it. Requiring a
    // lightness difference of more than 60 leaves out faint anti-aliased edges.
    const QColor background = image.pixelColor(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).lightness() + 60 < background.lightness())
                box |= QRect(x, y, 1, 1);
    // Stays empty when nothing dark was found, which the callers check before measuring.
    return box;
}

TEST(PopupTextDrawing, MultiLineTextStartsAtTheMarginSingleLineIsCentred)
{
    CPopupText multi;
    multi.Create(100, 100, nullptr, kPopupMultiLine);
    multi.SetText(QStringLiteral("0123\n4567"));
    const QRect lines = InkBox(multi.grab().toImage());
    const int lineHeight = QFontMetrics(multi.font()).height();
    ASSERT_FALSE(lines.isEmpty());
    // The tolerance leaves room for the blank strip beside the first digit.
    EXPECT_LE(std::abs(lines.left() - multi.MarginX()), 2);
    EXPECT_GT(lines.height(), lineHeight); // two lines of ink
    EXPECT_GE(multi.height(), 2 * (lines.height() / 2));

    CPopupText single;
    single.Create(100, 100, nullptr, 0);
    single.SetText(QStringLiteral("0123"));
    // In a window fitted to its text, centred text and text at the margin would look alike.
    single.resize(single.width() + 40, single.height() + 20); // room on every side
    const QRect centred = InkBox(single.grab().toImage());
    ASSERT_FALSE(centred.isEmpty());
    EXPECT_LE(std::abs(centred.center().x() - single.width() / 2), 2);
    EXPECT_LE(std::abs(centred.center().y() - single.height() / 2), 3);
}

TEST(PopupTextDrawing, RightAnchoredPopupKeepsItsRightEdgeWhileTheTextGrows)
{
    CPopupText popup;
    popup.Create(300, 50, nullptr, kPopupRightAnchor);
    popup.SetText(QStringLiteral("12"));
    // Left plus width gives the anchor itself; QRect::right() would be one less.
    const int right = popup.geometry().x() + popup.geometry().width();
    EXPECT_EQ(right, 300);
    popup.SetText(QStringLiteral("1234567890"));
    EXPECT_EQ(popup.geometry().x() + popup.geometry().width(), 300);
    EXPECT_EQ(popup.geometry().y(), 50);
    // Ten digits need more than twice the width of two, so the window must have been resized for
    // the new text.
    EXPECT_GT(popup.width(), 2 * QFontMetrics(popup.font()).horizontalAdvance(QStringLiteral("12")));
}

class CharTableThumb : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Clears the table's stored settings, so values from an earlier run cannot affect the
        // test.
        DeleteRegistryTree(QString::fromLatin1(kProductSettingsKey) + QStringLiteral("\\CharTableWnd"));
    }
};

TEST_F(CharTableThumb, DraggingTheThumbShowsTheTopRowLabelLeftOfTheCursor)
{
    ASSERT_TRUE(open(FixturePath("aj1-small.otf")));
    main().RunCommand(32814);
    settle();
    auto* table = dynamic_cast<CCharTableWnd*>(state().pCharTableWnd.data());
    ASSERT_TRUE(table);
    table->resize(table->width(), 500);
    settle();
    QCursor::setPos(640, 300);
    // Read back because the platform may not place the cursor exactly where it was asked to.
    const QPoint cursor = QCursor::pos();
    QScrollBar* bar = table->verticalBar();
    // Must come first: the scroll bar emits sliderMoved only while its slider is down.
    bar->setSliderDown(true);
    bar->setSliderPosition(40);
    CPopupText* popup = table->thumbPopup();
    ASSERT_TRUE(popup);
    EXPECT_FALSE(popup->Text().isEmpty());
    EXPECT_EQ(popup->Text(), table->layout().GetTopRowLabel());
    // The pop-up's right edge lies 10 pixels left of the cursor.
    EXPECT_EQ(popup->geometry().x() + popup->geometry().width(), cursor.x() - 10);
    bar->setSliderPosition(80);
    EXPECT_EQ(popup->Text(), table->layout().GetTopRowLabel());
    bar->setSliderDown(false);
    // setSliderDown(false) already emits this signal, so a connected handler must cope with a
    // second release.
    emit bar->sliderReleased();
    EXPECT_EQ(table->thumbPopup(), nullptr);
}

} // namespace
