// The bars' buttons follow what changes what a command can do, soon after it
// happens, with nothing updating them on a clock: a selection made with the
// mouse or the keys, a change to the font, another child window made
// active, another program filling the clipboard. Each step goes through the
// user's route (a click at the pixel, a key) and waits for the button,
// which no test asks to update.

#include "common/MainWindowFixture.h"

#include <QClipboard>
#include <QImage>
#include <QMdiArea>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr unsigned kCopyId = 57634;
constexpr unsigned kDeleteId = 32815;
constexpr unsigned kPasteId = 57637;
constexpr unsigned kSaveId = 57603;
constexpr int kPromptlyMs = 2000;

class CommandStatesFollowChanges : public SmallFontOnFrameTest {
protected:
    void SetUp() override
    {
        SmallFontOnFrameTest::SetUp();
        if (HasFatalFailure())
            return;
        m_doc->m_Settings.bSnapToGrid = 0;
        QApplication::setActiveWindow(&main());
        settle();
    }
    QAction* button(unsigned id)
    {
        for (QAction* action : main().bars().commandActions())
            if (CCmdTarget::CommandIdOf(*action) == id)
                return action;
        ADD_FAILURE() << "no button for " << id;
        return nullptr;
    }
    // Whether the button comes to show that state without anyone asking.
    bool comesTo(unsigned id, bool enabled)
    {
        QAction* action = button(id);
        return action && QTest::qWaitFor([&] { return action->isEnabled() == enabled; }, kPromptlyMs);
    }
    QWidget* port() { return view()->viewport(); }
    const std::vector<CGlyphPoint>& outline() { return m_doc->m_CharData[size_t(view()->m_nGlyph)].m_Outline; }
    // An on-curve point of the shown glyph well inside the view.
    QPoint onCurvePixel()
    {
        const QRect inside = port()->rect().adjusted(60, 60, -60, -60);
        for (const CGlyphPoint& p : outline()) {
            const QPoint at = view()->GlyphToClient(p.x, p.y);
            if (p.IsOnCurve() && inside.contains(at))
                return at;
        }
        return {-1, -1};
    }
    // A pixel of the view far from every point.
    QPoint emptyPixel()
    {
        const QPoint corner = port()->rect().topLeft() + QPoint(view()->m_RulerSize.width() + 12, view()->m_RulerSize.height() + 12);
        for (const CGlyphPoint& p : outline())
            if ((view()->GlyphToClient(p.x, p.y) - corner).manhattanLength() < 40)
                return {-1, -1};
        return corner;
    }
};

TEST_F(CommandStatesFollowChanges, ASelectionMadeWithTheMouseOrTheKeysEnablesAndGreysTheEditButtons)
{
    ASSERT_TRUE(comesTo(kCopyId, false));
    const QPoint point = onCurvePixel();
    const QPoint empty = emptyPixel();
    ASSERT_NE(point, QPoint(-1, -1));
    ASSERT_NE(empty, QPoint(-1, -1));
    // Copy takes whole contours; Delete takes points too.
    const struct {
        const char* step;
        std::function<void()> act;
        bool copy, erase;
    } steps[] = {
        {"a point clicked", [&] { QTest::mouseClick(port(), Qt::LeftButton, {}, point); }, false, true},
        {"an empty place clicked", [&] { QTest::mouseClick(port(), Qt::LeftButton, {}, empty); }, false, false},
        {"everything selected with the keys", [&] { QTest::keyClick(view(), Qt::Key_A, Qt::ControlModifier); }, true, true},
        {"the selection dropped with a click", [&] { QTest::mouseClick(port(), Qt::LeftButton, {}, empty); }, false, false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        view()->setFocus();
        s.act();
        EXPECT_TRUE(comesTo(kCopyId, s.copy));
        EXPECT_TRUE(comesTo(kDeleteId, s.erase));
    }
}

// 上書き保存 comes on with the first change and goes with the save.
TEST_F(CommandStatesFollowChanges, AChangeToTheFontEnablesSaveAndTheSaveGreysIt)
{
    ASSERT_TRUE(comesTo(kSaveId, false));
    view()->setFocus();
    QTest::keyClick(view(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(view(), Qt::Key_Right);
    ASSERT_TRUE(m_doc->IsModified());
    EXPECT_TRUE(comesTo(kSaveId, true));
    QTest::keyClick(&main(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_FALSE(m_doc->IsModified());
    EXPECT_TRUE(comesTo(kSaveId, false));
}

// Two glyph windows, everything selected in one and nothing in the other:
// the edit buttons follow the window a click makes active.
TEST_F(CommandStatesFollowChanges, AnotherGlyphWindowMadeActiveBringsItsOwnStatesToTheBars)
{
    // A click on the title bar activates the window and leaves its selection.
    const auto clickTitle = [](CChildFrame* frame) {
        QTest::mouseClick(frame, Qt::LeftButton, {}, QPoint(frame->width() / 2, frame->widget()->y() / 2));
    };
    CChildFrame* first = glyphFrame();
    view()->setFocus();
    QTest::keyClick(view(), Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(comesTo(kCopyId, true));
    m_doc->ShowGlyph({1, 0, 0, 0, uint16_t(m_doc->GetGlyphIndex(0x3044, 0, 3, 0))});
    settle();
    CChildFrame* second = glyphFrame();
    ASSERT_NE(second, first);
    EXPECT_TRUE(comesTo(kCopyId, false));

    const struct {
        const char* route;
        std::function<void()> act;
        CChildFrame* active;
        bool selected;
    } switches[] = {
        {"a click on the first window's title", [&] { clickTitle(first); }, first, true},
        {"a click on the second window's title", [&] { clickTitle(second); }, second, false},
    };
    for (const auto& s : switches) {
        SCOPED_TRACE(s.route);
        s.act();
        ASSERT_TRUE(QTest::qWaitFor([&] { return glyphFrame() == s.active; }, kPromptlyMs));
        EXPECT_TRUE(comesTo(kCopyId, s.selected));
    }
}

// Another program copying or clearing the clipboard, while the user does
// nothing in this one, turns Paste on and off.
TEST_F(CommandStatesFollowChanges, AnotherProgramFillingTheClipboardEnablesPaste)
{
    ASSERT_TRUE(comesTo(kPasteId, false));
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::black);
    QGuiApplication::clipboard()->setImage(picture);
    EXPECT_TRUE(comesTo(kPasteId, true));
    QGuiApplication::clipboard()->clear();
    EXPECT_TRUE(comesTo(kPasteId, false));
}

} // namespace
