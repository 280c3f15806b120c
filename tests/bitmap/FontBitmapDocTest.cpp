// The bitmap document: a picture opened, traced and handed to the font
// through the host, a cancelled trace, opening another file, the clipboard.

#include "bitmap/BitmapTestSupport.h"
#include "bitmap/BmpOptionDlg.h"
#include "bitmap/FontBitmapDoc.h"
#include "common/MessageRecorder.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Runs the bitmap document against a host that only records what it is given. A picture goes from
// file or clipboard into m_dib, is traced and fitted into m_aFitted, and the outline is then
// delivered to the host, which is also asked to close the window. The host is shared by all
// documents through a static pointer, so each test sets it through HostScope before it makes a
// document. Work that happens during a running trace or a modal dialog is queued on a timer
// beforehand.
class RecordingHost final : public BitmapTraceHost {
public:
    bool HasFontDocument() const override { return true; }
    int OriginPlusDescent() const override { return 1000; }
    int Descent() const override { return 120; }
    int ActiveAdvanceWidth() const override { return advance; }
    void DeliverTracedOutline(const std::vector<CGlyphPoint>& outline, int pendingAdvance) override
    {
        delivered = outline;
        // The parameter hides the member of the same name, so this-> is needed for the value to be
        // kept.
        this->pendingAdvance = pendingAdvance;
        ++deliveries;
    }
    void CloseBitmapWindow(CFontBitmapDoc&) override { ++closes; }

    int advance = -1;
    std::vector<CGlyphPoint> delivered;
    // Starts at -2 because -1 is a value the document really delivers, so a missing delivery
    // cannot pass for it.
    int pendingAdvance = -2;
    int deliveries = 0;
    int closes = 0;
};

// Declare this before the document: locals are destroyed in reverse order, so the document goes
// while the host is still set. Old messages are cleared so that a test can count its own.
struct HostScope {
    RecordingHost host;
    HostScope()
    {
        CFontBitmapDoc::SetTraceHost(&host);
        MessageRecorder::instance().clear();
    }
    ~HostScope() { CFontBitmapDoc::SetTraceHost(nullptr); }
};

QString SavePicture(const QTemporaryDir& dir, const QString& name, int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    // The ink covers columns 100 to 399 and rows 200 to 799, and the white rectangle inside it
    // gives the outline its second contour. A picture smaller than that offset stays all white.
    painter.fillRect(100, 200, 300, 600, Qt::black);
    painter.fillRect(200, 400, 100, 200, Qt::white);
    painter.end();
    const QString path = dir.filePath(name);
    EXPECT_TRUE(picture.save(path));
    return path;
}

// Opens a 501 x 1001 picture, traces it with the fit kind and imports it.
void ImportPicture(int fitKind)
{
    QTemporaryDir dir;
    CFontBitmapDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(SavePicture(dir, "page.png", 501, 1001)));
    doc.m_settings.fitKind = fitKind;
    doc.TraceAndImport();
}

} // namespace

TEST(FontBitmapDocImport, EmHeightFitHandsTheOutlineAndAdvanceToTheFont)
{
    HostScope scope;
    ImportPicture(0);
    EXPECT_EQ(scope.host.closes, 1);
    ASSERT_EQ(scope.host.deliveries, 1);
    EXPECT_EQ(scope.host.pendingAdvance, 500);
    // The frame and its hole, s = 1, bottom row on the descent line.
    EXPECT_EQ(SplitContours(scope.host.delivered).size(), 2u);
    int lowest = 1 << 30;
    for (const CGlyphPoint& p : scope.host.delivered)
        lowest = std::min<int>(lowest, p.y);
    // The ink ends at row 799, 201 rows above the picture's bottom row 1000. That row sits at
    // -120, so the lowest point is at 81.
    EXPECT_EQ(lowest, (1001 - 800) - 120);
}

TEST(FontBitmapDocImport, AdvanceFitWithoutViewScalesByOneAndKeepsTheAdvance)
{
    HostScope scope;
    ImportPicture(1);
    // The host reports an advance of -1, and the same -1 is handed back in place of a width.
    EXPECT_EQ(scope.host.pendingAdvance, -1);
    int widest = 0;
    for (const CGlyphPoint& p : scope.host.delivered)
        widest = std::max<int>(widest, p.x);
    // 400 pixels of ink wide, to the ink's edge: the right edge rounds onto
    // the last ink column's centre, which a fill takes, not onto the white
    // column's beside it.
    EXPECT_EQ(widest, 399);
}

TEST(FontBitmapDocImport, OutlineOutOfRangeIsRefusedAndNothingChanges)
{
    HostScope scope;
    QTemporaryDir dir;
    QImage wide(4001, 3, QImage::Format_RGB32);
    wide.fill(Qt::black);
    const QString path = dir.filePath("wide.bmp");
    ASSERT_TRUE(wide.save(path));
    CFontBitmapDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    // Noise removal is switched off so that it plays no part in what happens to a strip only 3
    // rows high.
    doc.m_settings.deleteNoise = 0;
    doc.TraceAndImport();
    EXPECT_EQ(scope.host.deliveries, 0);
    EXPECT_EQ(scope.host.closes, 0);
    ASSERT_EQ(MessageRecorder::instance().messages().size(), 1u);
    // The refusal costs one message and nothing else: the trace is kept and the window stays open.
    EXPECT_EQ(doc.m_bTraced, 1);
}

