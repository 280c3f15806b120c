// The preview page as the user edits it with the mouse and the keyboard, its
// clipboard, its layout files and its following of the edited glyph.

#include "sysfonts/GlyphPreviewPropertyDlg.h"
#include "sysfonts/GlyphPreviewLayoutFile.h"
#include "sysfonts/GlyphPreviewView.h"
#include "sheets/ModalDriver.h"
#include "sysfonts/PreviewWindowFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

class PreviewPageView : public PreviewWindow {
protected:
    void SetUp() override
    {
        PreviewWindow::SetUp();
        doc = openWithPreview();
        ASSERT_NE(doc, nullptr);
        preview = window(doc);
        ASSERT_NE(preview, nullptr);
        view = preview->View();
        view->Page().Frames().clear();
        view->update();
    }
    CGlyphPreviewWaku& addChars(QRect rect)
    {
        view->AddCharsFrame(false, rect, 72, GlyphPreviewChar{'A', 0, 0}, false);
        return *view->Page().Frames().back();
    }
    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mousePress(view, Qt::LeftButton, modifiers, from);
        QTest::mouseMove(view, (from + to) / 2);
        QTest::mouseMove(view, to);
        QTest::mouseRelease(view, Qt::LeftButton, modifiers, to);
    }
    // What the view does with files dropped on it.
    void drop(const QStringList& paths) { view->DropFiles(paths); }
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(WriteBytesPath(QFile::encodeName(path), bytes));
        return path;
    }
    // The layout file opened from the bar's open button and the file
    // dialog, as the user does, with no message recorded before.
    void openThroughTheBar(const QString& path)
    {
        MessageRecorder::instance().clear();
        WhenModal([path](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            AcceptFileDialogWith(dialog, path);
        });
        preview->Action(CGlyphPreviewWnd::ID_OPEN_LAYOUT)->trigger();
    }

    CKivrelDoc* doc = nullptr;
    CGlyphPreviewWnd* preview = nullptr;
    CGlyphPreviewView* view = nullptr;
};

TEST_F(PreviewPageView, ArrowKeysAndDragsKeepFramesOnThePage)
{
    CGlyphPreviewWaku& frame = addChars(QRect(12, 100, 80, 60));
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(40, 130));
    ASSERT_TRUE(frame.m_bSelected);
    QTest::keyClick(view, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(frame.m_nX, 0);
    frame.m_nX = view->width() - 12;
    QTest::keyClick(view, Qt::Key_Right);
    EXPECT_EQ(frame.m_nX, view->width() - 10);
    frame.m_nX = 100;
    drag(QPoint(130, 130), QPoint(view->width() + 300, 130));
    EXPECT_EQ(frame.m_nX, view->width() - 10);
    EXPECT_EQ(frame.m_nY, 100);
}

TEST_F(PreviewPageView, DragsSnapToTheGrid)
{
    CGlyphPreviewWaku& frame = addChars(QRect(100, 100, 80, 60));
    // Down at 120 (snapped 120), up at 129 (snapped 128): 8 to the right.
    drag(QPoint(120, 120), QPoint(129, 121));
    EXPECT_EQ(frame.m_nX, 108);
    EXPECT_EQ(frame.m_nY, 100);
}

TEST_F(PreviewPageView, AResizePastTheOppositeEdgeFlips)
{
    CGlyphPreviewWaku& frame = addChars(QRect(100, 100, 80, 60));
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(120, 120));
    // The right handle, dragged left of the frame.
    drag(QPoint(182, 130), QPoint(60, 130));
    EXPECT_EQ(frame.Rect(), QRect(60, 100, 40, 60));
    drag(QPoint(57 + 26, 97), QPoint(70, 300)); // top handle below the bottom edge, thin
    EXPECT_GE(frame.m_nHeight, 10);
    EXPECT_GE(frame.m_nWidth, 10);
}

