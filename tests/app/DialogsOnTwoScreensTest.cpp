// Dialogs made without a parent (the kerning sheet, the selection's
// transform dialogs) open on the screen of the main window they are opened
// from, over it, and not on the primary screen. The test command gives the
// offscreen platform two screens side by side for these tests
// (KIVREL_TEST_SCREEN names them) and puts the main window on the right-hand
// one; in the program's shards, with one screen, there is nothing to tell
// apart and they are skipped.

#include "DialogRoutes.h"

#include "sheets/ModalDriver.h"

#include <QScreen>

#include <gtest/gtest.h>

namespace {

class DialogsOnTwoScreens : public dialog_walk::DialogRoutesTest {
protected:
    void SetUp() override
    {
        DialogRoutesTest::SetUp();
        if (HasFatalFailure())
            return;
        const QList<QScreen*> screens = QGuiApplication::screens();
        if (const QString given = qEnvironmentVariable("KIVREL_TEST_SCREEN"); given.contains(u'+'))
            ASSERT_EQ(screens.size(), given.count(u'+') + 1) << "the platform did not take the screen configuration";
        if (screens.size() < 2)
            GTEST_SKIP() << "one screen: the test command runs these tests on two";
        ASSERT_EQ(QGuiApplication::primaryScreen(), screens[0]);
        m_right = screens[1];
        ASSERT_GE(m_right->geometry().left(), screens[0]->geometry().right());
        // The main window on the right-hand screen, active, as a user leaves it.
        main().move(m_right->availableGeometry().topLeft() + QPoint(120, 80));
        settle();
        ASSERT_EQ(main().screen(), m_right);
        QApplication::setActiveWindow(&main());
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main()));
    }

    // Where the next modal dialog stands when it comes up; it is then closed.
    QRect& watchNextDialog(QRect& frame)
    {
        WhenModal([&frame](QWidget* modal) {
            frame = modal->frameGeometry();
            static_cast<QDialog*>(modal)->reject();
        });
        return frame;
    }

    void expectOverTheMainWindow(const QRect& frame, const char* route)
    {
        SCOPED_TRACE(route);
        ASSERT_TRUE(frame.isValid()) << "no dialog came up";
        EXPECT_TRUE(m_right->availableGeometry().contains(frame))
            << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
        EXPECT_TRUE(main().frameGeometry().contains(frame.center()))
            << "the dialog's centre " << frame.center().x() << "," << frame.center().y() << " is not over the main window";
    }

    QScreen* m_right = nullptr;
};

TEST_F(DialogsOnTwoScreens, TheKerningSheetOpensOverTheMainWindowOnItsScreen)
{
    QRect frame;
    watchNextDialog(frame);
    ASSERT_TRUE(chooseMenuItem({QStringLiteral("設定(&S)"), QStringLiteral("カーニング(&K)...")}));
    expectOverTheMainWindow(frame, "設定 > カーニング");
}

TEST_F(DialogsOnTwoScreens, TheTransformDialogsOpenOverTheMainWindowOnItsScreen)
{
    view()->setFocus();
    QTest::keyClick(view(), Qt::Key_A, Qt::ControlModifier);
    ASSERT_NE(m_doc->m_CharData[size_t(view()->m_nGlyph)].m_Edit->m_bSelection, 0) << "Ctrl+A selects the outline";
    for (const char* item : {"拡大・縮小...", "回転...", "上下斜体変形...", "左右斜体変形...", "移動..."}) {
        QMenu* popup = PopUpAt(500, 400);
        ASSERT_NE(popup, nullptr);
        QAction* chosen = nullptr;
        for (QAction* action : popup->actions())
            if (action->text().remove(u'&').startsWith(QString::fromUtf8(item)))
                chosen = action;
        ASSERT_NE(chosen, nullptr) << item;
        QRect frame;
        watchNextDialog(frame);
        chosen->trigger();
        popup->close();
        settle();
        expectOverTheMainWindow(frame, item);
    }
}

} // namespace
