// The bars' buttons follow the glyph as the user edits it: each idle update
// asks the outline afresh, however much of it the update before worked out
// once for all its buttons.

#include "app/MainFrameBars.h"
#include "geometry/ContourWalk.h"

#include "common/MainWindowFixture.h"

#include <QTest>

namespace {

constexpr unsigned kCopy = 57634;
constexpr unsigned kDelete = 32815;
constexpr unsigned kGlue = 32791;

class BarStatesFollowEdits : public SmallFontOnFrameTest {
protected:
    // Whether the bar's button of the command is enabled after an idle update.
    bool enabledOnBar(unsigned id)
    {
        main().OnIdleUpdateCmdUI();
        for (QAction* action : main().bars().commandActions())
            if (CCmdTarget::CommandIdOf(*action) == id)
                return action->isEnabled();
        ADD_FAILURE() << "no button for " << id;
        return false;
    }
    size_t contours() { return FindContours(m_doc->m_CharData[size_t(view()->GetShownGlyph())].m_Outline).size(); }
};

TEST_F(BarStatesFollowEdits, EachIdleUpdateSeesTheSelectionAndTheContoursOfTheMomentBefore)
{
    ASSERT_GE(contours(), 2u) << "the shown glyph can be glued";
    const struct {
        const char* step;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool copy, erase, glue;
    } steps[] = {
        {"as opened", 0, {}, false, false, true},
        {"everything selected", Qt::Key_A, Qt::ControlModifier, true, true, true},
        {"every contour deleted", Qt::Key_Delete, {}, false, false, false},
        {"the deletion undone, unselected", Qt::Key_Z, Qt::ControlModifier, false, false, true},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        if (s.key != 0)
            pressOnView(s.key, s.modifiers);
        EXPECT_EQ(enabledOnBar(kCopy), s.copy);
        EXPECT_EQ(enabledOnBar(kDelete), s.erase);
        EXPECT_EQ(enabledOnBar(kGlue), s.glue);
    }
}

// A key asks its command's state at the moment it is pressed, outside any
// round of updates: keys pressed one after the other, with no idle moment
// between, each see the selection the key before made.
TEST_F(BarStatesFollowEdits, AKeyRightAfterASelectionChangeSeesTheNewSelection)
{
    CCharData& shown = m_doc->m_CharData[size_t(view()->GetShownGlyph())];
    ASSERT_FALSE(shown.m_Outline.empty());
    const std::vector<CGlyphPoint> opened = shown.m_Outline;
    QApplication::setActiveWindow(&main());
    view()->setFocus();
    QTest::keyClick(view(), Qt::Key_Delete); // nothing selected: nothing to delete
    EXPECT_EQ(shown.m_Outline, opened);
    QTest::keyClick(view(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(view(), Qt::Key_Delete);
    EXPECT_TRUE(shown.m_Outline.empty());
    QTest::keyClick(view(), Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(shown.m_Outline.size(), opened.size());
    QTest::keyClick(view(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(view(), Qt::Key_D, Qt::ControlModifier);
    QTest::keyClick(view(), Qt::Key_Delete);
    EXPECT_EQ(shown.m_Outline.size(), opened.size()) << "deselected before the delete";
}

} // namespace
