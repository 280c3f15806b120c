// The main window's own commands, the "他の文字" drop-downs and the window
// services other windows rely on, on the real frame, offscreen.

#include "common/MainWindowFixture.h"

#include "app/AppCommandIds.h"
#include "app/CodeHistoryMenu.h"
#include "app/MeterStatusBar.h"
#include "app/ViewToolBar.h"
#include "platform/HelpViewer.h"
#include "platform/MessageService.h"
#include "platform/Settings.h"

#include "sheets/ModalDriver.h"

#include <QMenu>
#include <QMdiArea>
#include <QMessageBox>
#include <QSlider>

namespace {

// Remembered codes live in one of two settings sections, chosen by gaiji mode. Entries in the
// normal section carry three comma-separated fields, those in the gaiji section only two, so an
// entry valid in one does not parse in the other.
const QString kNormalSection = QStringLiteral("SelectOtherChar_Unicode");
const QString kGaijiSection = QStringLiteral("SelectGaijiCodeDlg");

// Stores a history the way the readers expect it: a count, then entries numbered from 0. Nothing
// is deleted, so a shorter list leaves older, higher-numbered entries in the section, and the
// count alone keeps them out. The spelling of the key names is part of the stored format.
void Remember(const QString& section, const QStringList& values, uint32_t size)
{
    WriteSettingDword(section, QStringLiteral("CodeListHistrySize"), size);
    for (int i = 0; i < values.size(); ++i)
        WriteSettingString(section, QStringLiteral("CodeListHistry%1").arg(i), values[i]);
}

QStringList Texts(const std::vector<CodeHistoryItem>& items)
{
    QStringList texts;
    for (const CodeHistoryItem& item : items)
        texts << item.text;
    return texts;
}

// Separates the two ways an entry can be bad. A wrong number of fields makes the parse fail, while
// the right number with an unreadable code still parses and is shown under its stored text.
TEST(RememberedCodes, EachKindReadsAsItsItem)
{
    struct Case {
        const char* value;
        bool gaiji;
        const char* text; // null: does not parse
    };
    // Codes are stored in hexadecimal, but a CID is shown in decimal: 1234 reads as 4660. Kind 0
    // shows the character itself, here U+20B9F as its four UTF-8 bytes. An unknown kind such as 9
    // parses and gives an empty text, which is not the same as the null that marks a failed parse.
    // A last field of 1 adds 縦書き.
    const Case cases[] = {
        {"3,4e00 e0100,1", false, "Unicode: 4E00 E0100  縦書き"},
        {"3,845b,0", false, "Unicode: 845B"},
        {"1,889f,0", false, "SJIS: 889F"},
        {"2,3021,0", false, "JIS: 3021"},
        {"4,1234,0", false, "CID: 4660"},
        {"0,20b9f,0", false, "\xF0\xA0\xAE\x9F"},
        {"9,41,0", false, ""},
        {"1,f040", true, "SJIS: F040"},
        {"3,4e00", false, nullptr},
        {"3,xyz,0", false, "3,xyz,0"},
        {"1,f04g", true, "1,f04g"},
        {"3,4e00,0,1", false, nullptr},
        {"3,4e00,0", true, nullptr},
        {"", false, nullptr},
    };
    for (const Case& c : cases) {
        const QString value = QString::fromUtf8(c.value);
        const std::optional<CharHistoryEntry> code = ParseCharHistoryEntry(value, c.gaiji);
        // Stops the test at the first case whose parse result is wrong, naming the stored value.
        // Past this point a parsed code has a text to be compared with.
        ASSERT_EQ(code.has_value(), c.text != nullptr) << c.value;
        if (code)
            EXPECT_EQ(RememberedCodeText(*code, value), QString::fromUtf8(c.text)) << c.value;
    }
}

// Covers both ends of the list length: more entries than a menu takes, and none at all, where a
// placeholder item stands in for the list.
TEST(RememberedCodes, AtMostTenAndNoneWhenEmpty)
{
    QStringList values;
    for (int i = 0; i < 15; ++i)
        values << QStringLiteral("3,%1,0").arg(0x4E00 + i, 0, 16);
    // The stored count is 15 as well, so the limit of ten has to come from the reader and not from
    // the setting.
    Remember(kNormalSection, values, 15);
    const std::vector<CodeHistoryItem> items = ReadCodeHistoryItems(false, 32976);
    ASSERT_EQ(items.size(), 10u);
    EXPECT_EQ(items.front().command, 32976u);
    // An item's command is the base plus the entry's index, so the tenth is 32976 + 9 = 32985.
    EXPECT_EQ(items.back().command, 32985u);

    // The fifteen entries are still stored; only the count has become 0.
    Remember(kNormalSection, {}, 0);
    const std::vector<CodeHistoryItem> none = ReadCodeHistoryItems(false, 32989);
    ASSERT_EQ(none.size(), 1u);
    // The placeholder has a fixed command that does not depend on the base: 32989 was passed in
    // and 32975 comes back.
    EXPECT_EQ(none[0].command, 32975u);
    EXPECT_EQ(none[0].text, QStringLiteral("（なし）"));
}

TEST(RememberedCodes, AMalformedEntryIsSkippedNotRepeated)
{
    // The middle entry has a single field where three are needed, so it does not parse. The last
    // one is hexadecimal 10, shown as CID 16.
    Remember(kNormalSection, {QStringLiteral("3,4e00,0"), QStringLiteral("garbage"), QStringLiteral("4,10,1")}, 3);
    const std::vector<CodeHistoryItem> items = ReadCodeHistoryItems(false, 32989);
    EXPECT_EQ(Texts(items), QStringList({QStringLiteral("Unicode: 4E00"), QStringLiteral("CID: 16  縦書き")}));
    // The skipped entry keeps its number: the second item shown is entry 2, hence 32989 + 2 =
    // 32991 and not 32990. Closing the gap would make a pick run the command of the wrong entry.
    EXPECT_EQ(items[1].command, 32991u) << "the item keeps the entry's own command";
}

using CharacterDropDowns = MainWindowTest;

// The menus are filled when they are about to open, not when the bar is built. Emitting
// aboutToShow runs that step without putting a popup on the screen.
TEST_F(CharacterDropDowns, OpeningFillsFromTheSectionOfTheMode)
{
    Remember(kNormalSection, {QStringLiteral("3,4e00 e0100,1")}, 1);
    Remember(kGaijiSection, {QStringLiteral("1,f040")}, 1);
    QMenu* newWindow = main().bars().viewBar->characterMenu(32778);
    QMenu* sameWindow = main().bars().viewBar->characterMenu(32777);
    ASSERT_TRUE(newWindow && sameWindow);

    emit newWindow->aboutToShow();
    ASSERT_EQ(newWindow->actions().size(), 1);
    EXPECT_EQ(newWindow->actions()[0]->text(), QStringLiteral("Unicode: 4E00 E0100  縦書き"));

    // The mode is read at each opening, so switching it after the frame was built is enough to
    // change the section the next menu reads.
    state().bGaijiMode = true;
    emit sameWindow->aboutToShow();
    ASSERT_EQ(sameWindow->actions().size(), 1);
    EXPECT_EQ(sameWindow->actions()[0]->text(), QStringLiteral("SJIS: F040"));
    // A second opening must clear the earlier items first; otherwise the menu would grow by one
    // list each time.
    emit sameWindow->aboutToShow();
    EXPECT_EQ(sameWindow->actions().size(), 1) << "rebuilt, not appended";
}

using CharacterDropDownsOnFont = SmallFontOnFrameTest;

// An entry edited by hand into something that is no code is still offered,
// under its stored text, and picking it says that it names no character.
TEST_F(CharacterDropDownsOnFont, AnEntryThatIsNoCodeSaysTheCharacterIsInvalid)
{
    Remember(kNormalSection, {QStringLiteral("3,zz,0"), QStringLiteral("3,3044,0")}, 2);
    QMenu* sameWindow = main().bars().viewBar->characterMenu(32777);
    ASSERT_NE(sameWindow, nullptr);
    emit sameWindow->aboutToShow();
    // Settles which action is which before they are picked by index: 0 is the unusable entry, 1
    // the hiragana.
    ASSERT_EQ(Texts(ReadCodeHistoryItems(false, 32989)), QStringList({QStringLiteral("3,zz,0"), QStringLiteral("Unicode: 3044")}));
    ASSERT_EQ(sameWindow->actions().size(), 2);
    const int before = view()->GetShownGlyph();
    const int hiragana = m_doc->GetGlyphIndex(0x3044, 0, 3, 0);
    // The view must not start on the hiragana, or the last check would pass without the pick
    // having done anything.
    ASSERT_NE(before, hiragana);

    // Drops whatever was recorded while the font was opened, so that only the message from this
    // pick is counted.
    recorder().clear();
    sameWindow->actions()[0]->trigger();
    settle();
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("選択された文字は無効です。")));
    EXPECT_EQ(view()->GetShownGlyph(), before);

    // A failed pick must not spoil the menu: its valid neighbour still moves the view, and without
    // a message.
    sameWindow->actions()[1]->trigger();
    settle();
    EXPECT_TRUE(NothingShown());
    EXPECT_EQ(view()->GetShownGlyph(), hiragana);
}

