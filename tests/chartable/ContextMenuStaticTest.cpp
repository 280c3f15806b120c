// The dialog bar's code field: its menu copies the code text and, in gaiji
// mode, jumps through the gaiji code picker.

#include "chartable/ContextMenuStatic.h"
#include "model/DocumentWindows.h"
#include "model/KivrelDoc.h"
#include "platform/DocumentShell.h"

#include "common/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>

namespace {

// Exercises the field's context menu without showing it: each test builds the menu with
// CreateContextMenu, finds an entry by the id stored in its action data and triggers it directly.
// The copy test then compares the clipboard with the field's text. The jump test installs a
// counting CDocumentWindows and steps the shared shell state through its document and mode
// settings, undoing both at the end.
QAction* ActionOf(QMenu& menu, unsigned id)
{
    for (QAction* action : menu.actions())
        if (action->data().toUInt() == id)
            return action;
    return nullptr;
}

TEST(ContextMenuStatic, MenuCopiesTheCodeText)
{
    CContextMenuStatic field;
    // The text is 306 characters, 6 of code and 300 of filler, so the 255 expected on the
    // clipboard prove the cut.
    field.setText(QStringLiteral("U+4E00") + QString(300, u'x'));
    std::unique_ptr<QMenu> menu(field.CreateContextMenu());
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("コピー(&C)"));
    EXPECT_EQ(menu->actions()[1]->text(), QStringLiteral("文字一覧へジャンプ"));
    QApplication::clipboard()->clear();
    ActionOf(*menu, CContextMenuStatic::ID_COPY)->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), field.text().left(255));
}

class GaijiPicker : public CDocumentWindows {
public:
    int asked = 0;
    bool AskGaijiCode(GaijiCodeEntry&) override
    {
        ++asked;
        return false;
    }
};

TEST(ContextMenuStatic, JumpInGaijiModeAsksForAGaijiCode)
{
    GaijiPicker picker;
    CDocumentWindows* previous = InstallDocumentWindows(&picker);
    MainFrameState& state = KvDocumentShell().state;
    CKivrelDoc doc;
    CContextMenuStatic field;
    // Built before a document is set, so the action has to read the shell state when triggered.
    std::unique_ptr<QMenu> menu(field.CreateContextMenu());
    QAction* jump = ActionOf(*menu, CContextMenuStatic::ID_JUMP_TO_CHAR_LIST);

    // Without a current document nothing happens.
    jump->trigger();
    EXPECT_EQ(picker.asked, 0);

    state.pCurrentDoc = &doc;
    state.bGaijiMode = true;
    jump->trigger();
    EXPECT_EQ(picker.asked, 1);

    // Outside gaiji mode, without an editing view, nothing happens either.
    state.bGaijiMode = false;
    jump->trigger();
    EXPECT_EQ(picker.asked, 1);
    EXPECT_EQ(state.pCharTableWnd, nullptr);

    // The document is local and the shell state outlives it.
    state.pCurrentDoc = nullptr;
    InstallDocumentWindows(previous);
}

} // namespace
