// The samples of the installed-font list opened from the File menu: the
// サンプル cells and the strip below the list draw each font whole, its
// descenders too, and a font whose face name names no family (the URW
// fonts' "C059-BdIta") still draws its sample, in that very face.

#include "platform/Settings.h"
#include "sysfonts/KvListCtrl.h"
#include "sysfonts/SampleFace.h"
#include "sysfonts/SelectInstalledDlg.h"

#include "sysfonts/OpenDocumentFixture.h"

#include <QFileInfo>
#include <QFontInfo>
#include <QHash>
#include <QLabel>
#include <QPainter>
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
                      {QString::fromLatin1(kSamplesNoto), "NotoSansCJK-Regular.ttc"}});
    }
};

TEST_F(SampleFaces, AFamilyTheFileCarriesStandsElseTheFilesOwnFace)
{
    const QString urw = inSystem(QStringLiteral("C059-BdIta.otf"));
    const QString noto = inSystem(QStringLiteral("NotoSansCJK-Regular.ttc"));
    const QString notoJp = QStringLiteral("Noto Sans CJK JP");
    struct Case {
        const char* what;
        QString familyByName;
        QString path;
        QString family; // a prefix: Qt may add the foundry
        QString style;
    } const cases[] = {
        {"found by name, carried by the file", notoJp, noto, notoJp, QStringLiteral("Regular")},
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

// The largest pixel size whose ascent and descent fit the cell.
TEST_F(SampleFaces, TheSampleFontsLineFitsTheCell)
{
    const QString urw = inSystem(QStringLiteral("C059-BdIta.otf"));
    for (const SampleFace& face : {SampleFaceFinder().Find(QString(), urw), SampleFace{QStringLiteral("Noto Sans CJK JP"), QString()}})
        for (int cell : {12, 16, 20, 32, 36, 64}) {
            const QFont font = SampleFont(face, cell);
            const QFontMetrics metrics(font);
            EXPECT_LE(metrics.ascent() + metrics.descent(), cell) << face.family.toStdString() << " " << cell;
            if (font.pixelSize() >= cell)
                continue;
            QFont larger = font;
            larger.setPixelSize(font.pixelSize() + 1);
            const QFontMetrics largerMetrics(larger);
            EXPECT_GT(largerMetrics.ascent() + largerMetrics.descent(), cell) << face.family.toStdString() << " " << cell;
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

} // namespace
