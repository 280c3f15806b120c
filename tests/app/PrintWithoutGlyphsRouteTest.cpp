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
    // One of the program's own templates (every glyph empty) opened under a
    // font's name; the open said nothing.
    bool openTemplate(const char* templateName, const QString& fontName)
    {
        const QString font = m_dir.filePath(QStringLiteral("template/") + fontName);
        return QDir().mkpath(QFileInfo(font).path()) &&
               QFile::copy(QStringLiteral(KIVREL_APP_DIR "/System/") + QLatin1String(templateName), font) &&
               open(font) != nullptr && NothingShown();
    }
};

TEST_F(PrintWithoutGlyphs, PrintAndPreviewSayThereIsNothingToPrint)
{
    // The gaiji template under a gaiji font's name.
    ASSERT_TRUE(openTemplate("GAIJI_3.bin", QStringLiteral("empty.kvl")));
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
    ASSERT_TRUE(openTemplate("Jap14P_3.bin", QStringLiteral("empty.otf")));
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
