// The character-list PDF: its pages and labels, what qpdf and poppler find
// in it (structure, the Type 0 font, the embedded CFF), the glyphs poppler
// draws from the embedded font against FreeType's, the PDF syntax of odd
// PostScript names, and the command's refusals that leave no file.

#include "ExternalTools.h"
#include "common/FreeTypeRaster.h"
#include "common/TestSupport.h"
#include "exchange/CharListPdf.h"
#include "exchange/PDFTableFileDialog.h"
#include "model/KivrelDoc.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Builds character-list PDFs from fixture fonts and judges them through pdftotext, pdfinfo,
// pdffonts, qpdf and pdftoppm instead of trusting the writer. Most tests take the short path: load
// a font into the document, derive a CharListPdfFont from it, turn that into bytes and write them
// to a temporary directory. The command tests take the long path, where a queued callback answers
// the modal dialog and the messages shown are checked against the three refusal texts. The
// document and directory belong to the fixture, so each test starts with fresh ones, while the
// remembered embedding choice lives outside it.
const QString kUnsupported = QStringLiteral("このフォントには対応していないため、PDFファイルを作成できません。");
const QString kNoEmbedding = QStringLiteral("このフォントは埋め込み許可されていないため、埋め込みできません。");
const QString kSaveFirst = QStringLiteral("フォントを埋め込む場合は、一旦保存してから再度行ってください。");

QString PageText(const QString& pdf, int page)
{
    // Equal first and last page numbers limit the text to that page, so a label found here cannot
    // come from a neighbouring page. The closing "-" sends the text to standard output instead of
    // a file.
    return RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                                QString::number(page), pdf, QStringLiteral("-")}).output;
}

// Shared ground for the tests that need a document. A second Build in one test would write to the
// same list.pdf path.
class CharListPdf : public RecordedMessagesTest {
protected:
    QString Build(const QString& fontPath, bool embed)
    {
        // These are EXPECT and not ASSERT because a fatal gtest assertion can only stand in a
        // function that returns void. After a failure the function therefore runs on and still
        // returns the path.
        EXPECT_TRUE(m_doc.LoadFontFile(fontPath));
        CharListPdfFont font;
        EXPECT_TRUE(MakeCharListPdfFont(m_doc, embed, font));
        const QString path = m_dir.filePath(QStringLiteral("list.pdf"));
        EXPECT_TRUE(WriteBytes(path, BuildCharListPdf(font)));
        return path;
    }
    QString Info(const QString& pdf, const QString& key)
    {
        const auto lines = RunTool(QStringLiteral("pdfinfo"), {pdf}).output.split(u'\n');
        // The colon is part of the match, so a key has to be the whole label and not merely its
        // beginning. A key that pdfinfo does not print gives an empty string, which then fails the
        // caller's comparison.
        for (const QString& line : lines)
            if (line.startsWith(key + u':'))
                return line.mid(key.size() + 1).trimmed();
        return {};
    }
    // Runs the command, the dialog answered with that file name and embedding.
    void RunCommand(const QString& fileName, bool embed)
    {
        // The command blocks while its dialog is open, so the answer has to be queued first; the
        // zero timer fires once the dialog's own event loop runs. The ASSERT inside leaves only
        // this callback, not the test.
        QTimer::singleShot(0, [this, fileName, embed] {
            auto* dialog = qobject_cast<CPDFTableFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            // A click toggles the box, so it is made only when the present state differs from the
            // wanted one. The starting state may come from the remembered choice.
            if (dialog->embedBox()->isChecked() != embed)
                QTest::mouseClick(dialog->embedBox(), Qt::LeftButton);
            dialog->setDirectory(m_dir.path());
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(fileName);
            QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save), Qt::LeftButton);
        });
        RunCharListPdfCommand(m_doc, false, nullptr);
    }
    CKivrelDoc m_doc;
    QTemporaryDir m_dir;
};

