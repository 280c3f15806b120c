// 印刷 of a font whose glyphs are all empty (the gaiji template a new gaiji
// font starts from, the template a new Japanese font starts from) has no
// page to print or preview, in whatever order: the user is told so, and no
// file is written.

#include "common/MainWindowFixture.h"
#include "PrinterSetupRoute.h"
#include "sheets/ModalDriver.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>

#include <gtest/gtest.h>

namespace {

class PrintWithoutGlyphs : public MainWindowTest {
protected:
    bool previewShown()
    {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && window->windowTitle() == QStringLiteral("印刷プレビュー"))
                return true;
        return false;
    }
};

TEST_F(PrintWithoutGlyphs, PrintAndPreviewSayThereIsNothingToPrint)
{
    // The program's own gaiji template under a gaiji font's name.
    const QString gaiji = m_dir.filePath(QStringLiteral("template/empty.kvl"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(gaiji).path()));
    ASSERT_TRUE(QFile::copy(QStringLiteral(KIVREL_APP_DIR "/System/GAIJI_3.bin"), gaiji));
    ASSERT_NE(open(gaiji), nullptr);
    ASSERT_TRUE(NothingShown());
    const QString pdf = m_dir.filePath(QStringLiteral("sheet.pdf"));
    // 印刷, after choosing a PDF file in the printer setup.
    PrintToPdfWhenAsked(pdf);
    ASSERT_TRUE(chooseMenuItem({QStringLiteral("ファイル(&F)"), QStringLiteral("印刷(&P)...")}));
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("印刷する文字がありません。")));
    EXPECT_FALSE(QFileInfo::exists(pdf));

    // 印刷ﾌﾟﾚﾋﾞｭｰ: no empty preview either.
    recorder().clear();
    WhenModal([](QWidget* print) { Click(print, "1276"); });
    ASSERT_TRUE(chooseMenuItem({QStringLiteral("ファイル(&F)"), QStringLiteral("印刷(&P)...")}));
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("印刷する文字がありません。")));
    EXPECT_FALSE(previewShown());
}

// A packed character list of a font with no outline at all holds only the
// spaces of its order, which print as empty cells beside the glyphs: blank
// cells alone are nothing to print, in every order alike.
TEST_F(PrintWithoutGlyphs, APackedListOfOnlySpacesIsNothingToPreviewInEveryOrder)
{
    const QString font = m_dir.filePath(QStringLiteral("template/empty.otf"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(font).path()));
    ASSERT_TRUE(QFile::copy(QStringLiteral(KIVREL_APP_DIR "/System/Jap14P_3.bin"), font));
    ASSERT_NE(open(font), nullptr);
    ASSERT_TRUE(NothingShown());
    const QString orders[] = {QStringLiteral("シフトJISコード順"), QStringLiteral("JISコード順"),
                              QStringLiteral("Unicode順")};
    for (const QString& order : orders) {
        SCOPED_TRACE(order.toStdString());
        recorder().clear();
        // 未作成文字は詰めて印刷 on, the order chosen, 印刷ﾌﾟﾚﾋﾞｭｰ.
        WhenModal([order](QWidget* print) {
            auto* fill = print->findChild<QCheckBox*>(QStringLiteral("1256"));
            auto* orderBox = print->findChild<QComboBox*>(QStringLiteral("1257"));
            if (!fill || !orderBox) {
                ADD_FAILURE() << "not the print dialog";
                static_cast<QDialog*>(print)->reject();
                return;
            }
            if (!fill->isChecked())
                QTest::mouseClick(fill, Qt::LeftButton);
            orderBox->setCurrentIndex(orderBox->findText(order));
            Click(print, "1276");
        });
        ASSERT_TRUE(chooseMenuItem({QStringLiteral("ファイル(&F)"), QStringLiteral("印刷(&P)...")}));
        EXPECT_TRUE(ShownOnce(0, QStringLiteral("印刷する文字がありません。")));
        EXPECT_FALSE(previewShown());
    }
}

} // namespace
