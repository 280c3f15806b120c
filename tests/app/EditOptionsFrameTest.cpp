// Edit > Options on the real main window: the sheet's Apply reaches the
// document through the main frame's WM_USER+107, and a tool-bar size change
// made through Apply only says to restart after closing the sheet.

#include "common/MainWindowFixture.h"
#include "platform/ModalRunner.h"
#include "sheets/OptionSheet.h"

#include <QComboBox>
#include <QDir>
#include <QSettings>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace {

constexpr unsigned ID_EDIT_OPTIONS = 32855;

class EditOptionsFrame : public MainWindowTest {
protected:
    void TearDown() override
    {
        ModalRunner<COptionSheet>::Install({});
        MainWindowTest::TearDown();
        // Later windows of this run must not inherit the values applied here.
        QSettings store(QDir(AppFolders::settingsFolder()).filePath(QStringLiteral("Kivrel.ini")),
                        QSettings::IniFormat);
        store.beginGroup(QStringLiteral("Settings"));
        for (const QString& name : m_before.keys())
            if (m_before[name].isNull())
                store.remove(name);
            else
                store.setValue(name, m_before[name]);
    }
    void SetUp() override
    {
        MainWindowTest::SetUp();
        QSettings store(QDir(AppFolders::settingsFolder()).filePath(QStringLiteral("Kivrel.ini")),
                        QSettings::IniFormat);
        store.beginGroup(QStringLiteral("Settings"));
        QStringList names {QStringLiteral("nGridSize"), QStringLiteral("ToolbarBtnSizeKindByOSMetrics"),
                           QStringLiteral("ToolbarBtnSizeKind"), QStringLiteral("bPaletteToolContinue")};
        for (const DisplayDefault& d : kDisplayDefaults)
            names.append(QString::fromLatin1(d.name));
        for (const QString& name : names)
            m_before[name] = store.value(name);
    }
    QMap<QString, QVariant> m_before;
};

TEST_F(EditOptionsFrame, ApplyReachesTheDocumentWhileTheSheetIsOpen)
{
    CKivrelDoc* doc = open(FixturePath("latin-253.otf"));
    ASSERT_TRUE(doc && view());
    const int gridBefore = doc->m_Settings.nGridSize;
    const int toolbarIndex = m_shell->ToolbarSizeFollowsMetrics() ? 0 : m_shell->ToolbarSizeKind() + 1;
    int gridWhileOpen = 0;
    ModalRunner<COptionSheet>::Install([&](COptionSheet& sheet) {
        sheet.show();
        sheet.spinBox("nGridSize")->setValue(gridBefore + 3);
        sheet.comboBox("toolbarSizeIndex")->setCurrentIndex(toolbarIndex == 4 ? 3 : 4);
        QTest::mouseClick(sheet.applyButton(), Qt::LeftButton);
        // The sheet's own event loop delivers the posted message.
        QCoreApplication::sendPostedEvents();
        gridWhileOpen = doc->m_Settings.nGridSize;
        sheet.reject();
        return int(sheet.result());
    });
    // The sheet closed with Cancel: the main window offers the restart; No keeps running.
    recorder().scriptAnswers({IDOK, IDNO});
    main().RunCommand(ID_EDIT_OPTIONS);
    settle();
    EXPECT_EQ(gridWhileOpen, gridBefore + 3);
    const auto& messages = recorder().messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].type & MB_TYPEMASK, unsigned(MB_OK));
    EXPECT_TRUE(messages[0].text.endsWith(QStringLiteral("オプション画面を閉じた後、再起動してください。")));
    EXPECT_EQ(messages[1].type & MB_TYPEMASK, unsigned(MB_YESNO));
    EXPECT_TRUE(messages[1].text.endsWith(QStringLiteral("再起動しますか?")));
    EXPECT_TRUE(m_shell->started.isEmpty());
}

} // namespace
