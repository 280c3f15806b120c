// The related-character window as the user meets it: opened from the View
// command on a font, offscreen, following the edited glyph and opening
// glyphs by clicks; its settings and placement outlive the window.

#include "chartable/BushuRelationshipLayout.h"
#include "chartable/BushuRelationshipSettings.h"
#include "chartable/BushuRelationshipWnd.h"

#include "model/KivrelDoc.h"
#include "platform/Settings.h"

#include "common/MainWindowFixture.h"

#include <QTest>
#include <QWheelEvent>

namespace {

// Drives the related-character window through the main window's own command and checks what the
// document and the stored settings hold afterwards. Open loads the font into m_doc, shows a
// character, runs the command and hands back the window the document keeps, so the helpers that
// use m_doc or a window need it first. SetUp wipes the window's stored settings, so each fixture
// test starts from the defaults. The last test needs no window and checks the messages for a typed
// size.
constexpr unsigned kRelatedWindow = 33119;

class RelatedWindow : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        DeleteRegistryTree(QString::fromLatin1(kProductSettingsKey) + QStringLiteral("\\BushuRelationshipWnd"));
    }
    void ShowCode(uint32_t code)
    {
        GlyphShowRequest request;
        request.dwCode = code;
        request.nCodeKind = 3;
        m_doc->ShowGlyph(request);
        settle();
    }
    // Shows the code before running the command, so that the window opens on that character. The
    // result is null when the font does not open or the document holds no window of this type, so
    // each caller asserts it first.
    CBushuRelationshipWnd* Open(uint32_t code)
    {
        m_doc = open(FixturePath("aj1-small.otf"));
        if (!m_doc)
            return nullptr;
        ShowCode(code);
        main().RunCommand(kRelatedWindow);
        settle();
        return dynamic_cast<CBushuRelationshipWnd*>(m_doc->m_pRelatedWnd.data());
    }
    // Reads the layout as it is now: after a scroll, a resize or a change of character the point
    // has to be asked for again.
    static QPoint CellCentre(const CBushuRelationshipWnd& window, int index)
    {
        const CBushuRelationshipLayout& layout = window.Layout();
        return layout.CellOrigin(index) + QPoint(layout.m_nCellWidth / 2, layout.GetCellHeight() / 2);
    }
    // Delta is in Qt's wheel units, 120 to a usual notch and negative for down. sendEvent delivers
    // at once, so the event can live on the stack.
    static void Wheel(CBushuRelationshipWnd& window, int delta)
    {
        const QPoint at = CellCentre(window, 0);
        QWheelEvent event(at, window.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&window, &event);
    }
    CKivrelDoc* m_doc = nullptr;
};

TEST_F(RelatedWindow, OpensOnTheEditedCharacterAndFollowsTheView)
{
    CBushuRelationshipWnd* window = Open(0x4E91); // 云
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" - 関連文字一覧")));
    EXPECT_TRUE(m_doc->IsRelatedWindowOpen());
    // A character may stand in more than one group. Cell indexes run through the groups in order:
    // 0 and 1 are 96F2, 2 is 98F2, 3 is 4E95, which is what the click tests below rely on.
    EXPECT_EQ(window->Layout().m_groups,
              (std::vector<CDWordArray2>{{0x96F2}, {0x96F2, 0x98F2}, {0x4E95, 0x4E9C}}));
    EXPECT_EQ(window->Settings().nFontSize, 36);
    EXPECT_EQ(window->Settings().nSampleSize, 16);
    EXPECT_EQ(window->Settings().nDrawOrder, 1);
    ShowCode(0x4E08); // 丈
    EXPECT_EQ(window->Character(), 0x4E08u);
    EXPECT_EQ(window->Layout().m_nTopRow, 0);
}

TEST_F(RelatedWindow, DoubleClickOpensTheCellsGlyph)
{
    CBushuRelationshipWnd* window = Open(0x4E91);
    ASSERT_NE(window, nullptr);
    // With the settings wiped a single click must not open anything, so the view still shows 4E91
    // until the double click.
    QTest::mouseClick(window, Qt::LeftButton, {}, CellCentre(*window, 3));
    settle();
    EXPECT_EQ(m_doc->GetActiveViewCode(), 0x4E91u);
    QTest::mouseDClick(window, Qt::LeftButton, {}, CellCentre(*window, 3));
    settle();
    EXPECT_EQ(m_doc->GetActiveViewCode(), 0x4E95u); // 井
    EXPECT_EQ(window->Character(), 0x4E95u);
}

