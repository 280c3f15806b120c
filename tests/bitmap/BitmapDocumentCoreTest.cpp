// The bitmap window's document core: images read as 1 bit with entry 0
// dark, the undo snapshots, the tracing settings and the end of an import.

#include "bitmap/BitmapTestSupport.h"
#include "bitmap/BitmapUndoRing.h"
#include "bitmap/MonochromeImageLoad.h"
#include "bitmap/TraceSettings.h"
#include "bitmap/TracedImport.h"
#include "platform/Settings.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A picture with a black square on white, the same in every format.
QImage SquarePicture(QImage::Format format)
{
    QImage picture(12, 9, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter(&picture).fillRect(2, 1, 5, 4, Qt::black);
    return picture.convertToFormat(format);
}

std::vector<std::string> ExpectedSquareRows()
{
    std::vector<std::string> rows(9, std::string(12, '.'));
    // Bottom-up: picture rows 1..4 are memory rows 7..4.
    for (int r = 4; r <= 7; ++r)
        for (int x = 2; x <= 6; ++x)
            rows[size_t(r)][size_t(x)] = '#';
    return rows;
}

CDib Load(const QString& path, bool darkIndexZero = true)
{
    CDib image;
    QString error;
    EXPECT_TRUE(LoadImageAsMonochrome(path, image, error, darkIndexZero)) << error.toStdString();
    return image;
}

CBmpPoint At(int x, int y, uint16_t flags)
{
    return CBmpPoint(x, y, flags);
}

} // namespace

TEST(BitmapImageLoad, ColourAndWhiteFirstImagesLoadAsOneBitWithEntryZeroDark)
{
    QTemporaryDir dir;
    const QString colour = dir.filePath("colour.bmp");
    const QString whiteFirst = dir.filePath("white-first.bmp");
    const QString png = dir.filePath("square.png");
    ASSERT_TRUE(SquarePicture(QImage::Format_RGB888).save(colour, "BMP"));
    QImage mono = SquarePicture(QImage::Format_Mono);
    mono.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    mono = SquarePicture(QImage::Format_RGB32).convertToFormat(QImage::Format_Mono, mono.colorTable());
    ASSERT_EQ(mono.color(0), qRgb(255, 255, 255));
    ASSERT_TRUE(mono.save(whiteFirst, "BMP"));
    ASSERT_TRUE(SquarePicture(QImage::Format_RGB32).save(png, "PNG"));
    for (const QString& path : {colour, whiteFirst, png}) {
        const CDib image = Load(path);
        EXPECT_EQ(image.BitCount(), 1) << path.toStdString();
        EXPECT_TRUE(image.IsIndexZeroDark()) << path.toStdString();
        EXPECT_EQ(MonoRows(image), ExpectedSquareRows()) << path.toStdString();
    }
    // Without the reordering the file keeps its white entry 0, same picture.
    const CDib kept = Load(whiteFirst, false);
    EXPECT_FALSE(kept.IsIndexZeroDark());
    EXPECT_EQ(MonoRows(kept), ExpectedSquareRows());
}

TEST(BitmapImageLoad, UnreadableFilesAnswerTheirMessages)
{
    QTemporaryDir dir;
    const QString fakePng = dir.filePath("fake.png");
    const QString fakeJpeg = dir.filePath("fake.jpg");
    for (const QString& path : {fakePng, fakeJpeg}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not an image at all");
    }
    struct Case {
        QString path;
        const char* message;
    };
    const Case cases[] = {
        {fakePng, "無効なPNGファイルです。"},
        {fakeJpeg, "JPEGファイルの読み込みに失敗しました。"},
        {dir.filePath("missing.jpeg"), "JPEGファイルのオープンに失敗しました。"},
    };
    for (const Case& c : cases) {
        CDib image;
        QString error;
        EXPECT_FALSE(LoadImageAsMonochrome(c.path, image, error, true));
        EXPECT_EQ(error, QString::fromUtf8(c.message));
        EXPECT_TRUE(image.IsEmpty());
    }
}

