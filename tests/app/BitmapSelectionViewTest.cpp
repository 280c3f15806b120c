// The bitmap window's selection tools and whole-image transforms as a user
// meets them: drags on the real view lift, move and drop pixels with one
// undo step per lifted selection; the transform menu's dialogs, driven
// through their widgets, change the image and its scroll sizes; the
// clipboard commands of the document float and lift selections.

#include "common/MainWindowFixture.h"
#include "common/NamedLatinFaces.h"
#include "BitmapRows.h"

#include "app/ChildFrameBmp.h"
#include "bitmap/TransparentEdit.h"
#include "bitmap/BmpExpandShearDlg.h"
#include "bitmap/BmpRotateDlg.h"
#include "bitmap/CampusSizeDlg.h"
#include "bitmap/FontBitmapDoc.h"
#include "bitmap/FontBitmapView.h"
#include "platform/ScreenDpi.h"
#include "platform/Settings.h"

#include <QAbstractScrollArea>
#include <QClipboard>
#include <QComboBox>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QRawFont>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QToolBar>

#include <clocale>
#include <functional>
#include <map>

namespace {

enum : unsigned {
    FreeFormTool = 32939, RectTool = 32940, EraserTool = 32941, FlipRotate = 32962, ExpandShear = 32963,
    CanvasSize = 32965, Opaque = 32967, Undo = 57643, Cut = 57635, Copy = 57634, SelectAll = 57642,
};

int64_t CountBlackPixels(const CDib& image)
{
    int64_t count = 0;
    for (const std::string& row : Rows(image))
        count += std::count(row.begin(), row.end(), '#');
    return count;
}

// Runs `drive` on the modal dialog once it shows.
void WhenSelectionModal(const std::function<void(QWidget*)>& drive)
{
    QTimer::singleShot(0, [drive] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog) {
            WhenSelectionModal(drive);
            return;
        }
        drive(dialog);
    });
}

