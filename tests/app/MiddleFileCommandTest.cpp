// The intermediate-font command on the real main frame, offscreen: another
// copy with a font open, the entries kept after Cancel, and the
// one-character blend on the clipboard that the editing view pastes.

#include "app/AppCommandIds.h"
#include "exchange/CharacterBlend.h"
#include "exchange/MakeMiddleFileDlg.h"
#include "platform/DropFileEdit.h"
#include "platform/FloatEdit.h"
#include "exchange/MiddleFontJob.h"
#include "platform/CommandIds.h"
#include "platform/FilePrompt.h"
#include "platform/Messages.h"
#include "platform/ModalRunner.h"
#include "platform/Settings.h"

#include "common/MainWindowFixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QMenuBar>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

namespace {

constexpr unsigned kEditPaste = 57637;

class MiddleFileCommand : public MainWindowTest {
protected:
    void TearDown() override
    {
        ModalRunner<CMakeMiddleFileDlg>::Install({});
        ModalRunner<CFilePrompt>::Install({});
        MainWindowTest::TearDown();
    }
    // The dialog confirmed on the two blend fixtures (font 1 copied into
    // `folder`) and the save dialog answered with `output`.
    void AnswerDialogs(const QString& folder, const QString& output)
    {
        const QString font1 = QDir(folder).filePath(QStringLiteral("blend-1.otf"));
        QFile::copy(FixturePath("blend-1.otf"), font1);
        ModalRunner<CMakeMiddleFileDlg>::Install([font1](CMakeMiddleFileDlg& dialog) {
            dialog.font1Edit()->setText(font1);
            dialog.font2Edit()->setText(FixturePath("blend-2.otf"));
            dialog.rateEdit()->setText(QStringLiteral("50"));
            dialog.wholeFileRadio()->setChecked(true);
            dialog.OnOK();
            return dialog.result();
        });
        ModalRunner<CFilePrompt>::Install([output](CFilePrompt& prompt) {
            EXPECT_EQ(prompt.initialPath, QStringLiteral("blend-1_P50.otf"));
            prompt.chosenPath = output;
            return int(IDOK);
        });
    }
    // Counts the ID_APP_EXIT commands posted to the main window.
    struct ExitCounter : QObject {
        int exits = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            const KvMessageEvent* message = KvMessageEvent::from(event);
            if (message && message->message() == WM_COMMAND && message->wParam() == ID_APP_EXIT) {
                ++exits;
                return true;
            }
            return false;
        }
    };
    QString setting(const char* name)
    {
        QString value;
        ReadSettingString(QStringLiteral("MakeMiddleFile"), QString::fromUtf8(name), value);
        return value;
    }
};

TEST_F(MiddleFileCommand, WithAFontOpenAnotherCopyRunsIt)
{
    ASSERT_TRUE(open(FixturePath("aj1-small.otf")));
    ModalRunner<CMakeMiddleFileDlg>::Install([](CMakeMiddleFileDlg&) -> int {
        ADD_FAILURE() << "the dialog ran in the copy that holds a font";
        return QDialog::Rejected;
    });
    main().RunCommand(ID_START_MIDDLE_FONT);
    EXPECT_EQ(m_shell->started, QStringList{QStringLiteral("/MakeMiddleFile")});
}

TEST_F(MiddleFileCommand, EntriesAreSavedAfterCancel)
{
    ModalRunner<CMakeMiddleFileDlg>::Install([](CMakeMiddleFileDlg& dialog) {
        dialog.font1Edit()->setText(QStringLiteral("/fonts/light.otf"));
        dialog.font2Edit()->setText(QStringLiteral("/fonts/bold.otf"));
        dialog.rateEdit()->setText(QStringLiteral("33.5"));
        dialog.listedCharsRadio()->setChecked(true);
        return int(QDialog::Rejected);
    });
    main().RunCommand(ID_START_MIDDLE_FONT);
    EXPECT_TRUE(m_shell->started.isEmpty());
    EXPECT_EQ(setting("font1Path"), QStringLiteral("/fonts/light.otf"));
    EXPECT_EQ(setting("font2Path"), QStringLiteral("/fonts/bold.otf"));
    EXPECT_EQ(setting("rate"), QStringLiteral("33.5"));
    uint32_t target = 0;
    ReadSettingDword(QStringLiteral("MakeMiddleFile"), QStringLiteral("TargetType"), target);
    EXPECT_EQ(target, 1u);
    EXPECT_TRUE(NothingShown());
}

