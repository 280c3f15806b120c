// The installed-font list as its two openers show it: the open command of
// the File menu and the batch copy's installed-font button. Each row shows
// the picture of its kind of font at its top left corner, over the row's own
// background, in the report and the list view alike, and its date and time
// whole.

#include "exchange/FileCopyDlg.h"
#include "platform/Settings.h"
#include "sysfonts/KvListCtrl.h"
#include "sysfonts/SelectInstalledDlg.h"

#include "sysfonts/OpenDocumentFixture.h"

#include <QHeaderView>
#include <QIcon>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

constexpr const char* kIconRowsTrueType = "/usr/share/fonts/opentype/ipaexfont-gothic/ipaexg.ttf";
constexpr const char* kIconRowsCollection = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

// The picture each kind of font file shows, by the file's name here.
QString KindPictureOf(const QString& path)
{
    const QString name = path.endsWith(QLatin1String(".ttc"))   ? QStringLiteral("font-collection")
                         : path.endsWith(QLatin1String(".ttf")) ? QStringLiteral("font-truetype")
                                                                : QStringLiteral("font-postscript");
    return QStringLiteral(":/icons/%1.svg").arg(name);
}

// The row's corner as it must look: the row's background with the picture
// drawn over it, its transparent parts letting the background show.
QImage ExpectedRowCorner(const QString& picture, QSize size, const QColor& background)
{
    QImage expected(size, QImage::Format_ARGB32_Premultiplied);
    expected.fill(background);
    QPainter painter(&expected);
    painter.drawPixmap(0, 0, QIcon(picture).pixmap(size));
    return expected;
}

bool SameCornerImage(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            if (std::abs(p.red() - q.red()) > 2 || std::abs(p.green() - q.green()) > 2
                || std::abs(p.blue() - q.blue()) > 2)
                return false;
        }
    return true;
}

class InstalledFontIcons : public OpenDocumentTest {
protected:
    static void SetUpTestSuite()
    {
        SetUpFolders({{FixturePath("aj1-small.otf"), "aj1-small.otf", false, false},
                      {QString::fromLatin1(kIconRowsTrueType), "ipaexg.ttf"},
                      {QString::fromLatin1(kIconRowsCollection), "NotoSansCJK-Regular.ttc"}});
    }
    void SetUp() override
    {
        OpenDocumentTest::SetUp();
        DeleteRegistryTree(QString::fromLatin1(kProductSettingsKey) + QStringLiteral("\\InstalledDlg"));
    }

    // Checks every row's corner in the list as shown; the kinds met go into `kinds`.
    static void CheckCorners(CKvListCtrl& list, QStringList& kinds)
    {
        ASSERT_TRUE(list.HasImages());
        const QSize size = list.iconSize();
        for (int row = 0; row < list.GetItemCount(); ++row) {
            const QModelIndex index = list.model()->index(row, 0);
            list.scrollTo(index);
            QCoreApplication::processEvents();
            const QImage shown = list.viewport()->grab().toImage();
            const QRect rowBox = list.visualRect(index);
            const QString path = list.ItemAt(row)->filePath;
            const QColor background = CKvListCtrl::RowBackground(row, list.selectionModel()->isRowSelected(row),
                                                                  list.palette().base().color(),
                                                                  list.palette().highlight().color());
            const QImage corner = shown.copy(QRect(rowBox.topLeft(), size)).convertToFormat(QImage::Format_ARGB32);
            const QImage expected = ExpectedRowCorner(KindPictureOf(path), size, background).convertToFormat(QImage::Format_ARGB32);
            EXPECT_TRUE(SameCornerImage(corner, expected)) << path.toStdString() << " at " << size.width() << " px";
            kinds << KindPictureOf(path);
        }
        kinds.removeDuplicates();
        kinds.sort();
    }
};

