// Dialogs of the glyph view driven by keys alone, as a user types them: the
// value typed after a label's Alt+key lands in that label's field and acts.

#include "editor/GuideLinePropertyDlg.h"
#include "editor/SelectRangeDialogs.h"
#include "sheets/NumberField.h"

#include "ViewToolsOnFrameFixture.h"
#include "common/TestScope.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace {

using namespace view_tools;

// Keys to the widget that has the focus, as the keyboard sends them.
void TypeKeys(const QString& text)
{
    // The focus is looked up on each call, so the keys follow an Alt+key that has moved it. Some
    // widget must have the focus, as focusWidget() is null otherwise.
    QTest::keyClicks(QApplication::focusWidget(), text);
}
void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

// Runs `action` once a modal dialog is up, from its own event loop.
void WhenDialogUp(std::function<void(QWidget*)> action, QDeadlineTimer deadline = QDeadlineTimer(60000))
{
    // A modal dialog blocks the code that opens it, so this has to be queued before the click that
    // brings the dialog up. The scope object is the timer's context: Qt drops the shot if that
    // object is gone.
    QTimer::singleShot(5, RunningTestScope(), [action = std::move(action), deadline]() mutable {
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialog && dialog->isVisible()) {
            dialog->activateWindow();
            // Typed keys need a focus widget, which is there only once the window is active.
            EXPECT_TRUE(QTest::qWaitForWindowActive(dialog, 30000));
            action(dialog);
        } else if (!deadline.hasExpired()) {
            // The same deadline is handed on. Leaving it to the default argument would start a new
            // 60 seconds at every 5 ms retry, and the wait would never end.
            WhenDialogUp(std::move(action), deadline);
        } else {
            ADD_FAILURE() << "no dialog came up";
        }
    });
}

class TypedDialogRoutes : public ViewToolsOnFrame {
protected:
    void SetUp() override
    {
        ViewToolsOnFrame::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so the failure has to
        // be checked here before main() is used.
        if (HasFatalFailure())
            return;
        QApplication::setActiveWindow(&main());
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main()));
    }
    // A right click at the font-unit point: the press, then the menu request
    // the window system sends after it.
    QMenu* rightClick(int x, int y)
    {
        const QPoint client = at(x, y);
        QTest::mousePress(port(), Qt::RightButton, {}, client);
        QTest::mouseRelease(port(), Qt::RightButton, {}, client);
        QContextMenuEvent request(QContextMenuEvent::Mouse, client, port()->mapToGlobal(client));
        QCoreApplication::sendEvent(port(), &request);
        settle();
        return view()->m_pPopupMenu;
    }
    // Clicks the item of the shown pop-up menu.
    static void clickItem(QMenu* menu, const QString& text)
    {
        ASSERT_NE(menu, nullptr);
        QAction* item = nullptr;
        // The text must match in full, and if two items share it the last one is taken.
        for (QAction* action : menu->actions())
            if (action->text() == text)
                item = action;
        ASSERT_NE(item, nullptr) << text.toStdString();
        ASSERT_TRUE(item->isEnabled());
        // The click goes to the item's rectangle, through the menu's own mouse handling, so the
        // menu must still be open.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    }
};

TEST_F(TypedDialogRoutes, TheMoveDialogTypedByKeysMovesTheSelectionByExactlyWhatWasTyped)
{
    // This has to be a copy, because the move changes the outline it is compared with.
    const std::vector<CGlyphPoint> before = shown().m_Outline;
    ASSERT_FALSE(before.empty());
    port()->setFocus();
    QTest::keyClick(port(), Qt::Key_A, Qt::ControlModifier);
    ASSERT_NE(shown().m_Edit->m_bSelection, 0);
    QRect box;
    // Each point counts as a 1 by 1 rectangle, since uniting with a null QRect of size 0 by 0
    // would leave the point out. The centre of the box is where the right click lands, inside the
    // selection.
    for (const CGlyphPoint& p : before)
        box |= QRect(p.x, p.y, 1, 1);

    bool typed = false;
    WhenDialogUp([&typed](QWidget* dialog) {
        auto* move = qobject_cast<CSelectRangeMove*>(dialog);
        ASSERT_NE(move, nullptr);
        EXPECT_EQ(QApplication::focusWidget(), move->xField()->Edit()) << "横(X) has the focus";
        TypeKeys(QStringLiteral("10"));
        PressKey(Qt::Key_Y, Qt::AltModifier);
        // Ctrl+A selects what the field already holds, so that -20 replaces it and is not added to
        // it.
        PressKey(Qt::Key_A, Qt::ControlModifier);
        TypeKeys(QStringLiteral("-20"));
        // Set before Enter, which closes the dialog. If an ASSERT above leaves the lambda early,
        // the flag stays false and the test stops at its check of it.
        typed = true;
        PressKey(Qt::Key_Return);
        if (dialog->isVisible()) {
            ADD_FAILURE() << "Enter left the dialog open";
            // Without this the dialog's event loop would go on and the click that opened it would
            // not return.
            dialog->close();
        }
    });
    clickItem(rightClick(box.center().x(), box.center().y()), QStringLiteral("移動..."));
    settle();
    ASSERT_TRUE(typed);
    const std::vector<CGlyphPoint>& after = shown().m_Outline;
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].x, before[i].x + 10) << i;
        EXPECT_EQ(after[i].y, before[i].y - 20) << i;
        // Ctrl+A selected the points after the copy was taken, so the Selected bit is masked out
        // on both sides.
        EXPECT_EQ(after[i].flags & ~PointFlag::Selected, before[i].flags & ~PointFlag::Selected) << i;
    }
}

TEST_F(TypedDialogRoutes, TheGuidePropertiesTypedByKeysSetTheOffsetNotTheAngle)
{
    // One vertical guide at offset 800 with angle 0, so the right click at x = 800 hits it.
    view()->m_GuideLines.vertical = {CGuideLine(800, 0)};
    WhenDialogUp([](QWidget*) {
        // If Alt+O did not reach the offset field, 1100 would go to whichever field has the focus,
        // and the checks of offset and angle would show it.
        PressKey(Qt::Key_O, Qt::AltModifier);
        PressKey(Qt::Key_A, Qt::ControlModifier);
        TypeKeys(QStringLiteral("1100"));
        PressKey(Qt::Key_Return);
    });
    clickItem(rightClick(800, 300), QStringLiteral("プロパティ..."));
    settle();
    ASSERT_EQ(view()->m_GuideLines.vertical.size(), 1u);
    EXPECT_EQ(view()->m_GuideLines.vertical[0].offset, 1100);
    EXPECT_EQ(view()->m_GuideLines.vertical[0].angle, 0);
}

} // namespace