// An image one pixel wider than the widest the bitmap window takes is
// refused in every format with the limits named, not as a broken file.
TEST(BitmapImageLoad, ImagesPastTheLimitsAreRefusedNamingThem)
{
    QTemporaryDir dir;
    QImage wide(32768, 1, QImage::Format_RGB32);
    wide.fill(Qt::white);
    const QString expected = QStringLiteral("画像が大きすぎるため、読み込めません。読み込める画像は幅と高さが 32767 ピクセルまで、"
                                            "全体で 67108864 ピクセルまでです。");
    for (const char* format : {"PNG", "JPG", "BMP"}) {
        const QString path = dir.filePath(QStringLiteral("wide.") + QString::fromLatin1(format).toLower());
        ASSERT_TRUE(wide.save(path, format)) << format;
        CDib image;
        QString error;
        EXPECT_FALSE(LoadImageAsMonochrome(path, image, error, true)) << format;
        EXPECT_EQ(error, expected) << format;
        EXPECT_TRUE(image.IsEmpty());
    }
}

TEST(BitmapUndo, RingKeepsElevenSnapshotsAndDropsRedoOnChange)
{
    CDib image = BlankMono(8, 8);
    BitmapUndoRing ring;
    ring.Reset(image);
    for (int change = 0; change < 12; ++change) {
        image.SetBlack(change % 8, change / 8, true);
        ring.Push(image);
    }
    EXPECT_EQ(ring.Count(), BitmapUndoRing::kCapacity);
    int undone = 0;
    while (ring.Undo(image))
        ++undone;
    EXPECT_EQ(undone, 10);
    // The oldest kept snapshot has the first two changes.
    EXPECT_EQ(MonoRows(image)[0], "##......");
    ASSERT_TRUE(ring.Redo(image));
    image.SetBlack(7, 7, true);
    ring.Push(image);
    EXPECT_FALSE(ring.CanRedo());
    EXPECT_EQ(ring.Count(), 3);
}

TEST(TraceSettingsStore, DefaultsWhenMissingAndRoundTrip)
{
    EXPECT_EQ(TraceSettings::Read(), TraceSettings());
    TraceSettings changed{4, 100, 2, 1, 0, 1000, 1, 9};
    changed.Write();
    EXPECT_EQ(TraceSettings::Read(), changed);
    WriteSettingDword(QStringLiteral("Settings"), QStringLiteral("nBmpOptionNoiseThreshold"), 0xFFFFFFF0u);
    EXPECT_EQ(TraceSettings::Read().noiseThreshold, 1000);
    TraceSettings().Write();
}

TEST(TracedImportEnd, EmHeightFitGivesAdvanceFromImageWidth)
{
    TracedImportInput input{0, 501, 1001, 1000, 120, -1};
    TracedImport result;
    const std::vector<CBmpPoint> square{At(0, 0, 0x101), At(10, 0, 1), At(10, 10, 1), At(0, 10, 0x201)};
    ASSERT_TRUE(PrepareTracedImport(square, input, result));
    EXPECT_DOUBLE_EQ(result.scale, 1.0);
    EXPECT_EQ(result.pendingAdvance, 500);
    ASSERT_EQ(result.outline.size(), 4u);
    // Turned round: the second point is the last one of the fitted contour.
    // The eleven rows and columns of ink are eleven units tall and wide: the
    // outline lies on the ink's edge, half a pixel beyond the centres of its
    // edge pixels, rounded so that a fill takes columns 0..10 and rows
    // 0..10 (a centre on the left or upper edge stays out).
    EXPECT_EQ(result.outline[0], CGlyphPoint(-1, -120, 0x101));
    EXPECT_EQ(result.outline[1].x, -1);
    EXPECT_EQ(result.outline[1].y, 11 - 120);
}

TEST(TracedImportEnd, AdvanceFitWithoutViewAndRefusedRange)
{
    const std::vector<CBmpPoint> square{At(0, 0, 0x101), At(9000, 0, 1), At(9000, 10, 1), At(0, 10, 0x201)};
    TracedImport result;
    ASSERT_TRUE(PrepareTracedImport(square, {1, 501, 1001, 1000, 120, -1}, result));
    EXPECT_DOUBLE_EQ(result.scale, 1.0);
    EXPECT_EQ(result.pendingAdvance, -1);
    // Kind 0 over a 3-pixel-high image scales by 500: far out of range.
    EXPECT_FALSE(PrepareTracedImport(square, {0, 9001, 3, 1000, 120, -1}, result));
    EXPECT_TRUE(result.outline.empty());
}