TEST(InstalledFontPictures, TheKindsPicturesAreDistinctAndShowTheirBackground)
{
    // Otherwise the corner checks below could not tell the kinds apart.
    const QColor odd(249, 248, 255);
    const QString pictures[] = {KindPictureOf(QStringLiteral("a.otf")), KindPictureOf(QStringLiteral("a.ttf")),
                                KindPictureOf(QStringLiteral("a.ttc"))};
    for (int i = 0; i < 3; ++i) {
        const QImage image = ExpectedRowCorner(pictures[i], QSize(16, 16), odd);
        EXPECT_EQ(image.pixelColor(0, 15), odd) << "a transparent corner of " << pictures[i].toStdString();
        for (int j = i + 1; j < 3; ++j)
            EXPECT_FALSE(SameCornerImage(image, ExpectedRowCorner(pictures[j], QSize(16, 16), odd))) << i << " " << j;
    }
}

TEST_F(InstalledFontIcons, TheOpenCommandsRowsShowTheirKindInBothViewsAndTallRows)
{
    struct Case {
        const char* what;
        bool listView;
        bool tallSamples;
        int pixels;
    };
    const Case cases[] = {
        {"report view", false, false, 16},
        {"list view", true, false, 16},
        {"tall sample rows", false, true, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each dialog stores its view as it closes.
        DeleteRegistryTree(QString::fromLatin1(kProductSettingsKey) + QStringLiteral("\\InstalledDlg"));
        WriteSettingDword(QStringLiteral("InstalledDlg"), QStringLiteral("bDrawSample"), c.tallSamples ? 1 : 0);
        WriteSettingDword(QStringLiteral("InstalledDlg"), QStringLiteral("bLargeValueHeight"), c.tallSamples ? 1 : 0);
        QStringList kinds;
        int rowHeight = 0;
        bool shown = false;
        WhenUp<CSelectInstalledDlg>([&](CSelectInstalledDlg& dialog) {
            shown = true;
            if (c.listView)
                QTest::mouseClick(dialog.listButton(), Qt::LeftButton);
            ASSERT_EQ(dialog.list()->header()->isVisible(), !c.listView);
            ASSERT_EQ(dialog.list()->iconSize(), QSize(c.pixels, c.pixels));
            CheckCorners(*dialog.list(), kinds);
            rowHeight = dialog.list()->visualRect(dialog.list()->model()->index(0, 0)).height();
            // The date and time as drawn: whole, not cut with an ellipsis.
            const CKvListCtrl& list = *dialog.list();
            for (int row = 0; !c.listView && row < list.GetItemCount(); ++row) {
                const QString time = list.ItemAt(row)->timeText;
                EXPECT_EQ(list.fontMetrics().elidedText(time, Qt::ElideRight, list.columnWidth(3) - 8), time);
            }
        });
        ASSERT_TRUE(chooseMenuItem({QStringLiteral("ファイル(&F)"), QStringLiteral("インストール済みを開く(&T)...")}));
        ASSERT_TRUE(shown);
        // The open command offers no TrueType font; a collection it does.
        EXPECT_EQ(kinds, (QStringList{KindPictureOf(QStringLiteral("a.ttc")), KindPictureOf(QStringLiteral("a.otf"))}));
        EXPECT_GE(rowHeight, c.pixels);
    }
}

TEST_F(InstalledFontIcons, TheBatchCopysPickerShowsTheTrueTypeKindToo)
{
    QStringList kinds;
    bool picked = false;
    WhenUp<CFileCopyDlg>([&](CFileCopyDlg& copy) {
        WhenUp<CSelectInstalledDlg>([&](CSelectInstalledDlg& dialog) {
            picked = true;
            CheckCorners(*dialog.list(), kinds);
        });
        QTest::mouseClick(copy.button(1165), Qt::LeftButton);
    });
    ASSERT_TRUE(chooseMenuItem({QStringLiteral("ファイル(&F)"), QStringLiteral("一括コピー(&Y)...")}));
    ASSERT_TRUE(picked);
    EXPECT_EQ(kinds, (QStringList{KindPictureOf(QStringLiteral("a.ttc")), KindPictureOf(QStringLiteral("a.otf")),
                                  KindPictureOf(QStringLiteral("a.ttf"))}));
}

} // namespace
