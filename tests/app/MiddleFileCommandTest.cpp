// The intermediate-font command on the real main frame, offscreen: another
// copy with a font open, the entries kept after Cancel, and the
// one-character blend on the clipboard that the editing view pastes.

#include "app/AppCommandIds.h"
#include "exchange/CharacterBlend.h"
#include "exchange/MakeMiddleFileDlg.h"
#include "platform/DropFileEdit.h"
#include "platform/FloatEdit.h"
#include "platform/ModalRunner.h"
#include "platform/Settings.h"

#include "common/MainWindowFixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QRadioButton>

namespace {

constexpr unsigned kEditPaste = 57637;

class MiddleFileCommand : public MainWindowTest {
protected:
    void TearDown() override
    {
        ModalRunner<CMakeMiddleFileDlg>::Install({});
        MainWindowTest::TearDown();
    }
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

} // namespace