using WindowServices = MainWindowTest;

TEST_F(WindowServices, TheActiveEditViewIsFoundBehindABitmapWindow)
{
    ASSERT_NE(open(FixturePath("aj1-small.otf")), nullptr);
    CChildFrame* fontFrame = glyphFrame();
    ASSERT_NE(main().OpenBitmapDocument(scanImage(QStringLiteral("scan.png"))), nullptr);
    settle();
    // Checks the starting point: the bitmap window, opened last, is the active one, so the edit
    // view has to be found in a window behind it.
    ASSERT_NE(main().MDIGetActive(), fontFrame);

    EXPECT_EQ(main().GetActiveEditView(), fontFrame->GetEditView());
    // Finding the view also brings its frame to the front, a side effect callers have to reckon
    // with.
    EXPECT_EQ(main().MDIGetActive(), fontFrame);
}

TEST_F(WindowServices, TheCharacterListTogglesWithItsCheckMark)
{
    ASSERT_NE(open(FixturePath("aj1-small.otf")), nullptr);
    // Asks for the check mark along the same command route the menus use. The -1 keeps a handler
    // that never set a check mark apart from one that set it to 0.
    auto checked = [this] {
        CCmdUI cmdUI(ID_VIEW_CHAR_LIST);
        main().OnCmdMsg(ID_VIEW_CHAR_LIST, CmdCode::UpdateUI, &cmdUI);
        return cmdUI.check().value_or(-1);
    };
    EXPECT_EQ(checked(), 0);
    main().RunCommand(ID_VIEW_CHAR_LIST);
    ASSERT_NE(state().pCharTableWnd, nullptr);
    EXPECT_TRUE(state().pCharTableWnd->windowTitle().startsWith(QStringLiteral("文字一覧 - ")));
    EXPECT_EQ(checked(), 1);

    main().RunCommand(ID_VIEW_CHAR_LIST);
    settle();
    EXPECT_EQ(state().pCharTableWnd, nullptr);
    EXPECT_EQ(checked(), 0);

    // The list is closed at this point, so the command would open it if gaiji mode did not prevent
    // that.
    state().bGaijiMode = true;
    main().RunCommand(ID_VIEW_CHAR_LIST);
    EXPECT_EQ(state().pCharTableWnd, nullptr) << "no list in gaiji mode";
}