TEST_F(MiddleFileCommand, BlendedCharacterPastesAsTheSelection)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    main().BlendCharacterToClipboard(FixturePath("blend-1.otf"), FixturePath("blend-2.otf"), QStringLiteral("い"), 50,
                                     false);
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("フォント1とフォント2の制御点数が異なります。")));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));

    main().BlendCharacterToClipboard(FixturePath("blend-1.otf"), FixturePath("blend-2.otf"), QStringLiteral("あ"), 50,
                                     false);
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("クリップボードにコピーしました。")));
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat(QStringLiteral("application/x-kivrel-format")));

    CKivrelDoc* doc = open(FixturePath("aj1-small.otf"));
    ASSERT_TRUE(doc && view());
    CCharData& record = doc->m_CharData[size_t(view()->m_nGlyph)];
    const size_t before = record.m_Outline.size();
    main().RunCommand(kEditPaste);
    settle();
    const auto blend = BlendCharacter({FixturePath("blend-1.otf"), FixturePath("blend-2.otf"), QStringLiteral("あ"),
                                       50, false});
    ASSERT_TRUE(blend);
    ASSERT_EQ(record.m_Outline.size(), before + blend->points.size());
    EXPECT_EQ(blend->points.front(), CGlyphPoint(120, 695, 0x0501));
    // The paste may move the contours as a whole; their shape is the blend's.
    const CGlyphPoint& origin = record.m_Outline[before];
    for (size_t i = 0; i < blend->points.size(); ++i) {
        const CGlyphPoint& p = record.m_Outline[before + i];
        EXPECT_TRUE(p.HasFlag(PointFlag::Selected)) << i;
        EXPECT_EQ(p.x - origin.x, blend->points[i].x - blend->points[0].x) << i;
        EXPECT_EQ(p.y - origin.y, blend->points[i].y - blend->points[0].y) << i;
    }
}

TEST_F(MiddleFileCommand, ConfirmedDialogWritesTheFontAndReports)
{
    QTemporaryDir folder;
    const QString output = folder.filePath(QStringLiteral("middle.otf"));
    AnswerDialogs(folder.path(), output);
    main().RunCommand(ID_START_MIDDLE_FONT);
    EXPECT_TRUE(QFile::exists(output));
    ASSERT_FALSE(recorder().empty());
    EXPECT_TRUE(recorder().last().text.startsWith(QStringLiteral("エラーが発生した文字があります。")));
    EXPECT_FALSE(state().bMiddleFontRunning);
    EXPECT_TRUE(main().menuBar()->isEnabled());
}

TEST_F(MiddleFileCommand, ConfirmedSessionEndStopsTheJobAndQuits)
{
    QTemporaryDir folder;
    const QString output = folder.filePath(QStringLiteral("middle.otf"));
    AnswerDialogs(folder.path(), output);
    ExitCounter counter;
    main().installEventFilter(&counter);
    // The session manager asks while the job pumps its first messages; the
    // user agrees to stop it.
    bool asked = false;
    QTimer::singleShot(0, &main(), [this, &asked] {
        asked = true;
        EXPECT_TRUE(state().bMiddleFontRunning);
        EXPECT_FALSE(main().menuBar()->isEnabled());
        EXPECT_FALSE(main().QueryEndSession());
    });
    main().RunCommand(ID_START_MIDDLE_FONT);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("「２つのフォントから中間フォントを作成」を中止しますか？")));
    EXPECT_FALSE(QFile::exists(output));
    EXPECT_TRUE(QFile::exists(folder.filePath(QString::fromUtf8(kMiddleFontLogName))));
    settle();
    EXPECT_EQ(counter.exits, 1);
    main().removeEventFilter(&counter);
}

TEST_F(MiddleFileCommand, ACopyStartedForTheJobQuitsWhenItEnds)
{
    m_app->m_cmdInfo.m_bMakeMiddleFile = true;
    ModalRunner<CMakeMiddleFileDlg>::Install([](CMakeMiddleFileDlg&) { return int(QDialog::Rejected); });
    ExitCounter counter;
    main().installEventFilter(&counter);
    main().RunCommand(ID_START_MIDDLE_FONT);
    settle();
    EXPECT_EQ(counter.exits, 1);
    main().removeEventFilter(&counter);

    // A copy the user started himself stays.
    m_app->m_cmdInfo.m_bMakeMiddleFile = false;
    main().installEventFilter(&counter);
    main().RunCommand(ID_START_MIDDLE_FONT);
    settle();
    EXPECT_EQ(counter.exits, 1);
    main().removeEventFilter(&counter);
}

} // namespace