TEST_F(RelatedWindow, SingleClickOpensWhenSetAndTheDoubleClickAddsNothing)
{
    // Written before Open, so that the setting is already there when the window is created.
    WriteSettingDword(QStringLiteral("BushuRelationshipWnd"), QStringLiteral("SGClick"), 1);
    CBushuRelationshipWnd* window = Open(0x4E91);
    ASSERT_NE(window, nullptr);
    QTest::mouseClick(window, Qt::LeftButton, {}, CellCentre(*window, 2));
    settle();
    EXPECT_EQ(m_doc->GetActiveViewCode(), 0x98F2u); // 飲
    // The list now follows 飲; a double click on the same place must not open again.
    const uint32_t shown = m_doc->GetActiveViewCode();
    QTest::mouseDClick(window, Qt::LeftButton, {}, QPoint(-1, -1));
    settle();
    EXPECT_EQ(m_doc->GetActiveViewCode(), shown);
}

TEST_F(RelatedWindow, WheelScrollsOneRowDownAndNothingWhenAllIsVisible)
{
    CBushuRelationshipWnd* window = Open(0x4E08); // 丈: its radical row fills rows
    ASSERT_NE(window, nullptr);
    const CBushuRelationshipLayout& layout = window->Layout();
    // Leaves height for one row only. With more than two rows in all, top row 2 can then be
    // reached.
    window->resize(layout.m_nCellWidth + 30, layout.m_nGridTop + layout.GetCellHeight() + 10);
    settle();
    ASSERT_GT(layout.m_nRowCount, 2);
    ASSERT_EQ(layout.m_nVisibleRows, 1);
    // A delta far below one notch still has to move a whole row.
    Wheel(*window, -1);
    EXPECT_EQ(layout.m_nTopRow, 1);
    Wheel(*window, -720);
    EXPECT_EQ(layout.m_nTopRow, 2);
    Wheel(*window, 120);
    EXPECT_EQ(layout.m_nTopRow, 1);
    window->resize(1200, 1000);
    settle();
    Wheel(*window, -120);
    EXPECT_EQ(window->Layout().m_nTopRow, 0);
}

TEST_F(RelatedWindow, ClosingKeepsTheObjectAndTheSettingsAndPlacementSurvive)
{
    CBushuRelationshipWnd* window = Open(0x4E91);
    ASSERT_NE(window, nullptr);
    // QPointer turns null when the object is destroyed, which tells a closed window from a deleted
    // one.
    QPointer<QWidget> first = window;
    window->move(120, 90);
    window->resize(500, 300);
    settle();
    const QRect placed = window->geometry();
    window->close();
    settle();
    EXPECT_FALSE(m_doc->IsRelatedWindowOpen());
    EXPECT_FALSE(first.isNull());
    uint32_t order = 0;
    // SetUp deleted the key, so a value found here was written during this test, although nobody
    // changed the draw order.
    EXPECT_TRUE(ReadSettingDword(QStringLiteral("BushuRelationshipWnd"), QStringLiteral("DrawOrder"), order));
    EXPECT_EQ(order, 1u);
    main().RunCommand(kRelatedWindow);
    settle();
    auto* again = dynamic_cast<CBushuRelationshipWnd*>(m_doc->m_pRelatedWnd.data());
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(first.isNull()); // the old object went with the new opening
    EXPECT_EQ(again->geometry(), placed);
}

// An empty message means the text is accepted, and both ends of the range are. "0" counts as a
// number out of range, while "-5" gets the same message as "abc".
TEST(RelatedSizeError, AcceptsTwelveToFiveHundredTwelve)
{
    const QString range = QStringLiteral("12 から 512 までの整数を入力してください。");
    const struct {
        const char* text;
        QString message;
    } cases[] = {
        {"12", {}}, {"512", {}}, {"36", {}}, {"11", range}, {"513", range}, {"0", range},
        {"abc", QStringLiteral("正の整数を入力してください。")}, {"-5", QStringLiteral("正の整数を入力してください。")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RelatedSizeError(QString::fromLatin1(c.text)), c.message) << c.text;
}

} // namespace
