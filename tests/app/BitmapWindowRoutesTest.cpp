// The bitmap window driven as a user drives it: a scan opened through
// ファイル > インポート > ビットマップファイル, the window's keys and menus,
// the trace and OK buttons of its bar. The image file is the user's and is
// never written; the font changes only by a real import.

#include "app/ChildFrameBmp.h"
#include "bitmap/FontBitmapDoc.h"
#include "bitmap/FontBitmapView.h"
#include "exchange/ImportBMPFileDialog.h"
#include "platform/ModalRunner.h"

#include "bitmap/ImageLimits.h"

#include "common/FileDrop.h"
#include "common/MainWindowFixture.h"
#include "common/PageScan.h"
#include "common/TestTimeLimit.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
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
    // The files dropped on the main window, as a file manager drops them.
    void drop(const QStringList& paths)
    {
        ASSERT_TRUE(DropFiles(main(), paths));
        settle();
    }
    // Another program's copy of a picture: its encoded bytes under its type,
    // as an X client offers it.
    static void copyPicture(const char* type, const QByteArray& bytes)
    {
        auto* data = new QMimeData;
        data->setData(QString::fromLatin1(type), bytes);
        QGuiApplication::clipboard()->setMimeData(data);
    }
    // Whether the refusal of a picture past the limits was shown, alone.
    ::testing::AssertionResult refusedNamingTheLimits()
    {
        const auto& shown = recorder().messages();
        if (shown.size() == 1 && shown[0].text == ImageLimits::TooLargeText())
            return ::testing::AssertionSuccess();
        QStringList texts;
        for (const MessageRequest& message : shown)
            texts.append(message.text);
        return ::testing::AssertionFailure() << "shown: [" << texts.join(QStringLiteral(" | ")).toStdString() << "]";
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

// A page of 2^26 pixels (8192 a side, more than an A4 page at 600 dpi) is
// what the README promises: it opens through the import menu and when
// dropped, in every file form, and one pixel row or column more is refused
// naming the limits, on the same routes.
TEST_F(BitmapWindowRoutes, ScansUpToTheLimitOpenByMenuAndDropAndLargerOnesAreRefusedNamingIt)
{
    AllowLongerTestTime(4);
    struct Case {
        const char* name;
        PageScanKind kind;
        QSize size;
        bool dropped;
    };
    const Case cases[] = {
        {"colour.png", PageScanKind::ColourPng, {8192, 8192}, false},
        {"grey.png", PageScanKind::GreyPng, {8192, 8192}, false},
        {"colour.jpg", PageScanKind::ColourJpeg, {8192, 8192}, false},
        {"mono.bmp", PageScanKind::MonoBmp, {8192, 8192}, false},
        {"dropped.png", PageScanKind::ColourPng, {8192, 8192}, true},
        {"dropped.jpg", PageScanKind::ColourJpeg, {8192, 8192}, true},
        {"wide.png", PageScanKind::ColourPng, {8193, 8192}, false},
        {"tall.jpg", PageScanKind::ColourJpeg, {8192, 8193}, false},
        {"wide.bmp", PageScanKind::MonoBmp, {8193, 8192}, false},
        {"dropped-wide.png", PageScanKind::ColourPng, {8193, 8192}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool fits = ImageLimits::Fits(c.size.width(), c.size.height());
        const QString path = m_dir.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(WritePageScan(path, c.kind, c.size.width(), c.size.height()));
        recorder().clear();
        CChildFrameBmp* frame = nullptr;
        if (c.dropped) {
            drop({path});
            frame = dynamic_cast<CChildFrameBmp*>(main().MDIGetActive());
        } else {
            frame = importThroughTheMenu(path);
        }
        if (!fits) {
            EXPECT_TRUE(refusedNamingTheLimits());
            EXPECT_EQ(documentCount(1), 0);
            continue;
        }
        ASSERT_NE(frame, nullptr);
        const CDib& image = bitmapDoc(frame)->m_dib;
        EXPECT_EQ(image.GetSize(), c.size);
        EXPECT_TRUE(NothingShown());
        // The middle is black and a corner white, the way up kept.
        const bool zeroDark = image.IsIndexZeroDark();
        EXPECT_TRUE(image.IsBlack(c.size.width() / 2, c.size.height() / 2, zeroDark));
        EXPECT_TRUE(image.IsWhite(10, 10, zeroDark));
        frame->close();
        settle();
        ASSERT_EQ(documentCount(1), 0);
    }
}

// The tracer takes such a page from the window's button, and OK puts its
// outline into the glyph.
TEST_F(BitmapWindowRoutes, AScanOfTheLargestSizeTracesIntoTheGlyph)
{
    AllowLongerTestTime(2);
    const QString path = m_dir.filePath(QStringLiteral("page.png"));
    ASSERT_TRUE(WritePageScan(path, PageScanKind::ColourPng, 8192, 8192));
    const CCharData& glyph = m_doc->m_CharData[size_t(view()->m_nGlyph)];
    const size_t pointsBefore = glyph.m_Outline.size();
    CChildFrameBmp* frame = importThroughTheMenu(path);
    ASSERT_NE(frame, nullptr);
    click(frame, CChildFrameBmp::TraceButton);
    ASSERT_EQ(bitmapDoc(frame)->m_bTraced, 1);
    EXPECT_FALSE(bitmapDoc(frame)->m_aFitted.empty());
    click(frame, CChildFrameBmp::OkButton);
    EXPECT_GT(glyph.m_Outline.size(), pointsBefore);
    EXPECT_TRUE(NothingShown());
}

// Another program's copy of a page of 2^26 pixels, in each form X clients
// offer (a BMP under either of its names), pastes through 編集 > 貼り付け: traced into the glyph in the glyph
// window, floated in the bitmap window. A copy past the limits is refused
// naming them, and changes nothing.
TEST_F(BitmapWindowRoutes, ACopiedScanUpToTheLimitPastesInBothWindowsAndALargerOneIsRefused)
{
    AllowLongerTestTime(4);
    struct Case {
        const char* type;
        PageScanKind kind;
        QSize size;
    };
    const Case cases[] = {
        {"image/png", PageScanKind::ColourPng, {8192, 8192}},
        {"image/png", PageScanKind::GreyPng, {8192, 8192}},
        {"image/jpeg", PageScanKind::ColourJpeg, {8192, 8192}},
        {"image/bmp", PageScanKind::MonoBmp, {8192, 8192}},
        {"image/x-bmp", PageScanKind::MonoBmp, {8192, 8192}},
        {"image/png", PageScanKind::ColourPng, {8193, 8192}},
        {"image/png", PageScanKind::ColourPng, {32768, 2}},
    };
    const QStringList paste{QStringLiteral("編集(&E)"), QStringLiteral("貼り付け(&P)")};
    const CCharData& glyph = m_doc->m_CharData[size_t(view()->m_nGlyph)];
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2x%3").arg(QLatin1String(c.type)).arg(c.size.width()).arg(c.size.height()).toStdString());
        const bool fits = ImageLimits::Fits(c.size.width(), c.size.height());
        const QByteArray bytes = MakePageScan(c.kind, c.size.width(), c.size.height());
        ASSERT_FALSE(bytes.isEmpty());
        copyPicture(c.type, bytes);
        recorder().clear();
        const size_t pointsBefore = glyph.m_Outline.size();
        ASSERT_TRUE(itemEnabled(paste));
        menuBarItem(paste)->trigger();
        settle();
        if (fits) {
            EXPECT_GT(glyph.m_Outline.size(), pointsBefore) << "the page was traced into the glyph";
            EXPECT_TRUE(NothingShown());
        } else {
            EXPECT_EQ(glyph.m_Outline.size(), pointsBefore);
            EXPECT_TRUE(refusedNamingTheLimits());
        }
    }

    CChildFrameBmp* frame = importThroughTheMenu(scanImage(QStringLiteral("scan.png")));
    ASSERT_NE(frame, nullptr);
    copyPicture("image/png", MakePageScan(PageScanKind::ColourPng, 8192, 8192));
    recorder().clear();
    ASSERT_TRUE(itemEnabled(paste));
    menuBarItem(paste)->trigger();
    settle();
    EXPECT_TRUE(bitmapDoc(frame)->m_bSelection) << "the page floats in the window";
    EXPECT_EQ(bitmapDoc(frame)->m_dibSelection.GetSize(), QSize(8192, 8192));
    EXPECT_TRUE(NothingShown());

    copyPicture("image/png", MakePageScan(PageScanKind::ColourPng, 8193, 8192));
    recorder().clear();
    ASSERT_TRUE(itemEnabled(paste));
    menuBarItem(paste)->trigger();
    settle();
    EXPECT_TRUE(refusedNamingTheLimits());
    EXPECT_EQ(bitmapDoc(frame)->m_dibSelection.GetSize(), QSize(8192, 8192)) << "the page pasted before stays";
}

} // namespace