TEST_F(CharListPdf, EmbeddedListPassesQpdfAndShowsTheCidFont)
{
    // The fixture has CIDs 0 to 120, one more than the 120 cells of a page, so the second page
    // holds a single character and both sides of the page break can be checked.
    const QString pdf = Build(FixturePath(QStringLiteral("aj1-121.otf")), true);
    const ToolRun check = RunTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf});
    EXPECT_EQ(check.exitCode, 0) << check.output.toStdString();
    EXPECT_TRUE(check.output.contains(QStringLiteral("No syntax or stream encoding errors")));
    const QString fonts = RunTool(QStringLiteral("pdffonts"), {pdf}).output;
    // The spaces with a plus sign absorb the column padding of pdffonts. "CID Type 0C" is its name
    // for an embedded CID-keyed CFF font, and the "yes" after the encoding is its embedded column.
    EXPECT_TRUE(fonts.contains(QRegularExpression(QStringLiteral("KivrelTestAJ1Page +CID Type 0C +Identity-H +yes"))))
        << fonts.toStdString();
    EXPECT_EQ(Info(pdf, QStringLiteral("Pages")), QStringLiteral("2"));
    EXPECT_EQ(Info(pdf, QStringLiteral("Page size")), QStringLiteral("595 x 842 pts (A4)"));
    const QString second = PageText(pdf, 2);
    EXPECT_TRUE(second.contains(QStringLiteral("CID = 120 - 120")));
    EXPECT_TRUE(second.contains(QStringLiteral("C:120")));
    // CID 119 is the last cell of page 1. Finding it here would mean that the page break is off by
    // one.
    EXPECT_FALSE(second.contains(QStringLiteral("C:119")));
    const QString first = PageText(pdf, 1);
    EXPECT_TRUE(first.contains(QStringLiteral("CID = 0 - 119")));
    // CID 34 is "A": U+0041, Shift-JIS 41; CID 0 has neither.
    EXPECT_TRUE(first.contains(QStringLiteral("C:34\nU:41\nS:41")) || first.contains(QStringLiteral("U:41"))) << first.toStdString();
}

TEST_F(CharListPdf, WithoutEmbeddingTheViewerSuppliesTheFont)
{
    const QString pdf = Build(FixturePath(QStringLiteral("aj1-121.otf")), false);
    EXPECT_EQ(RunTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf}).exitCode, 0);
    const QString fonts = RunTool(QStringLiteral("pdffonts"), {pdf}).output;
    // Without a font program pdffonts reports the plain "CID Type 0" and "no" in the embedded
    // column; the font name and encoding stay as in the embedded list.
    EXPECT_TRUE(fonts.contains(QRegularExpression(QStringLiteral("KivrelTestAJ1Page +CID Type 0 +Identity-H +no"))))
        << fonts.toStdString();
    const QByteArray bytes = ReadBytes(pdf);
    // Objects 4 and 5 stay in the file as the number 0 when nothing is embedded. Object 4 is the
    // one that FontFile3 refers to in an embedded list.
    EXPECT_TRUE(bytes.contains("4 0 obj\r\n0\r\nendobj\r\n5 0 obj\r\n0\r\nendobj\r\n"));
    EXPECT_FALSE(bytes.contains("FontFile3"));
    EXPECT_TRUE(bytes.contains("/Ascent 880/CapHeight"));
    EXPECT_TRUE(bytes.contains("/Descent -120/Flags 6"));
}

TEST_F(CharListPdf, EmbeddedGlyphsDrawAsFreeTypeDrawsThem)
{
    const QString font = FixturePath(QStringLiteral("aj1-121.otf"));
    const QString pdf = Build(font, true);
    const QString prefix = m_dir.filePath(QStringLiteral("page"));
    // At 144 dpi one PDF point is exactly two pixels, which the coordinates below rely on. With
    // -singlefile the output is the prefix plus ".png", with no page number added.
    ASSERT_EQ(RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("144"), QStringLiteral("-gray"),
        QStringLiteral("-png"), QStringLiteral("-singlefile"), QStringLiteral("-f"), QStringLiteral("1"),
        QStringLiteral("-l"), QStringLiteral("1"), pdf, prefix}).exitCode, 0);
    const QImage page(prefix + QStringLiteral(".png"));
    ASSERT_FALSE(page.isNull());
    const FreeTypeRaster raster(font);
    // CID 119 is the last cell of page 1, the only page drawn, so a CID from 120 on cannot be
    // added here.
    for (const int cid : {2, 34, 66, 100, 119}) {
        // The origin of the glyph in points, on a grid of 10 columns 50 wide and rows 56 high,
        // counted from the top. CID 34 is in column 4 of row 3: x = 70 + 200 = 270 and y = 693 -
        // 168 + 13 = 538. A change of the page layout has to be repeated here.
        const int x = 70 + 50 * (cid % 10), y = 693 - 56 * (cid / 10) + 13;
        // The scale is 48 pixels to 1000 font units, which is 24 points at two pixels a point.
        const std::optional<FreeTypeBitmap> glyph = raster.Render(cid, 48.0 / 1000, false);
        ASSERT_TRUE(glyph);
        int ink = 0, differing = 0;
        for (int row = 0; row < glyph->rows; ++row) {
            for (int column = 0; column < glyph->width; ++column) {
                // PDF measures y upwards from the bottom of the 842-point page and the image
                // downwards from the top, hence 842 - y. For CID 34 the origin falls on pixel
                // (540, 608); left and top then move from the origin to the corner of the bitmap.
                const int px = 2 * x + glyph->left + column, py = 2 * (842 - y) - glyph->top + row;
                // The page is black on white, so the grey value is inverted to compare with
                // FreeType's coverage, where 255 is full ink.
                const int drawn = 255 - qGray(page.pixel(px, py));
                const int expected = glyph->At(column, row);
                ink += expected > 128;
                differing += std::abs(drawn - expected) > 128;
            }
        }
        // Guards the next check: a glyph with no ink would otherwise pass with 0 differing pixels
        // of 0.
        EXPECT_GT(ink, 50) << cid;
        // Two rasterizers disagree a little along the edges, so differing pixels may reach 5% of
        // the inked ones: with 400 inked pixels, 20 pass and 21 fail.
        EXPECT_LE(differing * 20, ink) << "CID " << cid << ": " << differing << " of " << ink;
    }
}