TEST_F(WindowServices, RecreatingTheCharacterListOpensANewWindow)
{
    ASSERT_NE(open(FixturePath("aj1-small.otf")), nullptr);
    main().RunCommand(ID_VIEW_CHAR_LIST);
    QWidget* first = state().pCharTableWnd;
    ASSERT_NE(first, nullptr);
    main().RecreateCharTableWnd();
    ASSERT_NE(state().pCharTableWnd, nullptr);
    // The old pointer serves only as an address to compare; the window behind it may be gone by
    // now and must not be used.
    EXPECT_NE(state().pCharTableWnd.data(), first);
}

TEST_F(WindowServices, ResettingAllSettingsAsksThenRestartsAndExits)
{
    const QString question = QStringLiteral("KivrelのWindowsレジストリや設定データを全て削除し、初期状態に戻します。\nKivrelは再起動されます。");
    // The answer is scripted before the command runs, because the question is answered while
    // RunCommand is still at work. Cancel goes first, as OK closes the frame.
    recorder().scriptAnswers({IDCANCEL});
    main().RunCommand(ID_TOOL_RESET_SETTINGS);
    ASSERT_EQ(recorder().messages().size(), 1u);
    EXPECT_EQ(recorder().last().text, question);
    EXPECT_EQ(recorder().last().type, unsigned(MB_OKCANCEL | MB_ICONWARNING));
    EXPECT_EQ(recorder().last().helpId, 33200u);
    // Cancel must leave all three traces of a reset absent: the request flag, the started copy and
    // the closed window.
    EXPECT_FALSE(m_app->m_bResetRequest);
    EXPECT_TRUE(m_shell->started.isEmpty());
    EXPECT_TRUE(main().isVisible());

    recorder().clear();
    recorder().scriptAnswers({IDOK});
    main().RunCommand(ID_TOOL_RESET_SETTINGS);
    EXPECT_TRUE(m_app->m_bResetRequest);
    // The new copy is started with /WaitTerminate and this window is closed, so the restart
    // consists of both steps.
    EXPECT_EQ(m_shell->started, QStringList{QStringLiteral("/WaitTerminate")});
    EXPECT_FALSE(main().isVisible());
}

