// Which pop-up menu a right click opens, and what the menus hold.

#include "editor/ViewContextMenu.h"

#include "model/GlyphTool.h"
#include "platform/CmdTarget.h"
#include "platform/PopupMenus.h"

#include <QAction>
#include <QMenu>

#include <memory>

#include <gtest/gtest.h>

namespace {

// The Select rows switch off one condition at a time and so fix the precedence: the first flag
// wins over the second, then come the two indexes and last the final flag. An index of -1 means
// nothing was hit. With RotateSkewBox only the first flag opens a menu, and with Pen even a hit
// index of 3 opens none.
TEST(ViewContextMenu, TheToolAndWhatLiesUnderTheMouseChooseTheMenu)
{
    struct Case {
        ContextMenuInput in;
        int menu;
    } const cases[] = {
        {{GlyphTool::Select, true, true, 3, 2, true}, ViewPopupMenu::Selection},
        {{GlyphTool::Select, false, true, 3, 2, true}, ViewPopupMenu::Default},
        {{GlyphTool::Select, false, false, 3, 2, true}, ViewPopupMenu::Point},
        {{GlyphTool::Select, false, false, -1, 2, true}, ViewPopupMenu::Segment},
        {{GlyphTool::Select, false, false, -1, -1, true}, ViewPopupMenu::GuideLine},
        {{GlyphTool::Select, false, false, -1, -1, false}, ViewPopupMenu::Default},
        {{GlyphTool::RotateSkewBox, true, false, -1, -1, false}, ViewPopupMenu::RotateSkew},
        {{GlyphTool::RotateSkewBox, false, false, -1, -1, false}, ViewPopupMenu::None},
        {{GlyphTool::Pen, false, false, 3, -1, false}, ViewPopupMenu::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseContextMenu(c.in), c.menu) << int(c.in.tool);
}

// The commands of a pop-up menu as the program builds it, sub-menus included.
std::vector<unsigned> Ids(int menu)
{
    // Declared before the menu, so it is destroyed after the menu that was built with it.
    CCmdTarget route;
    std::unique_ptr<QMenu> popup(CreatePopupMenu(unsigned(menu), route, nullptr));
    std::vector<unsigned> ids;
    // findChildren searches recursively, which brings in the actions of sub-menus. Actions whose
    // command id is 0 are left out.
    for (QAction* action : popup->findChildren<QAction*>())
        if (const unsigned id = CCmdTarget::CommandIdOf(*action))
            ids.push_back(id);
    return ids;
}

TEST(ViewContextMenu, MenusHoldTheirCommands)
{
    // The lists are compared in order, so moving a command within its menu fails the test just as
    // removing one does.
    const std::vector<unsigned> edit {57643, 57644, 57635, 57634, 57637, 32815, 57642, 33077, 32818};
    EXPECT_EQ(Ids(ViewPopupMenu::Default), edit);
    std::vector<unsigned> selection = edit;
    selection.insert(selection.end(), {32866, 32867, 32868, 32869, 32870});
    EXPECT_EQ(Ids(ViewPopupMenu::Selection), selection);
    // Index 9 is just behind the nine edit commands, so 32865 comes before 32866. The list is
    // changed only after the Selection menu has been compared with it.
    selection.insert(selection.begin() + 9, 32865);
    EXPECT_EQ(Ids(ViewPopupMenu::RotateSkew), selection);
    EXPECT_EQ(Ids(ViewPopupMenu::Point), (std::vector<unsigned> {32822, 33175, 32823, 32824, 33158}));
    EXPECT_EQ(Ids(ViewPopupMenu::Segment),
              (std::vector<unsigned> {33187, 33188, 33194, 33189, 33190, 33191, 33192, 33193}));
    EXPECT_EQ(Ids(ViewPopupMenu::GuideLine), (std::vector<unsigned> {32853, 32854, 32935}));
    CCmdTarget route;
    std::unique_ptr<QMenu> guide(CreatePopupMenu(ViewPopupMenu::GuideLine, route, nullptr));
    EXPECT_EQ(guide->title(), QStringLiteral("補助線上右マウスボタンによるポップアップメニュー"));
}

} // namespace