TEST_F(CharListPdf, TheFullPr6NTemplateGives193Pages)
{
    const QString copy = m_dir.filePath(QStringLiteral("pr6n.otf"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(KIVREL_APP_DIR "/System/JapPr6N_2.bin"), copy));
    const QString pdf = Build(copy, false);
    EXPECT_EQ(m_doc.m_CharData.size(), 23060u);
    // 23060 characters at 120 a page fill 192 pages, which is 23040 characters, and leave 20 for
    // page 193. That page therefore runs from CID 23040 to 23059.
    EXPECT_EQ(Info(pdf, QStringLiteral("Pages")), QStringLiteral("193"));
    const QString last = PageText(pdf, 193);
    EXPECT_TRUE(last.contains(QStringLiteral("CID = 23040 - 23059"))) << last.toStdString();
    EXPECT_TRUE(last.contains(QStringLiteral("C:23059")));
    EXPECT_EQ(RunTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf}).exitCode, 0);
}

TEST_F(CharListPdf, AFontWithItsOwnCharsetIsLabelledByItsCids)
{
    const QString pdf = Build(FixturePath(QStringLiteral("kana.otf")), true);
    EXPECT_EQ(Info(pdf, QStringLiteral("Pages")), QStringLiteral("2"));
    const QString first = PageText(pdf, 1);
    // The range names the CIDs at the ends of the page, not cell positions, so it can reach 950
    // although a page has only 120 cells.
    EXPECT_TRUE(first.contains(QStringLiteral("CID = 0 - 950"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("C:633")));
    EXPECT_TRUE(first.contains(QStringLiteral("C:843")));
    // Labelling by glyph index would put C:5 on this page. The line break in the pattern keeps
    // longer numbers that begin with 5 from matching.
    EXPECT_FALSE(first.contains(QStringLiteral("C:5\n")));
    // The cell of CID 843 (あ) shows the glyph through the CID, not the glyph index.
    EXPECT_TRUE(ReadBytes(pdf).contains("<034B> Tj"));
}

TEST(CharListPdfSyntax, NamesAndStringsEscapeWhatPdfReserves)
{
    EXPECT_EQ(PdfName("Kivrel-W3"), QByteArray("Kivrel-W3"));
    // PdfName writes a reserved byte as # and two hex digits, and # itself has to be among them or
    // the escapes would be ambiguous. The result has no leading slash.
    EXPECT_EQ(PdfName("A B/C#(x)"), QByteArray("A#20B#2FC#23#28x#29"));
    // The escaping works byte by byte: 0x83 is outside ASCII and becomes #83, while 0x41 is a
    // plain A and stays, even if the two bytes form one Shift-JIS character.
    EXPECT_EQ(PdfName("\x83\x41"), QByteArray("#83A"));
    // The result holds only the inside of the string, without the enclosing parentheses.
    EXPECT_EQ(PdfString("a(b)\\c"), QByteArray("a\\(b\\)\\\\c"));
}

TEST_F(CharListPdf, AnOddPostScriptNameStillGivesAValidFile)
{
    ASSERT_TRUE(m_doc.LoadFontFile(FixturePath(QStringLiteral("aj1-121.otf"))));
    CharListPdfFont font;
    ASSERT_TRUE(MakeCharListPdfFont(m_doc, false, font));
    // The name is replaced after the font data was made, so no fixture with such a name is needed.
    // Its final backslash matters: left unescaped in a PDF string, it would escape the closing
    // parenthesis and the string would run on.
    font.postScriptName = "Odd (Name)/#1 \\";
    const QString pdf = m_dir.filePath(QStringLiteral("odd.pdf"));
    ASSERT_TRUE(WriteBytes(pdf, BuildCharListPdf(font)));
    const ToolRun check = RunTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf});
    EXPECT_EQ(check.exitCode, 0) << check.output.toStdString();
    EXPECT_TRUE(PageText(pdf, 1).contains(QStringLiteral("Odd (Name)/#1 \\")));
    EXPECT_TRUE(RunTool(QStringLiteral("pdffonts"), {pdf}).output.contains(QStringLiteral("Odd (Name)/#1")));
}