// The real box, chosen from the Tools menu: its Help opens the page and the
// question stays up until it is answered.
TEST_F(WindowServices, TheResetQuestionHasAHelpButtonThatLeavesItOpen)
{
    QStringList opened;
    // Takes the place of the real help viewer and notes only the file name, so the result does not
    // depend on where the help is installed.
    const HelpOpener previousOpener = SetHelpOpenerForTest([&opened](const QString& path) {
        opened << QFileInfo(path).fileName();
        return true;
    });
    // With the recording service taken out, the question appears as a real message box. The
    // service is kept to be put back afterwards.
    MessageService* recording = MessageService::install(nullptr);
    bool stayedOpen = false;
    // Has to be set up before the menu item is triggered, since the trigger does not return until
    // the box is answered.
    WhenModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QPushButton* help = box ? Button(box, "IDHELP") : nullptr;
        EXPECT_NE(help, nullptr);
        if (help) {
            EXPECT_EQ(help->text(), QStringLiteral("ヘルプ(&H)"));
            QTest::mouseClick(help, Qt::LeftButton);
            stayedOpen = box->isVisible();
        }
        // Answers the box even when the Help button was missing; an unanswered box would keep the
        // trigger below from returning. If Help had closed the box, there would be nothing left to
        // click.
        if (box && box->isVisible())
            QTest::mouseClick(box->button(QMessageBox::Cancel), Qt::LeftButton);
    });
    QAction* reset = menuBarItem({QStringLiteral("ツール(&T)"), QStringLiteral("設定を全て削除(&D)")});
    ASSERT_NE(reset, nullptr);
    reset->trigger();
    MessageService::install(recording);
    SetHelpOpenerForTest(previousOpener);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(opened, QStringList{QStringLiteral("main.html")});
    EXPECT_FALSE(m_app->m_bResetRequest);
    EXPECT_TRUE(main().isVisible());
}

TEST_F(WindowServices, NoUserFontFolderIsReportedAsAFailure)
{
    QTemporaryDir data;
    const QByteArray previous = qgetenv("XDG_DATA_HOME");
    // Points the user's data folder at an empty directory, so there is no font folder inside it to
    // open.
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    main().RunCommand(ID_TOOL_FONTS_FOLDER);
    // Put back before the check, so a failure cannot leave the variable changed. If it was unset,
    // an empty value is stored, which the XDG rules treat as unset.
    qputenv("XDG_DATA_HOME", previous);
    EXPECT_TRUE(ShownOnce(IDS_EXECUTE_FAILED, QStringLiteral("実行に失敗しました。")));
}

TEST_F(WindowServices, WindowCommandsFollowTheNumberOfFrames)
{
    auto enabled = [this](unsigned id) {
        CCmdUI cmdUI(id);
        main().OnCmdMsg(id, CmdCode::UpdateUI, &cmdUI);
        return cmdUI.enabled();
    };
    EXPECT_FALSE(enabled(ID_WINDOW_LIST));
    EXPECT_FALSE(enabled(ID_ZOOM_SLIDER));
    ASSERT_NE(open(FixturePath("aj1-small.otf")), nullptr);
    EXPECT_TRUE(enabled(ID_WINDOW_LIST));
    EXPECT_TRUE(enabled(ID_ZOOM_SLIDER));
    // Tabs need two frames of whatever kind: the font alone is not enough, and the bitmap window
    // opened next makes the second. The slider goes by the kind of the active window instead.
    EXPECT_FALSE(enabled(ID_WINDOW_TABS));
    ASSERT_NE(main().OpenBitmapDocument(scanImage(QStringLiteral("scan.png"))), nullptr);
    EXPECT_TRUE(enabled(ID_WINDOW_TABS));
    EXPECT_FALSE(enabled(ID_ZOOM_SLIDER)) << "a bitmap window is active";
}

// The status bar's slider zooms the active glyph window: without one there
// is nothing for it to move.
TEST_F(WindowServices, TheStatusBarZoomSliderIsEnabledOnlyWhileAGlyphWindowIsActive)
{
    const QSlider* slider = main().statusBar()->zoomSlider();
    EXPECT_FALSE(slider->isEnabled()) << "at start";
    ASSERT_NE(open(FixturePath("aj1-small.otf")), nullptr);
    EXPECT_TRUE(slider->isEnabled());
    ASSERT_NE(main().OpenBitmapDocument(scanImage(QStringLiteral("scan.png"))), nullptr);
    settle();
    EXPECT_FALSE(slider->isEnabled()) << "a bitmap window is active";
    // Closes the bitmap window, which leaves the glyph window to become active without being
    // clicked.
    main().MDIGetActive()->close();
    settle();
    EXPECT_TRUE(slider->isEnabled()) << "the glyph window is active again";
    QAction* close = menuBarItem({QStringLiteral("ファイル(&F)"), QStringLiteral("閉じる(&C)")});
    ASSERT_NE(close, nullptr);
    close->trigger();
    settle();
    // Makes sure no window is left, so the disabled slider below is the result of the last one
    // closing.
    ASSERT_EQ(main().MDIGetActive(), nullptr);
    EXPECT_FALSE(slider->isEnabled()) << "after 閉じる";
}

} // namespace
