/*
 * Checks queries about the system, the user's groups and the desktop, and two helpers that change
 * a window's text and size. The queries answer through a return value, an output argument or both,
 * so the tests look at each.
 */
#include "platform/SystemQueries.h"

#include <QLabel>
#include <QSignalSpy>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

TEST(SystemQueries, VersionTextNamesTheSystemAndItsBuild)
{
    // The version is appended, so the caller's prefix has to survive.
    QString text = QStringLiteral("OS: ");
    EXPECT_EQ(GetWindowsVersionText(text), 1);
    EXPECT_TRUE(text.startsWith(QStringLiteral("OS: ")));
    EXPECT_TRUE(text.contains(QStringLiteral(" (build "))) << text.toStdString();
}

TEST(SystemQueries, GroupsAndDesktopsGiveTheNearestFacts)
{
    EXPECT_TRUE(IsMemberOfBuiltinGroup(DOMAIN_ALIAS_RID_USERS));
    EXPECT_FALSE(IsMemberOfBuiltinGroup(DOMAIN_ALIAS_RID_GUESTS));
    EXPECT_FALSE(IsMemberOfBuiltinGroup(DOMAIN_ALIAS_RID_POWER_USERS));
    EXPECT_EQ(IsUserAdministrator(), IsMemberOfBuiltinGroup(DOMAIN_ALIAS_RID_ADMINS));
    QWidget window;
    // Starts at a value the query wouldn't give, to show that the output is written even though
    // the call returns 0.
    int onCurrent = 5;
    EXPECT_EQ(IsWindowOnCurrentVirtualDesktop(&window, onCurrent), 0);
    EXPECT_EQ(onCurrent, 0);
}

TEST(SystemQueries, WindowTextIsSetOnlyWhenItChanges)
{
    QWidget frame;
    // The spy has to be attached before the first call; the second, with the same text, must emit
    // no further signal.
    QSignalSpy titles(&frame, &QWidget::windowTitleChanged);
    SetWindowTextIfChanged(&frame, QStringLiteral("Kivrel"));
    SetWindowTextIfChanged(&frame, QStringLiteral("Kivrel"));
    EXPECT_EQ(titles.count(), 1);
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("Kivrel"));

    // For a label the helper sets the displayed text, not the window title.
    QLabel pane(QStringLiteral("準備完了"));
    SetWindowTextIfChanged(&pane, QStringLiteral("保存中"));
    EXPECT_EQ(pane.text(), QStringLiteral("保存中"));
}

TEST(SystemQueries, ResizeGivesTheClientSize)
{
    QWidget window;
    ResizeWindowToClient(&window, 320, 200);
    // size() leaves out the window frame, so it must equal the requested client size exactly.
    EXPECT_EQ(window.size(), QSize(320, 200));
}

} // namespace
