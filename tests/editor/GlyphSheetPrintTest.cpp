// Glyph sheets printed to PDF from the real view, checked with poppler's
// readers: page count, the font name and page numbers on every page, grey
// boxes for codes without a glyph and the point marks of outline sheets.

#include "GlyphViewPaintFixture.h"

#include "editor/PrintDlg.h"
#include "editor/PrintHost.h"
#include "editor/PrintLayout.h"
#include "editor/GlyphSheetPainter.h"

#include "editor/PrintPreviewDlg.h"
#include "platform/Messages.h"

#include <QCoreApplication>
#include <QImage>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTest>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Records the private messages the preview posts to the main window.
class MessageSink : public QWidget {
public:
    bool event(QEvent* event) override
    {
        if (KvMessageEvent* message = KvMessageEvent::from(event)) {
            received.push_back(message->message());
            return true;
        }
        return QWidget::event(event);
    }
    std::vector<unsigned> received;
};

class TestPrintHost : public PrintHost {
public:
    CPrintDlg& PrintDialog() override { return dialog; }
    QPrinter& Printer() override { return printer; }
    bool GaijiFileOpened() const override { return gaiji; }
    QWidget* MainWindow() override { return windowGone ? nullptr : &sink; }

    CPrintDlg dialog;
    QPrinter printer{QPrinter::HighResolution};
    bool gaiji = false;
    bool windowGone = false;
    MessageSink sink;
};

QString runTool(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

class GlyphSheetPrinting : public GlyphViewPaintTest {
protected:
    void SetUp() override
    {
        GlyphViewPaintTest::SetUp();
        m_pdf = m_dir.filePath(QStringLiteral("sheet.pdf"));
        m_host.printer.setOutputFormat(QPrinter::PdfFormat);
        m_host.printer.setOutputFileName(m_pdf);
        m_host.printer.setPageSize(QPageSize(QPageSize::A4));
        m_previous = PrintHost::Install(&m_host);
    }
    void TearDown() override
    {
        PrintHost::Install(m_previous);
        GlyphViewPaintTest::TearDown();
    }
    PrintSettings& settings() { return m_host.dialog.m_Settings; }
    int pdfPages()
    {
        const QString info = runTool(QStringLiteral("pdfinfo"), {m_pdf});
        for (const QString& line : info.split(u'\n'))
            if (line.startsWith(QStringLiteral("Pages:")))
                return line.mid(6).trimmed().toInt();
        return -1;
    }
    QStringList pdfPageTexts()
    {
        QStringList pages = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), m_pdf, QStringLiteral("-")})
                                .split(u'\f');
        if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
            pages.removeLast();
        // CJK faces may map a kanji's glyph back to its radical (U+2F29 for 小).
        for (QString& page : pages)
            page = page.normalized(QString::NormalizationForm_KC);
        return pages;
    }
    QImage pdfPageImage(int page)
    {
        const QString prefix = m_dir.filePath(QStringLiteral("page"));
        runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-f"),
                                             QString::number(page), QStringLiteral("-l"), QString::number(page),
                                             QStringLiteral("-singlefile"), QStringLiteral("-png"), m_pdf, prefix});
        return QImage(prefix + QStringLiteral(".png"));
    }
    QString fullName()
    {
        QString japanese, english;
        m_doc->GetNameRecordStrings(4, japanese, english, true);
        return japanese;
    }

    QTemporaryDir m_dir;
    QString m_pdf;
    TestPrintHost m_host;
    PrintHost* m_previous = nullptr;
};

int countPixels(const QImage& image, const std::function<bool(QRgb)>& wanted)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += wanted(image.pixel(x, y)) ? 1 : 0;
    return count;
}