TEST(FontBitmapDocTrace, CancelStopsTheTraceAndASecondCancelCloses)
{
    HostScope scope;
    CFontBitmapDoc doc;
    doc.m_dib = BlankMono(2000, 2000);
    // Covers the image with 500 x 500 separate three-pixel shapes, 250,000 outlines, so that the
    // trace is still at work when the cancel arrives.
    for (int row = 0; row < 2000; row += 4)
        for (int x = 0; x < 2000; x += 4)
            for (auto [dx, dy] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{0, 1}})
                doc.m_dib.SetBlack(x + dx, row + dy, true);
    // This has to be queued before OnTrace, which returns only when the trace ends. The timer
    // fires when the trace lets events through, and the call then cancels instead of closing.
    QTimer::singleShot(0, &doc, [&doc] { doc.OnCloseImport(); });
    doc.OnTrace();
    EXPECT_EQ(doc.m_bTraced, 0);
    EXPECT_EQ(doc.m_bTracing, 0);
    EXPECT_EQ(scope.host.closes, 0);
    doc.OnCloseImport();
    EXPECT_EQ(scope.host.closes, 1);
}

TEST(FontBitmapDocTrace, ControlPointSliderRefitsTheTraceWithMorePoints)
{
    // The options dialog's 制御点数 slider moved from 1 to 4 on a traced
    // scan: the document fits the trace again, with more points.
    HostScope scope;
    CFontBitmapDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(ImagePath(QStringLiteral("scan.png"))));
    doc.m_settings.controlPoints = 1;
    doc.OnTrace();
    ASSERT_EQ(doc.m_bTraced, 1);
    const size_t few = doc.m_aFitted.size();
    bool seen = false;
    // OnTraceOptions blocks while its dialog is open, so the clicks are queued first and run
    // inside the dialog's own event loop. The flag proves that they ran; without it, a dialog that
    // never appeared would go unnoticed here.
    QTimer::singleShot(0, &doc, [&seen] {
        auto* dialog = qobject_cast<CBmpOptionDlg*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        seen = true;
        EXPECT_EQ(qobject_cast<QSlider*>(dialog->control(1106))->value(), 1);
        qobject_cast<QSlider*>(dialog->control(1106))->setValue(4);
        dialog->findChild<QPushButton*>(QStringLiteral("1"))->click();
    });
    doc.OnTraceOptions();
    ASSERT_TRUE(seen);
    EXPECT_EQ(doc.m_settings.controlPoints, 4);
    // Asks for at least a fifth more points, not an exact count, so small changes in the fitting
    // do not break the test.
    EXPECT_GT(double(doc.m_aFitted.size()), 1.2 * double(few));
}

TEST(FontBitmapDocFiles, OpeningAnotherFileKeepsEntryZeroDark)
{
    HostScope scope;
    QTemporaryDir dir;
    CFontBitmapDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(SavePicture(dir, "first.png", 501, 1001)));
    QImage mono = QImage(40, 30, QImage::Format_RGB32);
    mono.fill(Qt::white);
    // The temporary painter ends with this statement, so the picture is free to be converted on
    // the next line.
    QPainter(&mono).fillRect(5, 5, 10, 10, Qt::black);
    // White is deliberately entry 0, the reverse of the order the document keeps, so opening the
    // file has to exchange the indices and not just copy the bits.
    mono = mono.convertToFormat(QImage::Format_Mono, {qRgb(255, 255, 255), qRgb(0, 0, 0)});
    ASSERT_EQ(mono.color(0), qRgb(255, 255, 255));
    const QString second = dir.filePath("second.bmp");
    ASSERT_TRUE(mono.save(second));
    SavePicture(dir, "third.png", 50, 50);
    for (const QString& path : {second, dir.filePath("third.png")}) {
        ASSERT_TRUE(doc.OpenImageFile(path));
        EXPECT_TRUE(doc.m_dib.IsIndexZeroDark()) << path.toStdString();
        EXPECT_EQ(doc.GetPathName(), path);
    }
}

TEST(FontBitmapDocClipboard, PasteGrowsOnlyTheShortSideAndCopyIsOneBit)
{
    HostScope scope;
    CFontBitmapDoc doc;
    doc.m_dib = BlankMono(20, 10);
    // Makes the blank image the first undo state; the paste adds the second, which gives the count
    // of 2 below.
    doc.m_undo.Reset(doc.m_dib);
    QImage picture(30, 5, QImage::Format_RGB32);
    picture.fill(Qt::black);
    ASSERT_TRUE(doc.PasteImage(picture));
    EXPECT_EQ(doc.m_dib.Width(), 30);
    EXPECT_EQ(doc.m_dib.Height(), 10);
    // The width grows from 20 to 30 and the height stays 10. The 5 pasted rows take rows 5 to 9,
    // as 10 - 5 = 5.
    EXPECT_EQ(doc.m_rcSelection, QRect(0, 5, 30, 5));
    EXPECT_TRUE(doc.m_bSelection);
    EXPECT_EQ(doc.m_undo.Count(), 2);
    doc.OnEditCopy();
    const QImage copied = QGuiApplication::clipboard()->image();
    // Only the selection is copied, so the height is 5 and not the image's 10.
    EXPECT_EQ(copied.size(), QSize(30, 5));
    EXPECT_EQ(copied.depth(), 1);
    EXPECT_EQ(qGray(copied.pixel(3, 2)), 0);
}
