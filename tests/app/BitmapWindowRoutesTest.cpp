// The bitmap window driven as a user drives it: a scan opened through
// ファイル > インポート > ビットマップファイル, the window's keys and menus,
// the trace and OK buttons of its bar. The image file is the user's and is
// never written; the font changes only by a real import.

#include "app/ChildFrameBmp.h"
#include "bitmap/FontBitmapDoc.h"
#include "bitmap/FontBitmapView.h"
#include "exchange/ImportBMPFileDialog.h"
#include "platform/ModalRunner.h"

#include "common/MainWindowFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class BitmapWindowRoutes : public SmallFontOnFrameTest {
protected:
    void TearDown() override
    {
        ModalRunner<CImportBMPFileDialog>::Install({});
        QGuiApplication::clipboard()->clear();
        SmallFontOnFrameTest::TearDown();
    }
    // ファイル > インポート > ビットマップファイル with the file chosen in its
    // dialog and 自動で実行する off: the scan opens in a bitmap window.
    CChildFrameBmp* importThroughTheMenu(const QString& image)
    {
        ModalRunner<CImportBMPFileDialog>::Install([image](CImportBMPFileDialog& dialog) {
            dialog.selectFile(image);
            dialog.m_bAuto = false;
            return int(QDialog::Accepted);
        });
        QAction* item = menuBarItem({QStringLiteral("ファイル(&F)"), QStringLiteral("インポート(&I)"),
                                  QStringLiteral("ビットマップファイル(&B)...")});
        if (!item || !item->isEnabled())
            return nullptr;
        item->trigger();
        settle();
        return dynamic_cast<CChildFrameBmp*>(main().MDIGetActive());
    }
    static CFontBitmapDoc* bitmapDoc(CChildFrameBmp* frame)
    {
        return qobject_cast<CFontBitmapDoc*>(frame->GetActiveDocument());
    }
    void pressInBitmapView(CChildFrameBmp* frame, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* canvas = frame->bitmapView()->canvas();
        QApplication::setActiveWindow(&main());
        canvas->setFocus();
        QTest::keyClick(canvas, key, modifiers);
        settle();
    }
    static void click(CChildFrameBmp* frame, unsigned id)
    {
        frame->UpdateBarControls();
        auto* button = frame->dialogBar()->findChild<QPushButton*>(QString::number(id));
        ASSERT_NE(button, nullptr) << id;
        ASSERT_TRUE(button->isEnabled()) << id;
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }
    bool itemEnabled(const QStringList& titles)
    {
        QAction* item = menuBarItem(titles);
        EXPECT_NE(item, nullptr) << titles.join(QStringLiteral(" > ")).toStdString();
        return item && item->isEnabled();
    }
};

TEST_F(BitmapWindowRoutes, SaveKeyAndMenuLeaveTheOpenedImageByteForByteUnchanged)
{
    const QString image = scanImage(QStringLiteral("scan.png"));
    const QByteArray before = FileBytes(image);
    ASSERT_GT(before.size(), 0);
    CChildFrameBmp* frame = importThroughTheMenu(image);
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(itemEnabled({QStringLiteral("ファイル(&F)"), QStringLiteral("上書き保存(&S)")}));

    pressInBitmapView(frame, Qt::Key_S, Qt::ControlModifier);
    main().RunCommand(57603);
    settle();
    EXPECT_EQ(FileBytes(image), before);
    EXPECT_EQ(main().MDIGetActive(), frame) << "the window stays";
    EXPECT_TRUE(NothingShown());
}

TEST_F(BitmapWindowRoutes, SelectAllThenTraceTracesTheSelectedPixels)
{
    const CCharData& glyph = m_doc->m_CharData[size_t(view()->m_nGlyph)];
    const size_t pointsBefore = glyph.m_Outline.size();
    const QString image = scanImage(QStringLiteral("scan.png"));
    // The outline of the scan as it is, traced without a selection.
    CChildFrameBmp* plain = importThroughTheMenu(image);
    ASSERT_NE(plain, nullptr);
    click(plain, CChildFrameBmp::TraceButton);
    const std::vector<CBmpPoint> expected = bitmapDoc(plain)->m_aFitted;
    ASSERT_FALSE(expected.empty());
    click(plain, CChildFrameBmp::CancelButton);
    ASSERT_EQ(documentCount(1), 0);

    CChildFrameBmp* frame = importThroughTheMenu(image);
    ASSERT_NE(frame, nullptr);
    CFontBitmapDoc* bitmap = bitmapDoc(frame);
    pressInBitmapView(frame, Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(bitmap->m_bSelection) << "Ctrl+A lifted the whole image";
    click(frame, CChildFrameBmp::TraceButton);
    ASSERT_EQ(bitmap->m_bTraced, 1);
    EXPECT_FALSE(bitmap->m_bSelection);
    ASSERT_EQ(bitmap->m_aFitted.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(bitmap->m_aFitted[i].x, expected[i].x) << i;
        EXPECT_EQ(bitmap->m_aFitted[i].y, expected[i].y) << i;
    }

    click(frame, CChildFrameBmp::OkButton);
    EXPECT_EQ(documentCount(1), 0);
    EXPECT_GT(glyph.m_Outline.size(), pointsBefore) << "the selected pixels landed in the glyph";
}

TEST_F(BitmapWindowRoutes, AnEmptyTraceIsNotImportedAndTheFontStaysUnchanged)
{
    QImage blank(64, 64, QImage::Format_RGB32);
    blank.fill(Qt::white);
    const QString image = m_dir.filePath(QStringLiteral("blank.png"));
    ASSERT_TRUE(blank.save(image));
    const CCharData& glyph = m_doc->m_CharData[size_t(view()->m_nGlyph)];
    const size_t pointsBefore = glyph.m_Outline.size();
    ASSERT_FALSE(m_doc->IsModified());
    CChildFrameBmp* frame = importThroughTheMenu(image);
    ASSERT_NE(frame, nullptr);
    click(frame, CChildFrameBmp::TraceButton);
    ASSERT_TRUE(bitmapDoc(frame)->m_aFitted.empty());

    click(frame, CChildFrameBmp::OkButton);
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("トレースした輪郭がありません。文字は変更されません。")));
    EXPECT_FALSE(m_doc->IsModified());
    EXPECT_EQ(glyph.m_Outline.size(), pointsBefore);
    EXPECT_EQ(documentCount(1), 1) << "the window stays for editing the image";
}

TEST_F(BitmapWindowRoutes, PasteIsOfferedOnlyWithAnImageOnTheClipboard)
{
    CChildFrameBmp* frame = importThroughTheMenu(scanImage(QStringLiteral("scan.png")));
    ASSERT_NE(frame, nullptr);
    const QStringList paste{QStringLiteral("編集(&E)"), QStringLiteral("貼り付け(&P)")};

    QGuiApplication::clipboard()->setText(QStringLiteral("文字"));
    EXPECT_FALSE(itemEnabled(paste)) << "text";
    QGuiApplication::clipboard()->clear();
    EXPECT_FALSE(itemEnabled(paste)) << "nothing";

    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::black);
    QGuiApplication::clipboard()->setImage(picture);
    ASSERT_TRUE(itemEnabled(paste)) << "an image";
    menuBarItem(paste)->trigger();
    settle();
    EXPECT_TRUE(bitmapDoc(frame)->m_bSelection) << "the picture floats in the window";
}

} // namespace