TEST_F(GlyphSheetPrinting, EveryTypeAndOrderPrintsTheCountedPagesWithNameAndNumber)
{
    Open(FixturePath("aj1-small.otf"), 0x3042);
    ASSERT_FALSE(fullName().isEmpty());
    for (int type : {0, 1, 2})
        for (int order : {0, 1, 2, 3}) {
            SCOPED_TRACE(testing::Message() << "type " << type << " order " << order);
            settings() = PrintSettings();
            settings().printType = type;
            settings().codeKind = order;
            if (type == 2) { // a few pages are enough for one glyph per page
                settings().pageKind = 1;
                settings().staPage = QStringLiteral("1");
                settings().endPage = QStringLiteral("4");
            }
            const int count = m_view->CountPrintPages(m_host.printer);
            ASSERT_GT(count, 0);
            m_view->StartPrintJob();
            EXPECT_EQ(pdfPages(), count);
            const QStringList pages = pdfPageTexts();
            ASSERT_EQ(pages.size(), count);
            for (int page = 0; page < count; ++page) {
                EXPECT_TRUE(pages[page].contains(fullName())) << page;
                EXPECT_TRUE(pages[page].trimmed().endsWith(QString::number(page + 1))) << pages[page].toStdString();
            }
        }
}

TEST_F(GlyphSheetPrinting, CodeChartShowsGreyBoxesAndOutlineSheetsShowPointMarks)
{
    Open(FixturePath("aj1-small.otf"), 0x3042);
    settings().fill = false;
    settings().codeKind = PrintSettings::kUnicodeOrder;
    settings().charKind = 1;
    settings().staCode = QStringLiteral("3040");
    settings().endCode = QStringLiteral("309F");
    m_view->StartPrintJob();
    const QStringList text = pdfPageTexts();
    ASSERT_FALSE(text.isEmpty());
    EXPECT_TRUE(text[0].contains(QStringLiteral("3042")));
    const QImage chart = pdfPageImage(1);
    ASSERT_FALSE(chart.isNull());
    EXPECT_GT(countPixels(chart, [](QRgb c) { return c == qRgb(226, 226, 226); }), 100);

    settings().printType = PrintSettings::kOutlinesPerPage;
    settings().fill = true;
    m_view->StartPrintJob();
    const QImage outlines = pdfPageImage(1);
    EXPECT_GT(countPixels(outlines, [](QRgb c) { return qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) < 80; }), 20);
    EXPECT_GT(countPixels(outlines, [](QRgb c) { return qBlue(c) > 200 && qRed(c) < 80 && qGreen(c) < 80; }), 20);
}

TEST_F(GlyphSheetPrinting, WithoutHeaderAndFooterRowsRunFromMarginToMargin)
{
    Open(FixturePath("aj1-small.otf"), 0x3042);
    settings().printFontName = settings().printPageNumber = false;
    settings().codeKind = PrintSettings::kCidOrder;
    const int count = m_view->CountPrintPages(m_host.printer);
    m_view->StartPrintJob();
    EXPECT_EQ(pdfPages(), count);
    const QImage page = pdfPageImage(1);
    // The first row's frames start at the top margin (17 mm of 297).
    int firstInk = -1;
    for (int y = 0; y < page.height() && firstInk < 0; ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 128) {
                firstInk = y;
                break;
            }
    EXPECT_NEAR(firstInk, 17.0 / 297 * page.height(), 3);
}

TEST_F(GlyphSheetPrinting, GaijiFontsPrintInShiftJisAndUnicodeOrder)
{
    Open(FixturePath("gaiji.kvl"), 0xE000);
    m_host.gaiji = true;
    for (int order : {PrintSettings::kShiftJisOrder, PrintSettings::kUnicodeOrder}) {
        SCOPED_TRACE(order);
        settings() = PrintSettings();
        settings().codeKind = order;
        const int count = m_view->CountPrintPages(m_host.printer);
        ASSERT_GT(count, 0);
        m_view->StartPrintJob();
        EXPECT_EQ(pdfPages(), count);
        const QStringList pages = pdfPageTexts();
        ASSERT_FALSE(pages.isEmpty());
        EXPECT_TRUE(pages[0].contains(order == PrintSettings::kUnicodeOrder ? QStringLiteral("E000")
                                                                            : QStringLiteral("F040")));
    }
}

