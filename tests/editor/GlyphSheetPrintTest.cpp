// Glyph sheets printed to PDF from the real view, checked with poppler's
// readers: page count, the font name and page numbers on every page, grey
// boxes for codes without a glyph and the point marks of outline sheets.

#include "GlyphViewPaintFixture.h"

#include "editor/PrintDlg.h"
#include "editor/PrintHost.h"
#include "editor/PrintLayout.h"
#include "editor/GlyphSheetPainter.h"
#include "common/ByteCharacters.h"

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
#include <QRegularExpression>
#include <QTextDocument>

#include <map>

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

// In CID order a range of CIDs prints the glyphs the charset gives them,
// each under its CID: a subset's glyph numbers are not its CIDs.
TEST_F(GlyphSheetPrinting, CidOrderPrintsEachCidsGlyphUnderItsCid)
{
    const struct {
        const char* fixture;
        uint32_t character;
        int cid;
    } cases[] = {{"aj1-small.otf", 0x3042, 843}, {"aj1-subset.otf", 0x3042, 843}, {"aj1-upto999.otf", 0x4E00, 1200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        Open(FixturePath(QString::fromLatin1(c.fixture)), c.character);
        settings() = PrintSettings();
        settings().codeKind = PrintSettings::kCidOrder;
        settings().charKind = 1;
        settings().staCode = settings().endCode = QString::number(c.cid);
        ASSERT_EQ(m_view->CountPrintPages(m_host.printer), 1);
        m_view->StartPrintJob();
        const QStringList pages = pdfPageTexts();
        ASSERT_EQ(pages.size(), 1);
        EXPECT_TRUE(pages[0].contains(QString::number(c.cid))) << pages[0].toStdString();
    }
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

// The reference character printed in each cell of a single-byte code
// chart, by code (only the cells printed with one): read from the PDF's
// words and their places, each code label paired with the word centred in
// the right third of its cell.
std::map<uint32_t, QString> ReferenceCharactersByCode(const QString& pdf, int labelDigits = 2)
{
    const QString html = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    static const QRegularExpression wordPattern(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    // The centres of a cell's code label and reference character lie
    // 4.5 mm apart (2/3 of a 9 mm cell, halves of each part): in points.
    constexpr double kLabelToReference = 4.5 / 25.4 * 72;
    std::map<uint32_t, QString> byCode;
    for (const QString& page : html.split(QStringLiteral("<page"))) {
        struct Word {
            double centre, middle;
            QString text;
        };
        std::vector<Word> words;
        for (auto it = wordPattern.globalMatch(page); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            QTextDocument decoded;
            decoded.setHtml(m.captured(5));
            words.push_back({(m.captured(1).toDouble() + m.captured(3).toDouble()) / 2,
                             (m.captured(2).toDouble() + m.captured(4).toDouble()) / 2, decoded.toPlainText()});
        }
        for (const Word& label : words) {
            bool hex = false;
            const uint32_t code = label.text.toUInt(&hex, 16);
            if (!hex || label.text.size() != labelDigits || label.text != label.text.toUpper())
                continue;
            for (const Word& other : words)
                if (std::abs(other.middle - label.middle) < 5
                    && std::abs(other.centre - label.centre - kLabelToReference) < 2.5)
                    byCode[code] = other.text;
            if (!byCode.count(code))
                byCode[code] = QString();
        }
    }
    return byCode;
}

struct SheetByteFont {
    const char* fixture;
    int fontKind;
    uint32_t openedBy; // a code the font's Unicode table has a glyph for
};

// The PDF's text layer names a glyph by the first character its face maps
// to it: the CJK face the sheet's text is set in draws ‘ ’ — with the glyphs
// of ʻ ʼ and the long stroke overlay, which it names instead.
QString TextLayerName(const QString& text)
{
    static const std::map<QString, QString> kSharedGlyphs = {
        {QStringLiteral("‘"), QStringLiteral("ʻ")}, {QStringLiteral("’"), QStringLiteral("ʼ")},
        {QStringLiteral("—"), QString(QChar(0x0336))}};
    const auto shared = kSharedGlyphs.find(text);
    return shared != kSharedGlyphs.end() ? shared->second : QString();
}

// A Latin, a symbol and a Japanese font printed as a code chart of their
// single bytes, in Shift-JIS and JIS order: each byte's cell shows the
// character its glyph is looked up by, as the character table does (a
// Latin font's 0x80-0xFF as Windows-1252 and Latin-1, not code page 932;
// the symbol font's Ž and ž), and nothing where that is a control or no
// character at all (0xA0 of a Shift-JIS font).
TEST_F(GlyphSheetPrinting, EachByteShowsTheCharacterItsGlyphIsLookedUpBy)
{
    for (const SheetByteFont& font : {SheetByteFont{"latin-256.otf", FontKind::Latin, 0x41},
                                      SheetByteFont{"symbol-256.otf", FontKind::Symbol, 0xF041},
                                      SheetByteFont{"sjis-cmap.otf", FontKind::Japanese, 0x41}}) {
        SCOPED_TRACE(font.fixture);
        m_view->AttachDocument(nullptr);
        m_doc = std::make_unique<CKivrelDoc>();
        ASSERT_NO_FATAL_FAILURE(Open(FixturePath(font.fixture), font.openedBy));
        ASSERT_EQ(m_doc->m_FontKind, font.fontKind);
        // The font's half-width glyphs are empty: drawn, they show their
        // reference characters.
        for (uint32_t byte = 0x7E; byte <= 0xDF; ++byte) {
            const uint16_t glyph = m_doc->GetGlyphIndex(byte, 0, CodeKind::ShiftJis, 0);
            if (glyph == 0xFFFF || !m_doc->LoadGlyph(glyph) || !m_doc->m_CharData[glyph].m_Outline.empty())
                continue;
            CCharData& record = m_doc->m_CharData[glyph];
            record.m_Outline = {{100, 0, PointFlag::ContourStart | PointFlag::OnCurve}, {400, 0, PointFlag::OnCurve},
                                {400, 600, PointFlag::OnCurve | PointFlag::ContourEnd}};
            record.m_bOutlineLoaded = 1;
            record.m_bModified = 1;
        }
        for (const int order : {PrintSettings::kShiftJisOrder, PrintSettings::kJisOrder}) {
            SCOPED_TRACE(order == PrintSettings::kJisOrder ? "JIS" : "Shift-JIS");
            settings() = PrintSettings();
            settings().codeKind = order;
            settings().fill = true; // a cell for each glyph, 0xA0 of a Shift-JIS font too
            settings().charKind = 1;
            settings().staCode = QStringLiteral("20");
            settings().endCode = QStringLiteral("FF");
            m_view->StartPrintJob();
            const std::map<uint32_t, QString> shown = ReferenceCharactersByCode(m_pdf);
            int checked = 0, high = 0;
            for (uint32_t byte = 0x21; byte <= 0xFF; ++byte) {
                if (m_doc->GetGlyphIndex(byte, 0, order + 1, 0) == 0xFFFF || byte == 0x7F)
                    continue;
                const auto cell = shown.find(byte);
                ASSERT_NE(cell, shown.end()) << "no cell labelled " << std::hex << byte;
                const QString expected = ExpectedByteSample(byte, font.fontKind).trimmed();
                const QString found = cell->second.normalized(QString::NormalizationForm_KC);
                EXPECT_TRUE(found == expected.normalized(QString::NormalizationForm_KC) || found == TextLayerName(expected))
                    << std::hex << byte << " shows " << found.toStdString() << ", wants " << expected.toStdString();
                ++checked;
                high += byte >= 0x80 ? 1 : 0;
            }
            EXPECT_GT(checked, 150);
            EXPECT_GT(high, 60);
        }
    }
}

// A symbol font in Unicode order: each code U+F020-U+F0FF shows the
// character of its byte, as the Shift-JIS order shows it, never the
// private-use code itself, which only a fallback face would draw.
TEST_F(GlyphSheetPrinting, ASymbolFontInUnicodeOrderShowsEachCodesByte)
{
    ASSERT_NO_FATAL_FAILURE(Open(FixturePath("symbol-256.otf"), 0xF041));
    ASSERT_EQ(m_doc->m_FontKind, FontKind::Symbol);
    std::map<int, std::map<uint32_t, QString>> shownByOrder;
    for (const int order : {PrintSettings::kShiftJisOrder, PrintSettings::kUnicodeOrder}) {
        settings() = PrintSettings();
        settings().codeKind = order;
        settings().charKind = 1;
        const bool unicode = order == PrintSettings::kUnicodeOrder;
        settings().staCode = unicode ? QStringLiteral("F020") : QStringLiteral("20");
        settings().endCode = unicode ? QStringLiteral("F0FF") : QStringLiteral("FF");
        m_view->StartPrintJob();
        shownByOrder[order] = ReferenceCharactersByCode(m_pdf, unicode ? 4 : 2);
    }
    const auto& bytes = shownByOrder[PrintSettings::kShiftJisOrder];
    const auto& codes = shownByOrder[PrintSettings::kUnicodeOrder];
    int checked = 0;
    for (const auto& [code, shown] : codes) {
        if (code < 0xF020 || code > 0xF0FF)
            continue;
        const auto byte = bytes.find(code & 0xFF);
        ASSERT_NE(byte, bytes.end()) << std::hex << code;
        EXPECT_EQ(shown, byte->second) << std::hex << code << " shows " << shown.toStdString();
        for (const QChar c : shown)
            EXPECT_FALSE(c.unicode() >= 0x3131 && c.unicode() <= 0x318E) << std::hex << code << " shows a Korean letter";
        checked += shown.isEmpty() ? 0 : 1;
    }
    EXPECT_GT(checked, 150);
}

TEST(GlyphSheetText, ReferenceCharactersDecodeAsCodePage932)
{
    const int japanese = FontKind::Japanese;
    EXPECT_EQ(SheetReferenceText(0x82A0, 1, japanese), QStringLiteral("あ"));
    EXPECT_EQ(SheetReferenceText(0x2422, 2, japanese), QStringLiteral("あ"));
    EXPECT_EQ(SheetReferenceText(0x41, 2, japanese), QStringLiteral("A")) << "a JIS single byte is itself";
    EXPECT_EQ(SheetReferenceText(0xB1, 2, japanese), QStringLiteral("ｱ"));
    EXPECT_EQ(SheetReferenceText(0x5C, 1, japanese), QStringLiteral("\\"));
    EXPECT_EQ(SheetReferenceText(0xB1, 1, japanese), QStringLiteral("ｱ"));
    EXPECT_EQ(SheetReferenceText(0x3042, 3, japanese), QStringLiteral("あ"));
    EXPECT_TRUE(SheetReferenceText(0xE000, 3, japanese).isEmpty()) << "a private-use code stands for nothing printable";
    EXPECT_TRUE(SheetReferenceText(0x20000, 3, japanese).isEmpty());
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