class BitmapSelectionView : public MainWindowTest {
protected:
    bool open(int width, int height, bool black = false)
    {
        QImage picture(width, height, QImage::Format_RGB32);
        picture.fill(black ? Qt::black : Qt::white);
        const QString path = m_dir.filePath(QStringLiteral("picture%1.png").arg(++m_opened));
        if (!picture.save(path, "PNG") || !main().OpenBitmapDocument(path))
            return false;
        settle();
        frame = dynamic_cast<CChildFrameBmp*>(main().MDIGetActive());
        view = frame ? frame->bitmapView() : nullptr;
        doc = view ? view->GetDocument() : nullptr;
        return doc != nullptr;
    }
    void command(unsigned id) { frame->OnCmdMsg(id, CmdCode::Command, nullptr); }
    QPoint at(QPoint logical) const { return view->DevicePointOf(logical); }
    void move(QPoint logical)
    {
        QMouseEvent event(QEvent::MouseMove, QPointF(at(logical)), view->canvas()->mapToGlobal(QPointF(at(logical))),
                          Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(view->canvas(), &event);
    }
    void drag(const std::vector<QPoint>& path)
    {
        move(path.front());
        QTest::mousePress(view->canvas(), Qt::LeftButton, {}, at(path.front()));
        for (size_t i = 1; i < path.size(); ++i)
            move(path[i]);
        QTest::mouseRelease(view->canvas(), Qt::LeftButton, {}, at(path.back()));
    }
    void paint(int x, int row, bool black = true)
    {
        const bool zeroDark = doc->m_dib.IsIndexZeroDark();
        black ? doc->m_dib.SetBlack(x, row, zeroDark) : doc->m_dib.SetWhite(x, row, zeroDark);
    }
    void paintColumns(int x0, int x1, int row0, int row1)
    {
        for (int row = row0; row <= row1; ++row)
            for (int x = x0; x <= x1; ++x)
                paint(x, row);
    }
    void fixImage() { doc->m_undo.Reset(doc->m_dib); }
    std::optional<int> checkOf(unsigned id)
    {
        CCmdUI ui(id);
        frame->OnCmdMsg(id, CmdCode::UpdateUI, &ui);
        return ui.check();
    }

    CChildFrameBmp* frame = nullptr;
    CFontBitmapView* view = nullptr;
    CFontBitmapDoc* doc = nullptr;
    int m_opened = 0;
};

TEST_F(BitmapSelectionView, TwoMovesOfOneSelectionShareOneUndoStep)
{
    ASSERT_TRUE(open(30, 20));
    paintColumns(2, 4, 2, 4);
    paint(3, 3, false);
    fixImage();
    const auto before = Rows(doc->m_dib);
    command(RectTool);
    drag({{2, 2}, {3, 3}, {4, 4}});
    ASSERT_TRUE(doc->m_bSelection);
    EXPECT_EQ(doc->m_rcSelection, QRect(2, 2, 3, 3));
    drag({{3, 3}, {6, 3}, {8, 3}});
    EXPECT_EQ(doc->m_rcSelection, QRect(7, 2, 3, 3));
    drag({{8, 3}, {13, 3}});
    EXPECT_EQ(doc->m_rcSelection, QRect(12, 2, 3, 3));
    EXPECT_EQ(doc->m_undo.Count(), 2);
    command(Undo);
    EXPECT_FALSE(doc->m_bSelection);
    EXPECT_EQ(Rows(doc->m_dib), before);
}

TEST_F(BitmapSelectionView, ATransparentDropKeepsBlackUnderWhiteAndAnOpaqueOneWhitensIt)
{
    for (const bool transparent : {true, false}) {
        ASSERT_TRUE(open(30, 20));
        paint(3, 3);          // one black pixel in the white 3 x 3 to lift
        paintColumns(10, 12, 0, 19);
        fixImage();
        command(RectTool);
        if (transparent)
            command(Opaque);
        EXPECT_EQ(checkOf(Opaque), transparent ? 0 : 1);
        drag({{2, 2}, {4, 4}});
        drag({{3, 3}, {11, 3}});
        command(EraserTool); // drops the selection
        EXPECT_FALSE(doc->m_bSelection);
        const bool zeroDark = doc->m_dib.IsIndexZeroDark();
        for (int row = 2; row <= 4; ++row)
            for (int x = 10; x <= 12; ++x)
                EXPECT_EQ(doc->m_dib.IsBlack(x, row, zeroDark), transparent || (x == 11 && row == 3))
                    << x << "," << row << (transparent ? " transparent" : " opaque");
        EXPECT_TRUE(doc->m_dib.IsWhite(3, 3, zeroDark)) << "lifted";
    }
}

TEST_F(BitmapSelectionView, FreeFormNeedsThreePointsAndDropsWhiteOnlyInsideItsOutline)
{
    ASSERT_TRUE(open(40, 30));
    paintColumns(20, 39, 0, 29);
    fixImage();
    const auto before = Rows(doc->m_dib);
    command(FreeFormTool);
    drag({{2, 2}, {12, 12}});
    EXPECT_FALSE(doc->m_bSelection) << "two points";
    EXPECT_EQ(Rows(doc->m_dib), before);
    // A white triangle lifted and dropped onto the black half.
    drag({{2, 2}, {14, 2}, {2, 14}});
    ASSERT_TRUE(doc->m_bSelection);
    const QRect lifted = doc->m_rcSelection;
    EXPECT_EQ(lifted, QRect(2, 2, 12, 12));
    drag({{4, 4}, {26, 4}});
    command(EraserTool);
    const bool zeroDark = doc->m_dib.IsIndexZeroDark();
    int whitened = 0;
    for (int row = 2; row < 14; ++row)
        for (int x = 24; x < 36; ++x) {
            const bool inside = view->m_dibMask.IsBlack(x - 24, row - 2, view->m_dibMask.IsIndexZeroDark());
            EXPECT_EQ(doc->m_dib.IsWhite(x, row, zeroDark), inside) << x << "," << row;
            whitened += inside;
        }
    EXPECT_GT(whitened, 40);
    EXPECT_LT(whitened, 12 * 12 - 40) << "only the triangle, not its box";
}

TEST_F(BitmapSelectionView, ADragMissingTheImageOrStartingInItsLastColumnSelectsAndChangesNothing)
{
    ASSERT_TRUE(open(60, 40, true));
    fixImage();
    const auto before = Rows(doc->m_dib);
    command(RectTool);
    for (const std::vector<QPoint>& path :
         {std::vector<QPoint>{{70, 10}, {80, 20}}, {{59, 10}, {70, 20}}, {{10, 45}, {20, 60}}, {{10, 10}, {10, 20}}}) {
        drag(path);
        EXPECT_FALSE(doc->m_bSelection) << path.front().x() << "," << path.front().y();
        EXPECT_EQ(Rows(doc->m_dib), before);
        EXPECT_EQ(doc->m_undo.Count(), 1);
    }
}

TEST_F(BitmapSelectionView, RotatingSwapsTheSidesAndTheScrollSizesAndAFlipKeepsThem)
{
    ASSERT_TRUE(open(10, 20));
    WhenSelectionModal([](QWidget* w) {
        auto* dialog = qobject_cast<CBmpRotateDlg*>(w);
        dialog->operationRadio(2)->click();
        dialog->angleRadio(0)->click();
        dialog->accept();
    });
    command(FlipRotate);
    EXPECT_EQ(doc->m_dib.GetSize(), QSize(20, 10));
    EXPECT_EQ(view->Mapping().ScrollSize().width() - view->Mapping().ScrollSize().height(), 10);
    EXPECT_EQ(doc->m_undo.Count(), 2);

    ASSERT_TRUE(open(150, 300));
    view->SetZoomPercent(400);
    QScrollBar* h = view->scrollArea()->horizontalScrollBar();
    QScrollBar* v = view->scrollArea()->verticalScrollBar();
    const int hBefore = h->maximum(), vBefore = v->maximum();
    WhenSelectionModal([](QWidget* w) { qobject_cast<CBmpRotateDlg*>(w)->accept(); }); // flip left-right
    command(FlipRotate);
    EXPECT_EQ(h->maximum(), hBefore);
    EXPECT_EQ(v->maximum(), vBefore);
    WhenSelectionModal([](QWidget* w) {
        auto* dialog = qobject_cast<CBmpRotateDlg*>(w);
        dialog->operationRadio(2)->click();
        dialog->angleRadio(2)->click();
        dialog->accept();
    });
    command(FlipRotate);
    EXPECT_EQ(doc->m_dib.GetSize(), QSize(300, 150));
    EXPECT_GT(h->maximum(), hBefore);
    EXPECT_LT(v->maximum(), vBefore);
}

TEST_F(BitmapSelectionView, StretchAndSkewTogetherScaleFirstThenShear)
{
    ASSERT_TRUE(open(20, 16));
    paintColumns(3, 8, 2, 12);
    fixImage();
    CDib expected(doc->m_dib);
    expected.ScaleWidth(200);
    expected.ScaleHeight(200);
    expected.ShearHorizontal(45);
    expected.ShearVertical(45);
    WhenSelectionModal([](QWidget* w) {
        auto* dialog = qobject_cast<CBmpExpandShearDlg*>(w);
        const char* values[] = {"200", "200", "45", "45"};
        for (int i = 0; i < 4; ++i)
            dialog->field(i)->setText(QString::fromLatin1(values[i]));
        dialog->accept();
    });
    command(ExpandShear);
    EXPECT_EQ(doc->m_dib.GetSize(), expected.GetSize());
    EXPECT_EQ(Rows(doc->m_dib), Rows(expected));
}

TEST_F(BitmapSelectionView, TheCanvasDialogShowsTheSizeAndRefusesWhatIsNoSideLength)
{
    ASSERT_TRUE(open(60, 40));
    QStringList shown;
    std::vector<QString> messages;
    WhenSelectionModal([&](QWidget* w) {
        auto* dialog = qobject_cast<CCampusSizeDlg*>(w);
        shown << dialog->widthField()->text() << dialog->heightField()->text();
        for (const char* bad : {"0", "10001", "abc"}) {
            dialog->widthField()->setText(QString::fromLatin1(bad));
            dialog->accept();
            messages.push_back(MessageRecorder::instance().last().text);
        }
        EXPECT_TRUE(dialog->isVisible());
        dialog->widthField()->setText(QStringLiteral("80"));
        dialog->heightField()->setText(QStringLiteral("30"));
        dialog->accept();
    });
    command(CanvasSize);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("60"), QStringLiteral("40")}));
    EXPECT_EQ(messages, (std::vector<QString>{QStringLiteral("1 から 10000 までの整数を入力してください。"),
                                              QStringLiteral("1 から 10000 までの整数を入力してください。"),
                                              QStringLiteral("正の整数を入力してください。")}));
    EXPECT_EQ(doc->m_dib.GetSize(), QSize(80, 30));
}