TEST_F(PreviewPageView, AClickInModeThreeMakesAQuarterSizeFrame)
{
    view->SetMode(3);
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(41, 42));
    ASSERT_EQ(view->Page().Frames().size(), 1u);
    const CGlyphPreviewWaku& frame = *view->Page().Frames().front();
    EXPECT_EQ(frame.Rect(), QRect(40, 44, view->width() / 4, view->height() / 4));
    EXPECT_TRUE(frame.m_bSelected);
    EXPECT_EQ(view->Mode(), 0);
    EXPECT_TRUE(preview->Action(CGlyphPreviewWnd::ID_MODE_SELECT)->isChecked());
}

TEST_F(PreviewPageView, PasteTwiceLandsTenFurtherAndCopyGivesText)
{
    addChars(QRect(100, 100, 80, 60));
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(120, 120));
    preview->Action(CGlyphPreviewWnd::ID_COPY)->trigger();
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(data->hasFormat(CGlyphPreviewView::kFramesMimeType));
    EXPECT_EQ(data->text(), QStringLiteral("A"));
    EXPECT_TRUE(preview->Action(CGlyphPreviewWnd::ID_PASTE)->isEnabled());
    preview->Action(CGlyphPreviewWnd::ID_PASTE)->trigger();
    preview->Action(CGlyphPreviewWnd::ID_PASTE)->trigger();
    const auto& frames = view->Page().Frames();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[1]->Rect().topLeft(), QPoint(110, 110));
    EXPECT_EQ(frames[2]->Rect().topLeft(), QPoint(120, 120));

    // A glyph-number entry has no text: nothing of it, no zero unit, reaches the clipboard.
    view->Page().ClearSelection();
    auto& numbered = dynamic_cast<CPreview1SizeMultiCodeWaku&>(addChars(QRect(300, 300, 80, 60)));
    numbered.m_arrChars = {{0, 0, 1234}};
    numbered.m_bSelected = true;
    view->CopyFrames();
    EXPECT_FALSE(QApplication::clipboard()->mimeData()->hasText());
}

TEST_F(PreviewPageView, TheDefaultLayoutStartsTheNextWindowAndDroppedFilesLoad)
{
    addChars(QRect(100, 100, 80, 60));
    addChars(QRect(200, 200, 80, 60));
    preview->Action(CGlyphPreviewWnd::ID_SAVE_DEFAULT)->trigger();
    const QString saved = view->DefaultLayoutPath();
    ASSERT_TRUE(QFileInfo::exists(saved));
    closePreview(doc);
    doc->OnPreview();
    ASSERT_NE(window(doc), nullptr);
    view = window(doc)->View();
    EXPECT_EQ(view->Page().Frames().size(), 2u);

    const QString other = m_dir.filePath(QStringLiteral("one.PREV"));
    view->Page().Frames().resize(1);
    ASSERT_TRUE(view->SaveLayoutTo(other));
    addChars(QRect(300, 300, 80, 60));
    drop({other, saved});
    EXPECT_EQ(view->Page().Frames().size(), 2u) << "two files do nothing";
    drop({other});
    EXPECT_EQ(view->Page().Frames().size(), 1u);
}

