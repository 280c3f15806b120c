// The point table beside the glyph shows every change of the outline as it
// happens: a point dragged in the view, Undo and Redo.

#include "app/ChildFrameCodeBar.h"
#include "editor/GridView.h"

#include "ViewToolsOnFrameFixture.h"

#include <QMenu>
#include <QScrollBar>

namespace {

using namespace view_tools;

constexpr unsigned kUndoCommand = 57643;
constexpr unsigned kRedoCommand = 57644;

// Counts the paints a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

class PointTableFollows : public ViewToolsOnFrame {
protected:
    void SetUp() override
    {
        ViewToolsOnFrame::SetUp();
        if (HasFatalFailure())
            return;
        shown().m_Outline = Bar(100, 100, 500, 300);
        m_doc->ResetUndoHistory(glyph());
        // View > 数値テーブルを表示(L), as the user clicks it.
        for (QAction* action : main().ActionsFor(CodeBarId::PointTable)) {
            if (qobject_cast<QMenu*>(action->parent()) && action->text().startsWith(QStringLiteral("数値テーブル"))) {
                action->trigger();
                break;
            }
        }
        settle();
        ASSERT_TRUE(glyphFrame()->IsPointTableShown());
        m_counter = std::make_unique<PaintCounter>(table());
    }
    CGridView* table() { return glyphFrame()->pointTable(); }
    // The tool bar's Undo (57643) or Redo (57644) button, as the user clicks it.
    void click(unsigned id)
    {
        main().OnIdleUpdateCmdUI();
        const QList<QAction*> actions = main().ActionsFor(id);
        ASSERT_FALSE(actions.isEmpty()) << id;
        ASSERT_TRUE(actions.front()->isEnabled()) << id;
        actions.front()->trigger();
    }
    // Whether the table painted itself anew since the last call.
    bool repainted()
    {
        settle();
        const bool painted = m_counter->paints > 0;
        m_counter->paints = 0;
        return painted;
    }

    std::unique_ptr<PaintCounter> m_counter;
};

TEST_F(PointTableFollows, ADraggedPointUndoAndRedoShowInTheTable)
{
    repainted();
    drag(at(500, 300), at(600, 350));
    ASSERT_NE(shown().m_Outline[2].x, 500);
    EXPECT_TRUE(repainted()) << "after the drag";

    click(kUndoCommand);
    ASSERT_EQ(shown().m_Outline[2].x, 500);
    EXPECT_TRUE(repainted()) << "after Undo";

    click(kRedoCommand);
    ASSERT_NE(shown().m_Outline[2].x, 500);
    EXPECT_TRUE(repainted()) << "after Redo";
}

TEST_F(PointTableFollows, TheScrollRangeFollowsThePointCountThroughUndo)
{
    shown().m_Outline.assign(200, CGlyphPoint(10, 10, On));
    shown().m_Outline.front().flags = S;
    shown().m_Outline.back().flags = E;
    m_doc->SaveUndo(glyph());
    table()->UpdateScrollRange();
    ASSERT_GT(table()->scrollBar()->maximum(), 0);
    click(kUndoCommand);
    ASSERT_EQ(shown().m_Outline.size(), 4u);
    EXPECT_EQ(table()->scrollBar()->maximum(), 0);
}

} // namespace