TEST_F(BitmapSelectionView, ACancelledDialogHasStillDroppedTheSelection)
{
    ASSERT_TRUE(open(30, 20));
    paintColumns(2, 4, 2, 4);
    fixImage();
    command(RectTool);
    drag({{2, 2}, {4, 4}});
    drag({{3, 3}, {13, 3}});
    ASSERT_TRUE(doc->m_bSelection);
    WhenSelectionModal([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    command(CanvasSize);
    EXPECT_FALSE(doc->m_bSelection);
    const bool zeroDark = doc->m_dib.IsIndexZeroDark();
    EXPECT_TRUE(doc->m_dib.IsBlack(13, 3, zeroDark));
    EXPECT_TRUE(doc->m_dib.IsWhite(3, 3, zeroDark));
    EXPECT_EQ(doc->m_dib.GetSize(), QSize(30, 20));
}

TEST_F(BitmapSelectionView, AWiderPasteGrowsToTheRightAndFloatsAtTheTopLeftWithTheRectangleTool)
{
    ASSERT_TRUE(open(30, 20));
    command(EraserTool);
    QImage picture(40, 6, QImage::Format_RGB32);
    picture.fill(Qt::black);
    QGuiApplication::clipboard()->setImage(picture);
    command(57637);
    EXPECT_EQ(doc->m_dib.GetSize(), QSize(40, 20));
    EXPECT_EQ(doc->m_rcSelection, QRect(0, 14, 40, 6));
    EXPECT_EQ(view->m_nTool, 1);
    EXPECT_TRUE(doc->m_bSelection);
}

TEST_F(BitmapSelectionView, SelectAllThenAMoveAndCutAndCopyPutAOneBitImageOnTheClipboard)
{
    ASSERT_TRUE(open(30, 20));
    paintColumns(0, 2, 0, 19);
    fixImage();
    command(SelectAll);
    ASSERT_TRUE(doc->m_bSelection);
    EXPECT_EQ(doc->m_rcSelection, QRect(0, 0, 30, 20));
    EXPECT_EQ(view->m_nTool, 1);
    drag({{5, 5}, {10, 5}});
    EXPECT_EQ(doc->m_rcSelection, QRect(5, 0, 30, 20));
    command(Copy);
    QImage copied = QGuiApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), QSize(30, 20));
    EXPECT_EQ(copied.pixelColor(1, 0), QColor(Qt::black));
    command(Cut);
    EXPECT_FALSE(doc->m_bSelection);
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(30, 20));
    const bool zeroDark = doc->m_dib.IsIndexZeroDark();
    EXPECT_TRUE(doc->m_dib.IsWhite(1, 0, zeroDark)) << "the cut pixels are gone";
    command(Undo);
    EXPECT_TRUE(doc->m_dib.IsBlack(6, 0, zeroDark)) << "back to the moved selection";
}