TEST_F(PreviewPageView, AFileThatIsNoLayoutIsReported)
{
    const QString path = m_dir.filePath(QStringLiteral("bad.prev"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("prev\x00\x00", 6);
    file.close();
    MessageRecorder::instance().clear();
    EXPECT_FALSE(view->LoadLayoutFile(path, true));
    ASSERT_FALSE(MessageRecorder::instance().empty());
    EXPECT_EQ(MessageRecorder::instance().last().text, QStringLiteral("プレビューファイルではありません。"));
}

// 60,000 sizes of 65,535 points: the page refuses the layout, naming the
// largest point size, and keeps the page as it was.
TEST_F(PreviewPageView, ALayoutPastTheLargestPointSizeIsRefusedNamingIt)
{
    addChars(QRect(100, 100, 80, 60));
    MessageRecorder::instance().clear();
    EXPECT_FALSE(view->LoadLayoutFile(FixturePath(QStringLiteral("prev-huge-sizes.prev")), true));
    ASSERT_FALSE(MessageRecorder::instance().empty());
    EXPECT_EQ(MessageRecorder::instance().last().text,
              QStringLiteral("枠の文字サイズが上限 (999) を超えるため、プレビューファイルを表示できません。"));
    ASSERT_EQ(view->Page().Frames().size(), 1u);
    EXPECT_EQ(view->Page().Frames().front()->Rect(), QRect(100, 100, 80, 60));
}

// The frames of the page, by kind and place, to tell one page from another.
QStringList FramesOf(CGlyphPreviewView& page)
{
    QStringList frames;
    for (const auto& frame : page.Page().Frames()) {
        const QRect r = frame->Rect();
        // A one-character frame's size is set by its painting.
        frames << QStringLiteral("%1@%2,%3").arg(frame->m_nKind).arg(r.x()).arg(r.y());
    }
    return frames;
}

// A layout is opened from the bar's open button and the file dialog, as the
// user does: a good one replaces the page; a file that is refused (broken,
// cut short, a frame past the largest point size, no layout at all) says so
// and leaves the page the good one made.
TEST_F(PreviewPageView, ARefusedLayoutLeavesThePageAsItWas)
{
    addChars(QRect(100, 100, 80, 60));
    addChars(QRect(300, 120, 90, 70));
    view->AddSizesFrame(false, 20, 300, GlyphPreviewChar{'A', 0, 0}, false);
    const QByteArray good = WritePreviewLayout(view->Page().Frames());
    const int faceUnits = static_cast<uint8_t>(good[16 + 18]);
    QByteArray baseVersion2 = good;
    baseVersion2[16] = 2;
    QByteArray secondCut = good.left(16 + 19 + 2 * faceUnits + 40);

    const QString goodPath = writeFile(QStringLiteral("good.prev"), good);
    view->Page().Frames().clear();
    openThroughTheBar(goodPath);
    EXPECT_TRUE(MessageRecorder::instance().empty());
    const QStringList page = FramesOf(*view);
    ASSERT_EQ(page.size(), 3);

    QFile fixture(FixturePath(QStringLiteral("prev-huge-sizes.prev")));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QByteArray hugeSizes = fixture.readAll();
    const QString broken = QStringLiteral("プレビューファイルが壊れています。");
    QByteArray fileVersion2 = good;
    fileVersion2[4] = 2;
    const QByteArray unknownKinds = good.left(10) + QByteArray("\x02\x00\x00\x00\x77\x77\x78\x77", 8);
    const struct {
        const char* name;
        QByteArray bytes;
        QString message;
    } refused[] = {
        {"file-version-2.prev", fileVersion2, QStringLiteral("上位バージョンで作成されたファイルのため表示できません。")},
        {"unknown-kinds.prev", unknownKinds, broken},
        {"one-unknown-kind.prev", good.left(10) + QByteArray("\x01\x00\x00\x00\x77\x77", 6), broken},
        {"base-version-2.prev", baseVersion2, broken},
        {"cut.prev", secondCut, broken},
        {"count-past-the-entries.prev", good.left(10) + QByteArray("\x09\x00\x00\x00", 4) + good.mid(14), broken},
        {"huge-sizes.prev", hugeSizes,
         QStringLiteral("枠の文字サイズが上限 (999) を超えるため、プレビューファイルを表示できません。")},
        {"not-a-layout.prev", QByteArray("prew") + good.mid(4), QStringLiteral("プレビューファイルではありません。")},
    };
    for (const auto& file : refused) {
        SCOPED_TRACE(file.name);
        openThroughTheBar(writeFile(QString::fromLatin1(file.name), file.bytes));
        ASSERT_FALSE(MessageRecorder::instance().empty()) << FramesOf(*view).join(" ").toStdString();
        EXPECT_EQ(MessageRecorder::instance().last().text, file.message);
        EXPECT_EQ(FramesOf(*view), page);
    }

    // A file whose second frame was written by a newer version says so and
    // shows the frame read before it.
    auto layoutOfFrame = [this](size_t i) {
        PreviewFrameList one;
        one.push_back(std::move(view->Page().Frames()[i]));
        const QByteArray bytes = WritePreviewLayout(one);
        view->Page().Frames()[i] = std::move(one.front());
        return bytes;
    };
    const QByteArray first = layoutOfFrame(0);
    QByteArray second = layoutOfFrame(1).mid(14);
    second[2 + 19 + 2 * static_cast<uint8_t>(second[2 + 18])] = 2;
    openThroughTheBar(writeFile(QStringLiteral("newer-second-frame.prev"),
                                first.left(10) + QByteArray("\x02\x00\x00\x00", 4) + first.mid(14) + second));
    ASSERT_FALSE(MessageRecorder::instance().empty());
    EXPECT_EQ(MessageRecorder::instance().last().text,
              QStringLiteral("上位バージョンで作成されたファイルのため表示できません。"));
    EXPECT_EQ(FramesOf(*view), page.mid(0, 1));
}

// Whether any pixel of the band is dark: ink of a sample.
bool InkIn(const QImage& page, const QRect& band);

// A frame read before a part of a newer version is shown as the same frame
// from a whole file is: in the edited font of this session (the file names
// the face of the session that wrote it) and, when it follows, on the glyph
// shown. One frame fixed to A at three sizes, one following あ; each opened
// through the bar's open button, alone in a whole file and then first in a
// file whose second frame is newer, and the painted page compared.
TEST_F(PreviewPageView, AFrameReadBeforeANewerPartDrawsAsFromAWholeFile)
{
    // The page as painted once the file is opened on an empty page.
    auto openOnAnEmptyPage = [&](const QString& path) {
        view->Page().Frames().clear();
        view->update();
        openThroughTheBar(path);
        return view->grab().toImage();
    };
    for (const bool fixed : {true, false}) {
        SCOPED_TRACE(fixed ? "fixed to A" : "following");
        view->Page().Frames().clear();
        view->AddSizesFrame(false, 40, 40, GlyphPreviewChar{'A', 0, 0}, false);
        auto& frame = dynamic_cast<CPreview1CodeMultiSizeWaku&>(*view->Page().Frames().front());
        frame.m_arrSizes = {24, 36, 48};
        frame.m_bFixedChar = fixed;
        frame.m_strFaceName = QStringLiteral("Kivrel Earlier Session");
        const QByteArray whole = WritePreviewLayout(view->Page().Frames());
        QByteArray newer = whole.mid(14);
        newer[2 + 19 + 2 * static_cast<uint8_t>(newer[2 + 18])] = 2; // the second frame's kind part
        const QByteArray withNewer = whole.left(10) + QByteArray("\x02\x00\x00\x00", 4) + whole.mid(14) + newer;

        const QImage fromWhole = openOnAnEmptyPage(writeFile(QStringLiteral("whole.prev"), whole));
        EXPECT_TRUE(MessageRecorder::instance().empty());
        ASSERT_EQ(view->Page().Frames().size(), 1u);
        const QRect box = view->Page().Frames().front()->Rect();
        EXPECT_TRUE(InkIn(fromWhole, box.adjusted(1, 1, -1, -1))) << "the whole file draws its frame";

        const QImage fromNewer = openOnAnEmptyPage(writeFile(QStringLiteral("newer.prev"), withNewer));
        ASSERT_FALSE(MessageRecorder::instance().empty());
        EXPECT_EQ(MessageRecorder::instance().last().text,
                  QStringLiteral("上位バージョンで作成されたファイルのため表示できません。"));
        ASSERT_EQ(view->Page().Frames().size(), 1u);
        EXPECT_EQ(view->Page().Frames().front()->Rect(), box);
        EXPECT_TRUE(fromNewer.copy(box) == fromWhole.copy(box)) << "the frame draws as from the whole file";
    }
}

TEST_F(PreviewPageView, FramesFollowTheShownGlyph)
{
    view->AddSizesFrame(false, 10, 10, {}, false);
    view->AddCharsFrame(false, QRect(100, 100, 300, 100), 72, std::nullopt, false);
    auto& one = dynamic_cast<CPreview1CodeMultiSizeWaku&>(*view->Page().Frames()[0]);
    auto& chars = dynamic_cast<CPreview1SizeMultiCodeWaku&>(*view->Page().Frames()[1]);
    ASSERT_TRUE(doc->ShowGlyph({0, 0, 0, 0, 34}));
    doc->RefreshPreviewWindow();
    ASSERT_TRUE(doc->ShowGlyph({0, 0, 0, 0, 843}));
    doc->RefreshPreviewWindow();
    EXPECT_EQ(one.m_nGlyph, 843);
    EXPECT_EQ(one.m_nCode, 0x3042u);
    ASSERT_GE(chars.m_arrChars.size(), 2u);
    EXPECT_EQ(chars.m_arrChars.back().nGlyph, 843);
    EXPECT_EQ(chars.m_arrChars[chars.m_arrChars.size() - 2].nGlyph, 34);
}

// Whether any pixel of the band is dark: ink of a sample.
bool InkIn(const QImage& page, const QRect& band)
{
    for (int y = band.top(); y <= band.bottom(); ++y)
        for (int x = band.left(); x <= band.right(); ++x)
            if (qGray(page.pixel(x, y)) < 100)
                return true;
    return false;
}

// A vertical one-character frame following あ is fixed, through its dialog
// (a double click, 固定, the glyph number of the half-width A, OK), to a glyph
// that is drawn turned: its column keeps the line's height, so the frame
// does not narrow and every size stays inside it, its margins free of ink.
TEST_F(PreviewPageView, AFixedGlyphKeepsAVerticalFrameWideEnoughForItsSizes)
{
    view->AddSizesFrame(true, 8, 8, {0x3042, 0, 843}, false);
    CGlyphPreviewWaku& frame = *view->Page().Frames().front();
    view->grab();
    const int followingWidth = frame.m_nWidth;
    // The dialog is answered once the double click has opened it.
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&answer] {
        auto* dialog = qobject_cast<CGlyphPreview1CodeMultiSizeWakuPropertyDlg*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        answer.stop();
        dialog->fixedBox()->setChecked(true);
        dialog->charEdit()->setText(QStringLiteral("##34;"));
        QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    answer.start();
    // The first click of the double click selects the frame.
    QTest::mouseClick(view, Qt::LeftButton, {}, frame.Rect().center());
    QTest::mouseDClick(view, Qt::LeftButton, {}, frame.Rect().center());
    const auto& one = dynamic_cast<CPreview1CodeMultiSizeWaku&>(frame);
    ASSERT_TRUE(one.m_bFixedChar);
    ASSERT_EQ(one.m_nGlyph, 34);
    const QImage page = view->grab().toImage();
    EXPECT_GE(frame.m_nWidth, followingWidth);
    const QRect box = frame.Rect();
    const int margin = frame.m_nMargin - 1;
    EXPECT_FALSE(InkIn(page, QRect(box.left() + 1, box.top() + 1, margin, box.height() - 2))) << "cut on the left";
    EXPECT_FALSE(InkIn(page, QRect(box.right() - margin, box.top() + 1, margin, box.height() - 2))) << "cut on the right";
    EXPECT_FALSE(InkIn(page, QRect(box.left() + 1, box.bottom() - margin, box.width() - 2, margin))) << "cut below";
}

// A page whose frames may show an installed Latin font beside the edited one.
class PreviewPageWithLatinFont : public PreviewPageView {
protected:
    static void SetUpTestSuite()
    {
        SetUpFolders({{QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), "DejaVuSans.ttf"}});
    }
};

TEST_F(PreviewPageWithLatinFont, SamplesAreClippedToTheirFrames)
{
    // Ǘ rises 237 units of 2,048 above the font's ascent, out of the frame
    // the sizes frame makes for it.
    view->AddSizesFrame(false, 200, 100, GlyphPreviewChar{0x01D7, 0, 0}, false);
    CGlyphPreviewWaku& frame = *view->Page().Frames().back();
    frame.m_strFaceName = QStringLiteral("DejaVu Sans");
    const QImage shot = view->grab().toImage();
    const QRect box = frame.Rect();
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (c.red() < 128 && c.green() < 128 && c.blue() < 128) // ink, not the blue outline
                ++(box.contains(x, y) ? inside : outside);
        }
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0) << "frame " << box.x() << "," << box.y() << " " << box.width() << "x" << box.height();
}

} // namespace