TEST_F(GlyphSheetPrinting, PreviewOffersTheChosenPagesAndItsButtonsReportBack)
{
    Open(FixturePath("aj1-small.otf"), 0x3042);
    settings().printType = PrintSettings::kOneOutlinePerPage;
    settings().pageKind = 1;
    settings().staPage = QStringLiteral("3");
    settings().endPage = QStringLiteral("5");
    settings().preview = true;
    m_view->ShowPrintPreview();
    ASSERT_NE(m_view->m_pPreview, nullptr);
    CPreviewView2* preview = m_view->m_pPreview;
    EXPECT_EQ(preview->firstPage(), 3);
    EXPECT_EQ(preview->lastPage(), 5);
    preview->previewWidget()->updatePreview();
    EXPECT_EQ(preview->previewWidget()->pageCount(), 3);
    QTest::mouseClick(preview->findChild<QPushButton*>(QStringLiteral("58112")), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_host.sink.received, std::vector<unsigned>{kPreviewCloseMessageId});

    m_view->ShowPrintPreview();
    QTest::mouseClick(m_view->m_pPreview->findChild<QPushButton*>(QStringLiteral("58116")), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_host.sink.received.back(), kPreviewPrintMessageId);
    // The Print button prints the same pages without asking again.
    m_view->StartPrintJob();
    EXPECT_EQ(pdfPages(), 3);
}

TEST_F(GlyphSheetPrinting, APrintThatCannotStartOrAPreviewWithoutPrinterTellsTheUser)
{
    Open(FixturePath("aj1-small.otf"), 0x3042);
    settings().printType = PrintSettings::kOneOutlinePerPage;
    // The output cannot be created: the job never starts.
    m_host.printer.setOutputFileName(m_dir.filePath(QStringLiteral("missing/sheet.pdf")));
    recorder().clear();
    m_view->StartPrintJob();
    EXPECT_TRUE(ShownOnce(61704, QStringLiteral("印刷を開始できませんでした。")));

    // No window for the preview to report to: the preview cannot start.
    m_host.windowGone = true;
    settings().preview = true;
    m_view->ShowPrintPreview();
    EXPECT_EQ(m_view->m_pPreview, nullptr);
    EXPECT_TRUE(ShownOnce(61705, QStringLiteral("コマンドの実行に失敗しました。")));
}

TEST(GlyphSheetText, ReferenceCharactersDecodeAsCodePage932)
{
    EXPECT_EQ(SheetReferenceText(0x82A0, 1), QStringLiteral("あ"));
    EXPECT_EQ(SheetReferenceText(0x2422, 2), QStringLiteral("あ"));
    EXPECT_EQ(SheetReferenceText(0x41, 2), QStringLiteral("A")) << "a JIS single byte is itself";
    EXPECT_EQ(SheetReferenceText(0xB1, 2), QStringLiteral("ｱ"));
    EXPECT_EQ(SheetReferenceText(0x5C, 1), QStringLiteral("\\"));
    EXPECT_EQ(SheetReferenceText(0xB1, 1), QStringLiteral("ｱ"));
    EXPECT_EQ(SheetReferenceText(0x3042, 3), QStringLiteral("あ"));
    EXPECT_TRUE(SheetReferenceText(0x20000, 3).isEmpty());
}

TEST(GlyphSheetText, AFontWithoutAscentAndDescentScalesByItsEm)
{
    GlyphSheetFont font;
    font.ascent = font.descent = 0;
    font.unitsPerEm = 2048;
    EXPECT_EQ(SheetEmHeight(font), 2048);
    font.unitsPerEm = 0;
    EXPECT_GT(SheetEmHeight(font), 0);
}

} // namespace