TEST_F(CharListPdf, CommandWritesTheListAndRemembersTheEmbedding)
{
    ASSERT_TRUE(m_doc.LoadFontFile(FixturePath(QStringLiteral("aj1-121.otf"))));
    // The choice outlasts a test, so it is set to false first; only the click in the dialog can
    // then make it true.
    CharListPdfEmbedChoice() = false;
    RunCommand(QStringLiteral("list"), true);
    EXPECT_TRUE(NothingShown());
    EXPECT_TRUE(CharListPdfEmbedChoice());
    // The dialog was given "list" without an extension, so this also shows that .pdf is added.
    EXPECT_TRUE(ReadBytes(m_dir.filePath(QStringLiteral("list.pdf"))).contains("/FontFile3 4 0 R"));
}

TEST_F(CharListPdf, RefusalsLeaveNoFile)
{
    struct Case {
        const char* fixture;
        bool embed;
        bool modified;
        const QString* message;
    } const cases[] = {{"identity.otf", false, false, &kUnsupported},
                       {"aj1-121-restricted.otf", true, false, &kNoEmbedding},
                       {"aj1-121.otf", true, true, &kSaveFirst}};
    for (const Case& c : cases) {
        CKivrelDoc doc;
        ASSERT_TRUE(doc.LoadFontFile(FixturePath(QString::fromLatin1(c.fixture))));
        doc.SetModifiedFlag(c.modified);
        // An unsupported font is refused before any dialog opens, so no answer is queued for it.
        // If a dialog did open, the command would wait on it and the test would hang.
        if (c.message != &kUnsupported) {
            // Capturing the case by reference works because the callback runs inside the command
            // call below, within the same turn of the loop.
            QTimer::singleShot(0, [this, &c] {
                auto* dialog = qobject_cast<CPDFTableFileDialog*>(QApplication::activeModalWidget());
                ASSERT_NE(dialog, nullptr);
                if (dialog->embedBox()->isChecked() != c.embed)
                    QTest::mouseClick(dialog->embedBox(), Qt::LeftButton);
                dialog->setDirectory(m_dir.path());
                dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("list.pdf"));
                QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save), Qt::LeftButton);
            });
        }
        RunCharListPdfCommand(doc, false, nullptr);
        EXPECT_TRUE(ShownOnce(0, *c.message)) << c.fixture;
        // Looks at the whole directory and not just list.pdf, so a partly written file under
        // another name would be noticed too.
        EXPECT_TRUE(QDir(m_dir.path()).isEmpty()) << c.fixture;
    }
}

// The document embeds the font file it opened, which it holds: removing the
// file under its name changes nothing.
TEST_F(CharListPdf, AFontFileRemovedAfterTheOpenIsStillEmbedded)
{
    const QString copy = m_dir.filePath(QStringLiteral("font.otf"));
    ASSERT_TRUE(QFile::copy(FixturePath(QStringLiteral("aj1-121.otf")), copy));
    ASSERT_TRUE(m_doc.LoadFontFile(copy));
    ASSERT_TRUE(QFile::remove(copy));
    // Here the name already ends in .pdf, and the check below expects list.pdf and not a doubled
    // extension.
    RunCommand(QStringLiteral("list.pdf"), true);
    EXPECT_TRUE(NothingShown());
    EXPECT_TRUE(QFile::exists(m_dir.filePath(QStringLiteral("list.pdf"))));
}

// Written over in place once the document settled, the file no longer holds
// the font the document read, but the document's private copy does: the
// font as opened is embedded.
TEST_F(CharListPdf, AFontFileWrittenOverAfterTheOpenIsStillEmbedded)
{
    const QString copy = m_dir.filePath(QStringLiteral("font.otf"));
    ASSERT_TRUE(QFile::copy(FixturePath(QStringLiteral("aj1-121.otf")), copy));
    ASSERT_TRUE(m_doc.LoadFontFile(copy));
    QCoreApplication::processEvents(); // the document settles before the file changes
    // Cutting the file to zero length changes the very file that was opened, unlike a removal,
    // which takes away only the name. A handle kept on it would now read nothing.
    ASSERT_TRUE(QFile::resize(copy, 0));
    RunCommand(QStringLiteral("list.pdf"), true);
    EXPECT_TRUE(NothingShown());
    const QString pdf = m_dir.filePath(QStringLiteral("list.pdf"));
    ASSERT_TRUE(QFile::exists(pdf));
    // An output file alone would not prove much, since the source is now empty. The syntax check
    // and the embedded CFF font listed below show that real font data was written.
    EXPECT_EQ(RunTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf}).exitCode, 0);
    const QString fonts = RunTool(QStringLiteral("pdffonts"), {pdf}).output;
    EXPECT_TRUE(fonts.contains(QRegularExpression(QStringLiteral("KivrelTestAJ1Page +CID Type 0C +Identity-H +yes"))))
        << fonts.toStdString();
}

} // namespace