TEST_F(BitmapSelectionView, TheTransformMenuListsItsItemsAndTheKeysReachTheView)
{
    ASSERT_TRUE(open(30, 20));
    QMenu* transforms = nullptr;
    for (QAction* action : main().menuBar()->actions())
        if (action->text() == QStringLiteral("変形(&I)"))
            transforms = action->menu();
    ASSERT_NE(transforms, nullptr);
    std::vector<unsigned> ids;
    for (QAction* action : transforms->actions())
        ids.push_back(action->data().toUInt());
    EXPECT_EQ(ids, (std::vector<unsigned>{32962, 32963, 32964, 32965, 32966, 32967}));
    EXPECT_TRUE(transforms->actions()[0]->text().endsWith(QStringLiteral("\tCtrl+R")));
    // Ctrl+I inverts the white image; Ctrl+Shift+N clears it again.
    view->canvas()->setFocus();
    QTest::keyClick(view->canvas(), Qt::Key_I, Qt::ControlModifier);
    const bool zeroDark = doc->m_dib.IsIndexZeroDark();
    EXPECT_TRUE(doc->m_dib.IsBlack(5, 5, zeroDark));
    QTest::keyClick(view->canvas(), Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(doc->m_dib.IsWhite(5, 5, zeroDark));
    EXPECT_EQ(doc->m_undo.Count(), 3);
}

TEST_F(BitmapSelectionView, ATextBoxFloatsTheFontBarAndItsTextLandsInTheImageAtCommit)
{
    CScreenDpi::SetForTesting(96, 96);
    ASSERT_TRUE(open(300, 200));
    view->OnFontNameChange(QStringLiteral("DejaVu Sans"));
    command(32950);
    drag({{20, 150}, {200, 140}});
    CTransparentEdit* edit = view->textEdit();
    ASSERT_TRUE(edit->isVisible());
    EXPECT_TRUE(frame->fontToolBar()->isVisible());
    EXPECT_EQ(view->m_textBox, (TextBox{20, 54, 200, 150})) << "grown to one 72-point line of 96 rows";
    QTest::keyClicks(edit, QStringLiteral("Ag"));
    command(EraserTool);
    EXPECT_FALSE(edit->isVisible());
    EXPECT_FALSE(frame->fontToolBar()->isVisible());
    EXPECT_EQ(doc->m_undo.Count(), 2);
    CDib expected = doc->m_dib;
    expected.ClearAll();
    TextFontChoice font = view->m_textFont;
    RenderTextBlock(expected, view->m_textBox, QStringLiteral("Ag"), font.Font(96), false);
    EXPECT_EQ(Rows(doc->m_dib), Rows(expected));
    EXPECT_GT(CountBlackPixels(doc->m_dib), 100);

    // Bold at 200 % keeps the edit field's doubled size; 10.5 points become 11.
    view->SetZoomPercent(200);
    command(32956);
    EXPECT_TRUE(view->m_textFont.bold);
    EXPECT_EQ(edit->font().pixelSize(), 192);
    EXPECT_TRUE(edit->font().bold());
    view->OnFontSizeChange(210);
    EXPECT_EQ(view->m_textFont.points, 11);
    EXPECT_EQ(TextFontChoice::Read().points, 11) << "stored";
    EXPECT_TRUE(TextFontChoice::Read().bold);
    CScreenDpi::SetForTesting(0, 0);
}

// The lines a text field has laid out, wrapped ones counted.
int LaidOutLines(const QPlainTextEdit& edit)
{
    int lines = 0;
    for (QTextBlock block = edit.document()->begin(); block.isValid(); block = block.next())
        lines += block.layout()->lineCount();
    return lines;
}

TEST_F(BitmapSelectionView, ATextBoxTakesSeveralLinesAndTheBlockWrapsAsTheBoxDoes)
{
    CScreenDpi::SetForTesting(96, 96);
    ASSERT_TRUE(open(300, 300));
    view->OnFontNameChange(QStringLiteral("DejaVu Sans"));
    view->OnFontSizeChange(36 * 20);
    const int lineHeight = QFontMetrics(view->m_textFont.Font(48)).lineSpacing();
    command(32950);
    drag({{10, 290}, {120, 10}});
    CTransparentEdit* edit = view->textEdit();
    ASSERT_TRUE(edit->isVisible());
    const TextBox box = view->m_textBox;
    // The box is see-through exactly while the view draws transparently.
    EXPECT_EQ(edit->IsTransparent(), view->m_bTransparent);
    command(Opaque);
    EXPECT_EQ(edit->IsTransparent(), view->m_bTransparent);
    command(Opaque);
    ASSERT_TRUE(edit->isVisible()) << "the switch leaves the box open";
    // Two typed lines, the second long enough to wrap in a box 110 pixels wide.
    QTest::keyClicks(edit, QStringLiteral("I"));
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClicks(edit, QStringLiteral("II II II II II"));
    EXPECT_EQ(edit->text(), QStringLiteral("I\nII II II II II"));
    const int lines = LaidOutLines(*edit);
    EXPECT_GE(lines, 3) << "the second line wraps";
    command(EraserTool);
    ASSERT_FALSE(edit->isVisible());
    // Each laid-out line has ink in its band of the block, and nothing lies below the last.
    const bool zeroDark = doc->m_dib.IsIndexZeroDark();
    auto inkInBand = [&](int line) {
        int ink = 0;
        for (int y = line * lineHeight; y < (line + 1) * lineHeight; ++y)
            for (int x = box.left; x < box.right; ++x)
                if (const int row = box.bottom - 1 - y; row >= box.top && row < box.bottom)
                    ink += doc->m_dib.IsBlack(x, row, zeroDark);
        return ink;
    };
    for (int line = 0; line < lines; ++line)
        EXPECT_GT(inkInBand(line), 0) << "line " << line;
    EXPECT_EQ(inkInBand(lines), 0) << "no line more than the box showed";
    CScreenDpi::SetForTesting(0, 0);
}

TEST_F(BitmapSelectionView, TheFontBarShowsTheViewsFontWithTheFacesSizesAndTips)
{
    ASSERT_TRUE(open(100, 100));
    QFontComboBox* names = frame->fontNameBox();
    QComboBox* sizes = frame->fontSizeBox();
    EXPECT_EQ(names->toolTip(), QStringLiteral("フォント"));
    EXPECT_EQ(sizes->toolTip(), QStringLiteral("フォントのサイズ"));
    QStringList styleTips;
    for (QAction* action : frame->fontToolBar()->actions())
        if (action->data().toUInt() >= 32956 && action->data().toUInt() <= 32958)
            styleTips << action->toolTip();
    EXPECT_EQ(styleTips, (QStringList{QStringLiteral("太字"), QStringLiteral("斜体"), QStringLiteral("下線")}));

    // Choosing a face in the name box sets the view's font and gives the size
    // list of that face; the size shown stays the view's.
    names->setCurrentFont(QFont(QStringLiteral("DejaVu Sans")));
    EXPECT_EQ(view->m_textFont.face, QStringLiteral("DejaVu Sans"));
    QStringList offered;
    for (int i = 0; i < sizes->count(); ++i)
        offered << sizes->itemText(i);
    QStringList expected;
    for (const int size : QFontDatabase::pointSizes(QStringLiteral("DejaVu Sans")))
        expected << QString::number(size);
    EXPECT_EQ(offered, expected);
    EXPECT_EQ(sizes->currentText(), QString::number(view->m_textFont.points));
    // A size typed into the box reaches the view.
    sizes->setCurrentText(QStringLiteral("10.5"));
    emit sizes->lineEdit()->editingFinished();
    EXPECT_EQ(view->m_textFont.points, 11);
}

// A size typed is the size set, when it begins sizes of the list as well
// (2 of 20, 3 of 36): the list offers them, it does not finish the typing.
TEST_F(BitmapSelectionView, ATypedFontSizeIsTheNumberTyped)
{
    ASSERT_TRUE(open(100, 100));
    command(32950);
    drag({{10, 90}, {60, 80}});
    ASSERT_TRUE(frame->fontToolBar()->isVisible());
    frame->fontNameBox()->setCurrentFont(QFont(QStringLiteral("DejaVu Sans")));
    QComboBox* sizes = frame->fontSizeBox();
    ASSERT_GE(sizes->findText(QStringLiteral("20")), 0);
    ASSERT_GE(sizes->findText(QStringLiteral("36")), 0);
    for (const int typed : {2, 3, 1}) {
        SCOPED_TRACE(typed);
        QTest::mouseClick(sizes->lineEdit(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return sizes->hasFocus(); }));
        QTest::keyClick(sizes, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(sizes, QString::number(typed));
        EXPECT_EQ(sizes->currentText(), QString::number(typed));
        QTest::keyClick(sizes, Qt::Key_Return);
        EXPECT_EQ(view->m_textFont.points, typed);
    }
}

TEST_F(BitmapSelectionView, TheStyleButtonsShowTheStoredStyleAndAClickTogglesFromIt)
{
    WriteSettingDword(QStringLiteral("FontBitmapView"), QStringLiteral("TextFontIsBold"), 1);
    ASSERT_TRUE(open(100, 100));
    ASSERT_TRUE(view->m_textFont.bold);
    QAction* bold = nullptr;
    QAction* italic = nullptr;
    for (QAction* action : frame->fontToolBar()->actions()) {
        if (action->data().toUInt() == 32956)
            bold = action;
        if (action->data().toUInt() == 32957)
            italic = action;
    }
    ASSERT_NE(bold, nullptr);
    ASSERT_NE(italic, nullptr);
    command(32950);
    drag({{10, 90}, {60, 80}});
    ASSERT_TRUE(frame->fontToolBar()->isVisible());
    EXPECT_TRUE(bold->isChecked()) << "the stored bold shows";
    EXPECT_FALSE(italic->isChecked());

    QTest::mouseClick(frame->fontToolBar()->widgetForAction(bold), Qt::LeftButton);
    EXPECT_FALSE(view->m_textFont.bold) << "the click turns bold off";
    EXPECT_FALSE(bold->isChecked());
    QTest::mouseClick(frame->fontToolBar()->widgetForAction(italic), Qt::LeftButton);
    EXPECT_TRUE(view->m_textFont.italic);
    EXPECT_TRUE(italic->isChecked());
}

TEST_F(BitmapSelectionView, ATextBoxTakesNoLineMoreThanItShows)
{
    CScreenDpi::SetForTesting(96, 96);
    ASSERT_TRUE(open(300, 200));
    view->OnFontNameChange(QStringLiteral("DejaVu Sans"));
    view->OnFontSizeChange(72 * 20);
    command(32950);
    // A box one 96-row line high: a line break or a wrap would need a second.
    drag({{20, 150}, {290, 140}});
    CTransparentEdit* edit = view->textEdit();
    ASSERT_TRUE(edit->isVisible());
    QTest::keyClicks(edit, QStringLiteral("A"));
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClicks(edit, QStringLiteral("B"));
    EXPECT_EQ(edit->text(), QStringLiteral("AB")) << "the line break is refused, typing goes on";
    QTest::keyClicks(edit, QStringLiteral(" II II II II II"));
    EXPECT_EQ(LaidOutLines(*edit), 1);
    EXPECT_TRUE(edit->text().startsWith(QStringLiteral("AB I"))) << edit->text().toStdString();
    EXPECT_FALSE(edit->Overflows());
    CScreenDpi::SetForTesting(0, 0);
}

// The face name stored, a bitmap window opened on it, and the text typed
// into a text box and put into the image by another tool: the family the
// name is drawn with. The font bar names that family, and every glyph of the
// line lands in the image as the family itself draws it, none from a
// fallback face.
class BitmapTextFace : public BitmapSelectionView {
protected:
    QString drawWithStoredFace(const QString& stored, const QString& text)
    {
        if (!stored.isEmpty())
            WriteSettingString(QStringLiteral("FontBitmapView"), QStringLiteral("TextFontName"), stored);
        if (!open(400, 200)) {
            ADD_FAILURE() << "the bitmap window did not open";
            return {};
        }
        const QString family = view->GetTextFont().first;
        // A family that more than one foundry makes is named with the
        // foundry after it ("Nimbus Sans [urw]").
        const auto names = [&family](const QString& named) {
            return named == family || named.startsWith(family + QStringLiteral(" ["));
        };
        EXPECT_PRED1(names, frame->fontNameBox()->currentFont().family()) << "the font bar names it";
        command(32950);
        drag({{10, 190}, {390, 180}});
        CTransparentEdit* edit = view->textEdit();
        if (!edit->isVisible()) {
            ADD_FAILURE() << "no text box";
            return family;
        }
        EXPECT_PRED1(names, QFontInfo(edit->font()).family());
        QInputMethodEvent typed;
        typed.setCommitString(text);
        QApplication::sendEvent(edit, &typed);
        EXPECT_EQ(edit->text(), text);
        command(EraserTool);
        // Every glyph of the line comes from the face itself.
        QFont drawn(family);
        drawn.setPixelSize(96);
        drawn.setStyleStrategy(QFont::NoAntialias);
        QTextLayout layout(text, drawn);
        layout.beginLayout();
        layout.createLine().setLineWidth(400);
        layout.endLayout();
        for (const QGlyphRun& run : layout.glyphRuns())
            EXPECT_EQ(run.rawFont().familyName(), family) << "no fallback face";
        CDib expected = doc->m_dib;
        expected.ClearAll();
        RenderTextBlock(expected, view->m_textBox, text, drawn, false);
        EXPECT_EQ(Rows(doc->m_dib), Rows(expected)) << "the image shows the face's own letters";
        EXPECT_GT(CountBlackPixels(doc->m_dib), 1000);
        return family;
    }
    static bool IsJapaneseFamily(const QString& family)
    {
        return QFontDatabase::writingSystems(family).contains(QFontDatabase::Japanese);
    }
};

// A Japanese face name of the original system that is not installed here
// (the default "ＭＳ ゴシック" among them, and the Latin-letter names of the
// same faces) is drawn with the Japanese face that stands for it: kana, kanji
// and Latin letters from that one face.
TEST_F(BitmapTextFace, AJapaneseFaceNameMissingHereDrawsWithTheJapaneseFaceForIt)
{
    CScreenDpi::SetForTesting(96, 96);
    const char* const names[] = {"", "ＭＳ 明朝", "ＭＳ Ｐゴシック", "MS Gothic", "MS Mincho", "メイリオ"};
    for (const char* stored : names) {
        if (*stored && QFontDatabase::hasFamily(QString::fromUtf8(stored)))
            GTEST_SKIP() << stored << " is installed here: the test needs the names of faces this machine lacks";
    }
    QStringList families;
    for (const char* stored : names) {
        SCOPED_TRACE(stored);
        const QString family = drawWithStoredFace(QString::fromUtf8(stored), QStringLiteral("あ永A"));
        families << family;
        EXPECT_TRUE(IsJapaneseFamily(family)) << family.toStdString();
    }
    EXPECT_NE(families[1], families[0]) << "a Mincho name is not drawn as a Gothic";
    EXPECT_EQ(families[4], families[1]) << "MS Mincho is ＭＳ 明朝";
    EXPECT_EQ(families[3], families[0]) << "MS Gothic is ＭＳ ゴシック";
    CScreenDpi::SetForTesting(0, 0);
}

// A Latin face name that is not installed here ("Arial") is drawn with the
// Latin face that stands for that name, not with a Japanese face: a sans, a
// serif and a fixed-pitch name each keep their own kind.
TEST_F(BitmapTextFace, ALatinFaceNameMissingHereDrawsWithTheLatinFaceForIt)
{
    CScreenDpi::SetForTesting(96, 96);
    QStringList families;
    const char* const names[] = {"Arial", "Times New Roman", "Courier New", "Helvetica"};
    for (const char* stored : names) {
        if (QFontDatabase::hasFamily(QString::fromUtf8(stored)))
            GTEST_SKIP() << stored << " is installed here: the test needs the names of faces this machine lacks";
    }
    for (const char* stored : names) {
        SCOPED_TRACE(stored);
        const QString family = drawWithStoredFace(QString::fromUtf8(stored), QStringLiteral("Agé"));
        families << family;
        EXPECT_FALSE(IsJapaneseFamily(family)) << family.toStdString();
        EXPECT_TRUE(QFontDatabase::writingSystems(family).contains(QFontDatabase::Latin)) << family.toStdString();
    }
    EXPECT_NE(families[0], families[1]) << "a serif name is not drawn as a sans";
    EXPECT_NE(families[0], families[2]) << "a fixed-pitch name is not drawn as a sans";
    EXPECT_TRUE(QFontDatabase::isFixedPitch(families[2])) << families[2].toStdString();
    EXPECT_EQ(families[3], families[0]) << "Helvetica and Arial are one sans";
    CScreenDpi::SetForTesting(0, 0);
}

// Text typed in a face through the text tool: the stored face, a box dragged,
// the text typed and put into the image by another tool.
class BitmapJapaneseText : public BitmapSelectionView {
protected:
    void SetUp() override
    {
        BitmapSelectionView::SetUp();
        CScreenDpi::SetForTesting(96, 96);
    }
    void TearDown() override
    {
        CScreenDpi::SetForTesting(0, 0);
        BitmapSelectionView::TearDown();
    }
    // The text typed into a box opened in the face; null when no box opened.
    CTransparentEdit* typedInBox(const QString& face, const QString& text)
    {
        WriteSettingString(QStringLiteral("FontBitmapView"), QStringLiteral("TextFontName"), face);
        if (!open(400, 200)) {
            ADD_FAILURE() << "the bitmap window did not open";
            return nullptr;
        }
        command(32950);
        drag({{10, 190}, {390, 180}});
        CTransparentEdit* edit = view->textEdit();
        if (!edit->isVisible()) {
            ADD_FAILURE() << "no text box";
            return nullptr;
        }
        QInputMethodEvent typed;
        typed.setCommitString(text);
        QApplication::sendEvent(edit, &typed);
        return edit;
    }
    std::vector<std::string> typedIn(const QString& face, const QString& text)
    {
        if (!typedInBox(face, text))
            return {};
        command(EraserTool);
        return Rows(doc->m_dib);
    }
    // The rows cut to the ink, wherever the line put it.
    static std::vector<std::string> Ink(const std::vector<std::string>& rows)
    {
        size_t top = rows.size(), bottom = 0, left = std::string::npos, right = 0;
        for (size_t y = 0; y < rows.size(); ++y) {
            const size_t first = rows[y].find('#');
            if (first == std::string::npos)
                continue;
            top = std::min(top, y);
            bottom = y;
            left = std::min(left, first);
            right = std::max(right, rows[y].rfind('#'));
        }
        std::vector<std::string> ink;
        for (size_t y = top; y <= bottom && y < rows.size(); ++y)
            ink.push_back(rows[y].substr(left, right - left + 1));
        return ink;
    }
    // Whether two drawings show one design: as large, and at most one pixel
    // in fifty of their ink differs. A face laid out a fraction of a pixel
    // elsewhere rounds a stroke's edge the other way (a face that draws what
    // a Latin face lacks does so under a Japanese locale); another design
    // differs in far more (a Chinese region of one family in a fifth).
    static ::testing::AssertionResult Alike(const std::vector<std::string>& a, const std::vector<std::string>& b)
    {
        if (a.size() != b.size())
            return ::testing::AssertionFailure() << a.size() << " rows against " << b.size();
        size_t ink = 0, differ = 0;
        for (size_t y = 0; y < a.size(); ++y) {
            if (a[y].size() != b[y].size())
                return ::testing::AssertionFailure() << "rows of " << a[y].size() << " against " << b[y].size();
            for (size_t x = 0; x < a[y].size(); ++x) {
                ink += a[y][x] == '#' || b[y][x] == '#';
                differ += a[y][x] != b[y][x];
            }
        }
        if (ink > 0 && differ * 50 <= ink)
            return ::testing::AssertionSuccess() << differ << " of " << ink << " ink pixels differ";
        return ::testing::AssertionFailure() << differ << " of " << ink << " ink pixels differ";
    }
};

// Kana and kanji whose Japanese forms differ from the Chinese ones.
const QString kJapaneseSample = QStringLiteral("あ直骨A");

// A Japanese face not installed here is known by its family, in any weight,
// width or variant and by its Japanese name: the whole line is drawn in the
// installed Japanese face that stands for it, a Mincho for a Mincho name;
// an installed Japanese face draws itself.
TEST_F(BitmapJapaneseText, EveryJapaneseFamilyByAnyNameDrawsInAJapaneseFace)
{
    const QString gothic = QStringLiteral("Noto Sans CJK JP"), mincho = QStringLiteral("Noto Serif CJK JP");
    std::map<QString, std::vector<std::string>> drawn;
    for (const QString& face : {gothic, mincho, QStringLiteral("IPAexGothic"), QStringLiteral("IPAexMincho")}) {
        ASSERT_TRUE(QFontDatabase::hasFamily(face)) << face.toStdString();
        drawn[face] = typedIn(face, kJapaneseSample);
    }
    // Under a Japanese locale the shaper draws a Chinese region's Japanese
    // forms (the language asks for them): a Chinese stand-in would look as
    // Japanese there as to the user, and the sample tells only the kind.
    const bool japaneseLocale = QByteArray(setlocale(LC_CTYPE, nullptr)).startsWith("ja");
    ASSERT_TRUE(japaneseLocale || !Alike(Ink(drawn[gothic]), Ink(typedIn(QStringLiteral("Noto Sans CJK SC"), kJapaneseSample))))
        << "the sample tells a Japanese design from a Chinese one";
    ASSERT_FALSE(Alike(drawn[gothic], drawn[mincho]));
    const struct {
        const char* name;
        const QString& face;
    } names[] = {
        {"ＭＳ ゴシック", gothic}, {"MS Gothic", gothic}, {"ＭＳ Ｐゴシック", gothic}, {"MS PGothic", gothic},
        {"MS UI Gothic", gothic}, {"ＭＳ 明朝", mincho}, {"MS Mincho", mincho}, {"MS Mincho Light", mincho},
        {"ＭＳ Ｐ明朝", mincho}, {"MS PMincho", mincho}, {"Meiryo", gothic}, {"Meiryo UI", gothic},
        {"Meiryo Bold", gothic}, {"メイリオ", gothic}, {"Yu Gothic", gothic}, {"Yu Gothic Medium", gothic},
        {"Yu Gothic UI", gothic}, {"Yu Gothic UI Semibold", gothic}, {"游ゴシック", gothic},
        {"游ゴシック Medium", gothic}, {"Yu Mincho", mincho}, {"Yu Mincho Demibold", mincho}, {"游明朝", mincho},
        {"游明朝 Light", mincho}, {"Hiragino Kaku Gothic ProN", gothic}, {"Hiragino Kaku Gothic Pro W3", gothic},
        {"Hiragino Sans W6", gothic}, {"Hiragino Maru Gothic ProN", gothic}, {"ヒラギノ角ゴ ProN W3", gothic},
        {"Hiragino Mincho ProN", mincho}, {"Hiragino Mincho Pro W6", mincho}, {"ヒラギノ明朝 ProN", mincho},
        {"IPAGothic", gothic}, {"IPAPGothic", gothic}, {"IPAUIGothic", gothic}, {"IPAゴシック", gothic},
        {"IPAMincho", mincho}, {"IPAPMincho", mincho}, {"IPAmjMincho", mincho}, {"IPA明朝", mincho},
        {"IPAexGothic", QStringLiteral("IPAexGothic")}, {"IPAexMincho", QStringLiteral("IPAexMincho")},
        {"BIZ UDGothic", gothic}, {"BIZ UDPGothic Bold", gothic}, {"BIZ UDMincho", mincho},
        {"BIZ UDPMincho Medium", mincho}, {"HGGothicE", gothic}, {"HGPGothicM", gothic},
        {"HGSoeiKakugothicUB", gothic}, {"HG丸ｺﾞｼｯｸM-PRO", gothic}, {"HGMinchoE", mincho}, {"HGP明朝B", mincho},
        {"Kozuka Gothic Pr6N", gothic}, {"Kozuka Gothic Pro L", gothic}, {"小塚ゴシック Pr6N", gothic},
        {"Kozuka Mincho Pro", mincho}, {"Kozuka Mincho Pr6N R", mincho}, {"小塚明朝 Pr6N", mincho},
        {"Source Han Sans", gothic}, {"Source Han Sans JP", gothic}, {"Source Han Sans JP Medium", gothic},
        {"源ノ角ゴシック", gothic}, {"Source Han Serif", mincho}, {"Source Han Serif JP Bold", mincho},
        {"源ノ明朝", mincho}, {"Noto Sans CJK JP Medium", gothic}, {"Noto Sans JP", gothic},
        {"Noto Serif CJK JP Light", mincho}, {"Noto Serif JP", mincho},
        // A Mincho by its word alone, on no family list.
        {"Shippori Mincho", mincho}, {"Zen Old Mincho", mincho}, {"BIZ UD明朝 Medium", mincho},
        // An installed face written with other blanks or case draws itself.
        {"IPAex Mincho", QStringLiteral("IPAexMincho")}, {"IPAexMincho ", QStringLiteral("IPAexMincho")},
        {"ipaexgothic", QStringLiteral("IPAexGothic")}, {"noto serif cjk jp", mincho},
    };
    for (const auto& name : names) {
        SCOPED_TRACE(name.name);
        EXPECT_TRUE(Alike(typedIn(QString::fromUtf8(name.name), kJapaneseSample), drawn[name.face]))
            << "drawn in " << name.face.toStdString();
    }
}

// The Chinese and Korean regions of a pan-CJK family name no Japanese face:
// missing here, such a name is drawn as a Latin name is, its letters by the
// Latin face fontconfig gives it, never as the Japanese family entire, as
// its Japanese region is.
TEST_F(BitmapJapaneseText, AChineseOrKoreanRegionOfAFamilyIsNoJapaneseFace)
{
    const std::vector<std::string> japanese = typedIn(QStringLiteral("Source Han Sans JP"), kJapaneseSample);
    ASSERT_TRUE(Alike(japanese, typedIn(QStringLiteral("Noto Sans CJK JP"), kJapaneseSample)));
    int missing = 0;
    for (const char* name : {"Source Han Sans SC", "Source Han Sans TC", "Source Han Sans HC", "Source Han Sans K",
                             "Source Han Sans KR", "Source Han Sans CN", "Source Han Sans TW",
                             "Source Han Sans HK"}) {
        SCOPED_TRACE(name);
        // An installed region draws itself: only the missing ones are tried.
        if (QFontDatabase::hasFamily(QString::fromUtf8(name)))
            continue;
        ++missing;
        EXPECT_FALSE(Alike(typedIn(QString::fromUtf8(name), kJapaneseSample), japanese));
    }
    if (missing == 0)
        GTEST_SKIP() << "every Chinese and Korean region of Source Han Sans is installed here";
}

// Japanese typed with a Latin face, installed or standing for a name
// missing here, takes its kana and kanji from the Japanese face that goes
// with it (a Gothic with a sans, a Mincho with a serif), never from a
// Chinese design.
TEST_F(BitmapJapaneseText, ALatinFaceTakesItsKanaAndKanjiFromTheJapaneseFaceThatGoesWithIt)
{
    const QString text = QStringLiteral("あ直骨");
    const std::vector<std::string> gothic = Ink(typedIn(QStringLiteral("Noto Sans CJK JP"), text));
    const std::vector<std::string> mincho = Ink(typedIn(QStringLiteral("Noto Serif CJK JP"), text));
    ASSERT_FALSE(Alike(gothic, mincho));
    for (const auto& [face, japanese] : {std::pair{"DejaVu Sans", &gothic}, std::pair{"DejaVu Serif", &mincho},
                                         std::pair{"Nimbus Sans", &gothic}, std::pair{"Arial", &gothic},
                                         std::pair{"Times New Roman", &mincho}}) {
        SCOPED_TRACE(face);
        EXPECT_TRUE(Alike(Ink(typedIn(QString::fromUtf8(face), text)), *japanese));
    }
}

// Kanji no Latin face here has: Japanese forms, not in Korean sets either.
const QString kJapaneseOnlyKanji = QStringLiteral("込働枠");

// Faces by name, each with the Japanese kind its kanji must be drawn in.
class JapanesePartners : public BitmapJapaneseText {
protected:
    struct Row {
        const char* name;
        bool mincho;
    };
    // Types the kanji in each row's face, in order and again the other way
    // round (so that no row passes for the font a row before it left
    // behind): each in the Gothic or the Mincho as the row says.
    void ExpectKinds(const std::vector<Row>& rows)
    {
        const std::vector<std::string> gothic = Ink(typedIn(QStringLiteral("Noto Sans CJK JP"), kJapaneseOnlyKanji));
        const std::vector<std::string> mincho = Ink(typedIn(QStringLiteral("Noto Serif CJK JP"), kJapaneseOnlyKanji));
        ASSERT_FALSE(Alike(gothic, mincho));
        for (const bool reversed : {false, true}) {
            for (size_t i = 0; i < rows.size(); ++i) {
                const Row& row = rows[reversed ? rows.size() - 1 - i : i];
                SCOPED_TRACE(std::string(row.name) + (reversed ? " (typed the other way round)" : ""));
                EXPECT_TRUE(Alike(Ink(typedIn(QString::fromUtf8(row.name), kJapaneseOnlyKanji)), row.mincho ? mincho : gothic))
                    << (row.mincho ? "a Mincho" : "a Gothic");
            }
        }
    }
};

// A Latin face, installed or standing for a name missing here, takes the
// kanji it lacks from the Japanese face its name's words ask for: a Mincho
// for a word Serif or Mincho, a Gothic for a sans serif ("Sans Serif") and
// for the rest what the font configuration pairs with the face. The face
// follows from the name alone, not from what was typed before: rows that
// share their Latin face with another partner are typed one after another.
TEST_F(JapanesePartners, ALatinFaceTakesTheJapaneseKindItsNamesWordsAskFor)
{
    const NamedLatinFaces named;
    ASSERT_TRUE(named.added());
    ExpectKinds({
                    // Missing here, each drawn with DejaVu Sans for its letters.
                    {"DejaVu Sans", false}, {"Noto Serif", true}, {"Microsoft Sans Serif", false},
                    {"Roboto Serif", true}, {"Sans Serif", false}, {"sans-serif", false}, {"MS Sans Serif", false},
                    {"NotoSerif", true},
                    // Installed, the kind told by the font configuration or by the words alone.
                    {"DejaVu Serif", true}, {"DejaVu Serif Condensed", true}, {"Nimbus Roman", true},
                    {"Nimbus Sans", false}, {"serif", true}, {"KivrelTest Serif", true},
                    {"KivrelTest Sans Serif", false}, {"KivrelTest Mincho", true}, {"kivreltest serif", true},
                });
}

// The text box shows each character in the face the image will have it
// from, whatever was typed before with the same Latin face: the letters in
// the Latin face, the kanji in the Japanese face of the row's kind.
TEST_F(JapanesePartners, TheTextBoxShowsEachCharacterInTheFaceThatDrawsIt)
{
    const struct {
        const char* name;
        const char* latin;
        const char* japanese;
    } rows[] = {
        {"DejaVu Sans", "DejaVu Sans", "Noto Sans CJK JP"}, {"Noto Serif", "DejaVu Sans", "Noto Serif CJK JP"},
        {"Microsoft Sans Serif", "DejaVu Sans", "Noto Sans CJK JP"}, {"Nimbus Roman", "Nimbus Roman", "Noto Serif CJK JP"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CTransparentEdit* edit = typedInBox(QString::fromUtf8(row.name), QStringLiteral("A") + kJapaneseOnlyKanji);
        ASSERT_TRUE(edit);
        // The line laid out as the box lays out its block: in its font, with
        // the formats the box gives the characters.
        const QTextBlock block = edit->document()->firstBlock();
        QTextLayout line(block.text(), edit->document()->defaultFont());
        line.setFormats(block.layout()->formats());
        line.beginLayout();
        line.createLine().setLineWidth(400);
        line.endLayout();
        QStringList families;
        for (const QGlyphRun& run : line.glyphRuns())
            families << run.rawFont().familyName();
        families.sort();
        QStringList expected{QString::fromUtf8(row.latin), QString::fromUtf8(row.japanese)};
        expected.sort();
        EXPECT_EQ(families, expected);
        command(EraserTool);
    }
}

// An installed face known by names in several languages takes one Japanese
// partner by whichever name it is typed: the face decides, not the name.
TEST_F(JapanesePartners, AFaceTakesOneJapanesePartnerByEveryNameItIsKnownBy)
{
    if (!QFontDatabase::hasFamily(QStringLiteral("Baekmuk Batang")))
        GTEST_SKIP() << "fonts-baekmuk is not installed: no face with names in two languages";
    ExpectKinds({{"Baekmuk Batang", true}, {"백묵 바탕", true}, {"Baekmuk Dotum", false}, {"백묵 돋움", false},
                 {"Baekmuk Gulim", false}, {"백묵 굴림", false}});
}

} // namespace
