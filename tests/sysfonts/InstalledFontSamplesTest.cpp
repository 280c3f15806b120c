// The samples of the installed-font list opened from the File menu: the
// サンプル cells and the strip below the list draw each font whole, its
// descenders too, and a font whose face name names no family (the URW
// fonts' "C059-BdIta") still draws its sample, in that very face; the bold
// file of a family whose regular file is installed too draws bold, in the
// row and in the strip alike.

#include "platform/FreeTypeFace.h"
#include "platform/Settings.h"
#include "sysfonts/InstalledFontRows.h"
#include "sysfonts/KvListCtrl.h"
#include "sysfonts/SampleFace.h"
#include "sysfonts/SelectInstalledDlg.h"

#include "sysfonts/OpenDocumentFixture.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QFontInfo>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QRawFont>
#include <QTest>

namespace {

constexpr const char* kUrwBoldItalic = "/usr/share/fonts/opentype/urw-base35/C059-BdIta.otf";
constexpr const char* kSamplesNoto = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
constexpr int kSampleColumnIndex = 4;

// The rows of an image that hold ink: pixels far from its most common colour
// (the background), counted only left of maxX.
struct InkRows {
    int top = -1;
    int bottom = -1;
    int pixels = 0;
    int height() const { return pixels == 0 ? 0 : bottom - top + 1; }
};

InkRows InkOf(const QImage& picture, int maxX)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    InkRows ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < std::min(maxX, image.width()); ++x) {
            const QRgb p = image.pixel(x, y);
            const int difference = std::max({std::abs(qRed(p) - qRed(background)), std::abs(qGreen(p) - qGreen(background)),
                                             std::abs(qBlue(p) - qBlue(background))});
            if (difference < 96)
                continue;
            if (ink.pixels++ == 0)
                ink.top = y;
            ink.bottom = y;
        }
    return ink;
}

// The ink of a line of text drawn with nothing around to cut it, measured from
// its baseline: how far it reaches above and below.
struct LineInk {
    int above = 0;
    int below = 0;
    int height() const { return above + below; }
};

