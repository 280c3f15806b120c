// Commands travel active view -> document -> child frame -> main frame ->
// application and stop at the first target that handles them; update handlers
// enable, check and rename the actions.

#include "common/FrameworkTestSupport.h"

#include "common/TestSupport.h"

#include <QAction>
#include <QMenu>

namespace {

// A command id and the log entries it should leave, each made of the target's name and the id. An
// empty list means that no target took the command.
struct RouteCase {
    unsigned id;
    QStringList expected;
};

TEST(CommandRouting, TheFirstTargetOnTheRouteTakesTheCommand)
{
    // Opening a document gives the main frame an active view, document and child frame, without
    // which the first three cases would have no such target to reach.
    FrameworkFixture fixture;
    ASSERT_NE(fixture.docTemplate().OpenDocumentFile(QString()), nullptr);
    const RouteCase cases[] = {
        {kAll, {QStringLiteral("view:40001")}},
        {kFromDocument, {QStringLiteral("document:40002")}},
        {kFromChildFrame, {QStringLiteral("child:40003")}},
        {kFromMainFrame, {QStringLiteral("main:40004")}},
        {kApplicationOnly, {QStringLiteral("app:40005")}},
        {kNobody, {}},
    };
    for (const RouteCase& c : cases) {
        // The log is shared by all cases, so it is emptied before each command. Comparing the
        // whole list then also shows that no later target handled the command a second time.
        RoutingLog().clear();
        fixture.mainFrame().RunCommand(c.id);
        EXPECT_EQ(RoutingLog(), c.expected) << c.id;
    }
}

TEST(CommandRouting, WithoutAChildFrameTheMainFrameAndApplicationStillAnswer)
{
    FrameworkFixture fixture;
    // The main frame handles 40002 as well; with a document open, the document takes it first and
    // the main frame never sees it.
    fixture.mainFrame().RunCommand(kFromDocument);
    fixture.mainFrame().RunCommand(kApplicationOnly);
    EXPECT_EQ(RoutingLog(), QStringList({QStringLiteral("main:40002"), QStringLiteral("app:40005")}));
}

TEST(CommandRouting, APostedCommandMessageIsRoutedLikeAMenuChoice)
{
    FrameworkFixture fixture;
    ASSERT_NE(fixture.docTemplate().OpenDocumentFile(QString()), nullptr);
    PostKvCommand(&fixture.mainFrame(), kFromDocument);
    // Posting only queues the command, so nothing may be logged until the main frame's posted
    // events are sent on the next line.
    EXPECT_TRUE(RoutingLog().isEmpty());
    QCoreApplication::sendPostedEvents(&fixture.mainFrame());
    EXPECT_EQ(RoutingLog(), QStringList({QStringLiteral("document:40002")}));
}

// A document whose update handlers answer for three ids.
struct UpdatingDocument : LoggingDocument {
    static constexpr unsigned kDisabledChecked = 40101;
    static constexpr unsigned kRenamed = 40102;
    UpdatingDocument()
    {
        // The empty handler makes this a command that would be enabled on its own account, so its
        // disabled state has to come from the update handler.
        OnCommand(kDisabledChecked, [] {});
        OnUpdateCommandUI(kDisabledChecked, [](CCmdUI* ui) {
            ui->Enable(false);
            ui->SetCheck(1);
        });
        // No command handler goes with this id in this class: the update handler alone is enough
        // to keep its menu item enabled, as the test below expects.
        OnUpdateCommandUI(kRenamed, [](CCmdUI* ui) { ui->SetText(QStringLiteral("文字一覧(&H)")); });
    }
};

TEST(CommandUpdate, MenuItemsAreUpdatedThroughTheRouteBeforeTheMenuOpens)
{
    FrameworkFixture fixture;
    fixture.app().AddDocTemplate(CDocTemplate::Make<UpdatingDocument, LoggingChildFrame, LoggingView>(9002));
    // The template just added is the last in the list, so back() opens an UpdatingDocument and
    // puts its handlers on the route.
    ASSERT_NE(fixture.app().GetDocTemplates().back()->OpenDocumentFile(QString()), nullptr);

    QMenu menu;
    CMDIFrameWnd& main = fixture.mainFrame();
    QAction* disabledChecked = main.AddCommand(&menu, UpdatingDocument::kDisabledChecked, QStringLiteral("a"));
    QAction* renamed = main.AddCommand(&menu, UpdatingDocument::kRenamed, QStringLiteral("b"));
    QAction* handled = main.AddCommand(&menu, kFromChildFrame, QStringLiteral("c"));
    QAction* unhandled = main.AddCommand(&menu, kNobody, QStringLiteral("d"));
    // The signal is invoked by name, which runs the updates without putting a menu on the screen.
    QMetaObject::invokeMethod(&menu, "aboutToShow");

    EXPECT_FALSE(disabledChecked->isEnabled());
    EXPECT_TRUE(disabledChecked->isChecked());
    EXPECT_EQ(renamed->text(), QStringLiteral("文字一覧(&H)"));
    EXPECT_TRUE(renamed->isEnabled());
    EXPECT_TRUE(handled->isEnabled());
    // Neither a command handler nor an update handler answers for kNobody, so its item is turned
    // off, while kFromChildFrame stays on with a command handler alone.
    EXPECT_FALSE(unhandled->isEnabled());
}

TEST(CommandUpdate, TriggeringAnActionRunsItsCommand)
{
    FrameworkFixture fixture;
    QMenu menu;
    QAction* action = fixture.mainFrame().AddCommand(&menu, kFromMainFrame, QStringLiteral("x"));
    // The menu is never opened here, so the action has to work before any update has run on it.
    action->trigger();
    EXPECT_EQ(RoutingLog(), QStringList({QStringLiteral("main:40004")}));
}

} // namespace
