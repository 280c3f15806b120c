// The embedded-bitmap window as a user meets it: the document's command
// offers it only for a font with bitmap tables, opens and closes it for the
// glyph window and checks while it is open; the strike table holds one row
// per strike and its keys stop at both ends.

#include "common/MainWindowFixture.h"

#include "app/ChildFrame.h"
#include "app/ChildFrameEmbeddedBitmap.h"
#include "model/KivrelDoc.h"

#include <QTest>

namespace {

constexpr unsigned kEmbeddedBitmapWindow = 32876;

class EmbeddedBitmapWindow : public MainWindowTest {
protected:
    CCmdUI state(CChildFrame* frame)
    {
        CCmdUI ui(kEmbeddedBitmapWindow);
        frame->OnCmdMsg(kEmbeddedBitmapWindow, CmdCode::UpdateUI, &ui);
        return ui;
    }
};

} // namespace

TEST_F(EmbeddedBitmapWindow, TheCommandTogglesTheWindowOnlyForAFontWithBitmapTables)
{
    CKivrelDoc* doc = open(FixturePath("bitmaps.otf"));
    ASSERT_NE(doc, nullptr) << (MessageRecorder::instance().empty() ? QString() : MessageRecorder::instance().last().text).toStdString();
    CChildFrame* frame = glyphFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(state(frame).enabled());
    EXPECT_EQ(state(frame).check(), 0);
    frame->OnCmdMsg(kEmbeddedBitmapWindow, CmdCode::Command, nullptr);
    settle();
    auto* embedded = qobject_cast<CChildFrameEmbeddedBitmap*>(frame->m_pEmbeddedBitmapFrame.data());
    ASSERT_NE(embedded, nullptr);
    EXPECT_EQ(state(frame).check(), 1);

    CEmbeddedBitmapTableView* table = embedded->tableView();
    ASSERT_NE(table, nullptr);
    table->UpdateScrollBar();
    const int strikes = int(doc->m_EBLC.strikes.size());
    EXPECT_EQ(table->state().strikes, strikes);
    ASSERT_GE(strikes, 2);
    QTest::keyClick(table, Qt::Key_Up);
    EXPECT_EQ(embedded->m_nSelectedStrike, 0) << "Up on the first strike";
    QTest::keyClick(table, Qt::Key_End);
    EXPECT_EQ(embedded->m_nSelectedStrike, strikes - 1);
    QTest::keyClick(table, Qt::Key_Down);
    EXPECT_EQ(embedded->m_nSelectedStrike, strikes - 1) << "Down on the last strike";
    // Painting both views reads the glyph's bitmaps without trouble.
    embedded->grab();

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
