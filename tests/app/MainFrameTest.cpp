// While the document shell's saving flag is set, commands and update requests are
// swallowed: nothing reaches the document being written.

#include "app/MainFrame.h"
#include "platform/CommandIds.h"
#include "platform/DocumentShell.h"

#include "common/FrameworkTestSupport.h"
#include "common/TestSupport.h"

#include <QMenu>
#include <QMenuBar>

namespace {

// Stands in for the font document: it applies the same rule on its own, for
// commands that reach it other than through the main frame.
struct SavingAwareDocument : LoggingDocument {
    // Answering true counts as handled, so the request goes no further and nothing is logged.
    // QueryHandler still reaches the base class while saving.
    bool OnCmdMsg(unsigned id, CmdCode code, CCmdUI* cmdUI) override
    {
        auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
        if (frame && frame->IsSaving() && code != CmdCode::QueryHandler)
            return true;
        return LoggingDocument::OnCmdMsg(id, code, cmdUI);
    }
};

class SavingFlag : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The log is shared by the tests, so entries from an earlier one are dropped first.
        RoutingLog().clear();
        m_app.SetMainWnd(std::make_unique<CMainFrame>());
        m_app.AddDocTemplate(CDocTemplate::Make<SavingAwareDocument, LoggingChildFrame, LoggingView>(9100));
        m_document = m_app.GetDocTemplates().front()->OpenDocumentFile(QString());
        ASSERT_NE(m_document, nullptr);
    }
    void TearDown() override
    {
        // The flag lives in the shell and outlasts the fixture. It is cleared before the documents
        // close, so that they close as they would with no save under way.
        KvDocumentShell().state.bSaving = false;
        m_app.CloseAllDocuments(true);
    }
    CMainFrame& frame() { return *static_cast<CMainFrame*>(m_app.GetMainWnd()); }

    LoggingApp m_app;
    CDocument* m_document = nullptr;
};

TEST_F(SavingFlag, CommandsAndUpdatesAreSwallowedWhileSaving)
{
    QMenu menu;
    QAction* action = frame().AddCommand(&menu, kFromDocument, QStringLiteral("x"));
    frame().UpdateMenuCmdUI(&menu);
    // trigger() does nothing on a disabled action, so the empty log below would prove nothing
    // without this.
    ASSERT_TRUE(action->isEnabled());

    KvDocumentShell().state.bSaving = true;
    action->trigger();
    frame().RunCommand(kApplicationOnly);
    // Goes straight to the view, past the main frame, so here the document's own rule has to
    // swallow it.
    m_document->GetViews().front()->OnCmdMsg(kFromDocument, CmdCode::Command, nullptr);
    EXPECT_TRUE(RoutingLog().isEmpty());
    CCmdUI state(kFromDocument);
    EXPECT_TRUE(frame().OnCmdMsg(kFromDocument, CmdCode::UpdateUI, &state));
    EXPECT_FALSE(state.enableChanged()) << "no update handler ran";

    KvDocumentShell().state.bSaving = false;
    action->trigger();
    // One entry only: the swallowed commands were dropped, not kept for later.
    EXPECT_EQ(RoutingLog(), QStringList({QStringLiteral("document:40002")}));
}

TEST_F(SavingFlag, TheFileMenuKeepsItsItems)
{
    QStringList menus;
    for (QAction* action : frame().menuBar()->actions())
        menus << action->text();
    // value(0) gives an empty string when there are no menus, so the test fails instead of reading
    // out of range.
    EXPECT_EQ(menus.value(0), QStringLiteral("ファイル(&F)"));
    // Exactly one action for the id, so a doubled item fails as well as a lost one.
    EXPECT_EQ(frame().ActionsFor(ID_APP_EXIT).size(), 1);
    EXPECT_EQ(frame().ActionsFor(32848).size(), 1);
}

} // namespace