LineInk UncutInk(const QFont& font, const QString& text, int width)
{
    const QFontMetrics metrics(font);
    const int baseline = 2 * metrics.height();
    QImage image(width, 4 * metrics.height(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPoint(0, baseline), text);
    painter.end();
    const InkRows ink = InkOf(image, width);
    return {baseline - ink.top, ink.bottom + 1 - baseline};
}

class SampleFaces : public FontFoldersTest {
protected:
    static void SetUpTestSuite()
    {
        SetUpFolders({{QString::fromLatin1(kUrwBoldItalic), "C059-BdIta.otf"},
                      {QString::fromLatin1(kSamplesNoto), "NotoSansCJK-Regular.ttc"},
                      {QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"), "NotoSansCJK-Bold.ttc"}});
    }
};

TEST_F(SampleFaces, AFamilyTheFileCarriesStandsElseTheFilesOwnFace)
{
    const QString urw = inSystem(QStringLiteral("C059-BdIta.otf"));
    const QString noto = inSystem(QStringLiteral("NotoSansCJK-Regular.ttc"));
    const QString notoBold = inSystem(QStringLiteral("NotoSansCJK-Bold.ttc"));
    const QString notoJp = QStringLiteral("Noto Sans CJK JP");
    struct Case {
        const char* what;
        QString familyByName;
        QString path;
        QString family; // a prefix: Qt may add the foundry
        QString style;
    } const cases[] = {
        {"found by name, carried by the file", notoJp, noto, notoJp, QStringLiteral("Regular")},
        {"the bold file of a family found by name", notoJp, notoBold, notoJp, QStringLiteral("Bold")},
        {"a collection's face that carries the family", QStringLiteral("Noto Sans CJK KR"), notoBold,
         QStringLiteral("Noto Sans CJK KR"), QStringLiteral("Bold")},
        {"no family of that name", QString(), urw, QStringLiteral("C059"), QStringLiteral("Bold Italic")},
        {"a family the file does not carry", notoJp, urw, QStringLiteral("C059"), QStringLiteral("Bold Italic")},
        {"a collection's first face", QString(), noto, notoJp, QStringLiteral("Regular")},
        {"a file fontconfig does not list", notoJp, QStringLiteral("/nowhere/x.otf"), notoJp, QString()},
        {"nothing known", QString(), QStringLiteral("/nowhere/x.otf"), QString(), QString()},
    };
    for (const Case& c : cases) {
        const SampleFace face = SampleFaceFinder().Find(c.familyByName, c.path);
        EXPECT_TRUE(face.family.startsWith(c.family) && (face.family.isEmpty() == c.family.isEmpty()))
            << c.what << ": " << face.family.toStdString();
        EXPECT_EQ(face.style, c.style) << c.what;
    }
}

// Every family of the machine's font folder, at the heights the list's
// cells and the strip take and a few between: the sample's line, as Qt lays
// out a line of the fitted face (ascent and descent each rounded), fits the
// cell, and a pixel size one larger would not. A line rounded as one sum is
// a pixel shorter for faces whose ascent and descent both end in about a
// half: those lines stick out of their cells.
class SampleLines : public FontFoldersTest {
protected:
    static void SetUpTestSuite() { SetUpFolders({{QStringLiteral("/usr/share/fonts"), "packaged"}}); }

    static int LineOf(const SampleFace& face, int pixelSize)
    {
        const QFontMetrics metrics(SampleFontAt(face, pixelSize));
        return metrics.ascent() + metrics.descent();
    }
};

TEST_F(SampleLines, EveryInstalledFamilysLineFitsEachCellAtTheLargestSizeThatFits)
{
    const int cells[] = {12, 16, 19, 20, 24, 28, 32, 36, 40, 48, 64};
    const QStringList families = QFontDatabase::families();
    ASSERT_GE(families.size(), 40) << "the packaged fonts are not installed";
    int tried = 0;
    for (const QString& family : families) {
        // A face of bitmaps alone comes in its own sizes only.
        if (!QFontDatabase::isSmoothlyScalable(family))
            continue;
        const SampleFace face{family, QString()};
        for (const int cell : cells) {
            const QRawFont fitted = SampleRawFont(face, cell);
            if (!fitted.isValid())
                continue;
            ++tried;
            const int size = int(fitted.pixelSize());
            const std::string what = family.toStdString() + " in " + std::to_string(cell) + " px";
            EXPECT_LE(LineOf(face, size), cell) << what << " at " << size << " px";
            if (size < cell)
                EXPECT_GT(LineOf(face, size + 1), cell) << what << ": " << size + 1 << " px fits too";
        }
    }
    EXPECT_GE(tried, 40 * 11) << "few families load";
}

// A row draws its sample in its own face only when the face holds every
// character: a glyph the face lacks would show as its empty box, where a font
// draws the character in another face.
TEST(SampleRuns, AFaceLaysOutTheTextOnlyWhenItHoldsEveryCharacter)
{
    const QRawFont capitals(FixturePath(QStringLiteral("rev1.otf")), 20);
    ASSERT_TRUE(capitals.isValid());
    struct Case {
        const char* text;
        bool laidOut;
    } const cases[] = {{"ABC", true}, {"AbC", false}, {"abc", false}, {"", false}};
    for (const Case& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        const QGlyphRun run = SampleRun(capitals, text);
        EXPECT_EQ(!run.isEmpty(), c.laidOut) << c.text;
        if (run.isEmpty())
            continue;
        EXPECT_EQ(run.glyphIndexes(), capitals.glyphIndexesForString(text)) << c.text;
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 1; i < positions.size(); ++i)
            EXPECT_GT(positions[i].x(), positions[i - 1].x()) << c.text << ": glyph " << i << " drawn over the one before";
    }
}

class InstalledFontSamples : public OpenDocumentTest {
protected:
    static void SetUpTestSuite()
    {
        SetUpFolders({{QString::fromLatin1(kUrwBoldItalic), "C059-BdIta.otf"},
                      {QString::fromLatin1(kSamplesNoto), "NotoSansCJK-Regular.ttc"}});
    }
    void SetUp() override
    {
        OpenDocumentTest::SetUp();
        DeleteRegistryTree(QString::fromLatin1(kProductSettingsKey) + QStringLiteral("\\InstalledDlg"));
        // サンプルを表示 was ticked when the list was last open.
        WriteSettingDword(QStringLiteral("InstalledDlg"), QStringLiteral("bDrawSample"), 1);
    }

    // Opens the list through ファイル > インストール済みを開く and runs look on it.
    void WithInstalledList(const std::function<void(CSelectInstalledDlg&)>& look)
    {
        bool shown = false;
        WhenUp<CSelectInstalledDlg>([&](CSelectInstalledDlg& dialog) {
            shown = true;
            look(dialog);
        });
        ASSERT_TRUE(chooseMenuItem({QStringLiteral("ファイル(&F)"), QStringLiteral("インストール済みを開く(&T)...")}));
        ASSERT_TRUE(shown);
    }

    static int RowOf(const CKvListCtrl& list, const QString& fileName)
    {
        for (int row = 0; row < list.GetItemCount(); ++row)
            if (QFileInfo(list.ItemAt(row)->filePath).fileName() == fileName)
                return row;
        return -1;
    }

    // Clicks the row's name, as the user picks a font, and waits for the strip
    // to show that font.
    static bool PickRow(CSelectInstalledDlg& dialog, int row)
    {
        CKvListCtrl& list = *dialog.list();
        const QModelIndex index = list.model()->index(row, 0);
        list.scrollTo(index);
        QCoreApplication::processEvents();
        const QRect name = list.visualRect(index);
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, name.center());
        return QTest::qWaitFor([&] { return !dialog.sampleStrip()->text().isEmpty(); }, 30000);
    }

    static QImage SampleCell(CKvListCtrl& list, int row)
    {
        const QModelIndex index = list.model()->index(row, kSampleColumnIndex);
        list.scrollTo(index);
        QCoreApplication::processEvents();
        return list.viewport()->grab(list.visualRect(index)).toImage();
    }

    void CheckJapaneseSampleCell(bool tall);
};

TEST_F(InstalledFontSamples, AUrwFontsRowAndStripDrawItsSampleInItsOwnFace)
{
    WithInstalledList([](CSelectInstalledDlg& dialog) {
        CKvListCtrl& list = *dialog.list();
        ASSERT_EQ(list.GetColumnCount(), 5);
        const int row = RowOf(list, QStringLiteral("C059-BdIta.otf"));
        ASSERT_GE(row, 0);
        const QImage cell = SampleCell(list, row);
        EXPECT_GT(InkOf(cell, cell.width()).pixels, 20) << "no sample in the row's サンプル cell";

        ASSERT_TRUE(PickRow(dialog, row)) << "the strip shows no sample";
        QLabel& strip = *dialog.sampleStrip();
        const QImage shown = strip.grab().toImage();
        EXPECT_GT(InkOf(shown, shown.width()).pixels, 100);
        const QFontInfo face(strip.font());
        EXPECT_TRUE(face.family().startsWith(QStringLiteral("C059"))) << face.family().toStdString();
        EXPECT_EQ(face.styleName(), QStringLiteral("Bold Italic"));
    });
}

// The strip's Latin sample holds g, j, p, q and y: their descenders show whole,
// as the same line drawn with nothing around it.
TEST_F(InstalledFontSamples, TheStripDrawsDescendersWhole)
{
    WithInstalledList([](CSelectInstalledDlg& dialog) {
        const int row = RowOf(*dialog.list(), QStringLiteral("C059-BdIta.otf"));
        ASSERT_GE(row, 0);
        ASSERT_TRUE(PickRow(dialog, row));
        QLabel& strip = *dialog.sampleStrip();
        ASSERT_TRUE(strip.text().contains(u'g'));
        const QImage shown = strip.grab().toImage();
        // The left half: the line runs on past the strip's right edge.
        const int half = shown.width() / 2;
        const InkRows ink = InkOf(shown, half);
        const LineInk uncut = UncutInk(strip.font(), strip.text(), half);
        ASSERT_GT(uncut.below, uncut.height() / 6) << "the sample has no descender to show";
        EXPECT_GT(ink.top, 0) << "ink cut at the strip's top";
        EXPECT_LT(ink.bottom, shown.height() - 1) << "ink cut at the strip's bottom";
        EXPECT_NEAR(ink.height(), uncut.height(), 1) << "drawn " << ink.height() << " px of " << uncut.height();
    });
}

// A Japanese sample reaches down to the bottom of its characters' em box,
// below the baseline: the cell keeps a clear row above and below the ink,
// where a cut sample's strokes run into the edges.
void InstalledFontSamples::CheckJapaneseSampleCell(bool tall)
{
    WriteSettingDword(QStringLiteral("InstalledDlg"), QStringLiteral("bLargeValueHeight"), tall ? 1 : 0);
    WithInstalledList([tall](CSelectInstalledDlg& dialog) {
        CKvListCtrl& list = *dialog.list();
        const int row = RowOf(list, QStringLiteral("NotoSansCJK-Regular.ttc"));
        ASSERT_GE(row, 0);
        ASSERT_EQ(list.m_bTallRows, tall);
        const QImage cell = SampleCell(list, row);
        const InkRows ink = InkOf(cell, cell.width());
        ASSERT_GT(ink.pixels, 20) << "no sample in the cell";
        EXPECT_GT(ink.top, 0) << "ink cut at the cell's top";
        EXPECT_LT(ink.bottom, cell.height() - 1) << "ink cut at the cell's bottom";
        EXPECT_GT(ink.height(), cell.height() / 2) << "a sample drawn too small to read";
    });
}

TEST_F(InstalledFontSamples, TheSampleCellsOfRowsOfTheListsHeightDrawTheirCharactersWhole)
{
    CheckJapaneseSampleCell(false);
}

TEST_F(InstalledFontSamples, TheSampleCellsOfTallRowsDrawTheirCharactersWhole)
{
    CheckJapaneseSampleCell(true);
}

// The bold files of families whose regular files are installed beside them.
const char* const kBoldFiles[] = {"Mplus1-Bold.otf", "Mplus2-Bold.otf", "Mplus1Code-Bold.otf", "NotoSansCJK-Bold.ttc",
                                  "NotoSerifCJK-Bold.ttc"};

QString PackagedFont(const QString& fileName)
{
    const QString folder = fileName.startsWith(QStringLiteral("Noto")) ? QStringLiteral("noto") : QStringLiteral("mplus");
    return QStringLiteral("/usr/share/fonts/opentype/%1/%2").arg(folder, fileName);
}

// The face drawn, told by its naming table: each file's own names (family,
// style, full name and version) are in no other file.
QByteArray NamesDrawnBy(const QRawFont& face)
{
    return face.fontTable("name");
}

QByteArray NamesOfFile(const QString& path)
{
    FreeTypeFace face;
    return face.open(path, 0) ? face.table("name").value_or(QByteArray()) : QByteArray();
}

class BoldInstalledFontSamples : public InstalledFontSamples {
protected:
    static void SetUpTestSuite()
    {
        std::vector<FontFile> files;
        for (const char* bold : kBoldFiles) {
            const QString name = QString::fromLatin1(bold);
            for (const QString& file : {name, QString(name).replace(QStringLiteral("-Bold"), QStringLiteral("-Regular"))})
                files.push_back({PackagedFont(file), file});
        }
        SetUpFolders(files);
    }
    void SetUp() override
    {
        InstalledFontSamples::SetUp();
        WriteSettingDword(QStringLiteral("InstalledDlg"), QStringLiteral("bLargeValueHeight"), 1);
    }
};

TEST_F(BoldInstalledFontSamples, ABoldFilesRowAndStripDrawItsBoldFace)
{
    WithInstalledList([this](CSelectInstalledDlg& dialog) {
        CKvListCtrl& list = *dialog.list();
        ASSERT_TRUE(list.m_bTallRows);
        for (const char* bold : kBoldFiles) {
            const QString name = QString::fromLatin1(bold);
            const QByteArray boldNames = NamesOfFile(inSystem(name));
            ASSERT_FALSE(boldNames.isEmpty()) << bold;
            const int row = RowOf(list, name);
            ASSERT_GE(row, 0) << bold;
            const QImage boldCell = SampleCell(list, row);
            const int cellHeight = list.visualRect(list.model()->index(row, kSampleColumnIndex)).height();
            const FontListRowSample& sample = list.RowSample(row, cellHeight);
            EXPECT_FALSE(sample.run.isEmpty()) << bold << ": the row's sample is not drawn in its face";
            EXPECT_TRUE(NamesDrawnBy(sample.face) == boldNames) << bold << ": the row's sample";
            // M+ is too small for fontconfig's count of Japanese characters
            // and declares the Japanese code page instead.
            EXPECT_EQ(sample.text, QStringLiteral("abAB12あいアイ愛永")) << bold;

            // The picture agrees: the same sample in the bold face holds more
            // ink than in the regular face of the family.
            const int regularRow = RowOf(list, QString(name).replace(QStringLiteral("-Bold"), QStringLiteral("-Regular")));
            ASSERT_GE(regularRow, 0) << bold;
            const QImage regularCell = SampleCell(list, regularRow);
            EXPECT_GT(InkOf(boldCell, boldCell.width()).pixels, InkOf(regularCell, regularCell.width()).pixels * 6 / 5)
                << bold << ": the row's sample is not drawn bold";

            ASSERT_TRUE(PickRow(dialog, row)) << bold << ": the strip shows no sample";
            EXPECT_TRUE(NamesDrawnBy(QRawFont::fromFont(dialog.sampleStrip()->font())) == boldNames) << bold << ": the strip";
            dialog.sampleStrip()->clear();
        }
    });
}

// Fonts that hold neither "a" nor "あ": a Latin font of capitals only, and a
// gaiji font of private-use characters that declares the Japanese code page.
// Their samples show characters of their own, in their own face, where the
// Latin or Japanese text would be drawn by other fonts.
const char* const kFontsWithoutSampleText[] = {"rev1.otf", "gaiji.otf"};

class OwnCharacterSamples : public InstalledFontSamples {
protected:
    static void SetUpTestSuite()
    {
        SetUpFolders({{FixturePath(QStringLiteral("rev1.otf")), "rev1.otf", false, false},
                      {FixturePath(QStringLiteral("gaiji.kvl")), "gaiji.otf", false, false}});
    }

    // Every character of the text is one the font's own face holds, and
    // shows: no blank.
    static void ExpectHeldBy(const QRawFont& face, const QString& text, const QString& what)
    {
        ASSERT_TRUE(face.isValid()) << what.toStdString();
        QStringList lacking;
        for (const uint code : text.toUcs4())
            if (!face.supportsCharacter(code) || QChar::isSpace(code))
                lacking.append(QString::asprintf("U+%04X", code));
        EXPECT_TRUE(lacking.isEmpty()) << what.toStdString() << " draws " << lacking.join(u' ').toStdString()
                                       << " in other fonts or blank";
    }
};

TEST_F(OwnCharacterSamples, ARowAndStripOfAFaceWithoutTheSampleTextShowItsOwnCharacters)
{
    WithInstalledList([this](CSelectInstalledDlg& dialog) {
        CKvListCtrl& list = *dialog.list();
        ASSERT_EQ(list.GetColumnCount(), 5);
        for (const char* file : kFontsWithoutSampleText) {
            const QString name = QString::fromLatin1(file);
            const int row = RowOf(list, name);
            ASSERT_GE(row, 0) << file;
            const QImage cell = SampleCell(list, row);
            EXPECT_GT(InkOf(cell, cell.width()).pixels, 20) << file << ": no sample in the row's cell";
            const int cellHeight = list.visualRect(list.model()->index(row, kSampleColumnIndex)).height();
            const FontListRowSample& sample = list.RowSample(row, cellHeight);
            EXPECT_EQ(sample.text.size(), CKvListCtrl::SampleText(false).size()) << file;
            EXPECT_FALSE(sample.run.isEmpty()) << file << ": the row's sample is not drawn in its face";
            ExpectHeldBy(sample.face, sample.text, name + QStringLiteral(" row"));
            EXPECT_TRUE(NamesDrawnBy(sample.face) == NamesOfFile(inSystem(name))) << file << ": the row's face";

            ASSERT_TRUE(PickRow(dialog, row)) << file << ": the strip shows no sample";
            QLabel& strip = *dialog.sampleStrip();
            // The same characters as the row, more of them where the face holds more.
            EXPECT_TRUE(strip.text().startsWith(sample.text)) << file;
            EXPECT_LE(strip.text().size(), StripSampleText(false).size()) << file;
            ExpectHeldBy(QRawFont::fromFont(strip.font()), strip.text(), name + QStringLiteral(" strip"));
            strip.clear();
        }
    });
}

} // namespace
