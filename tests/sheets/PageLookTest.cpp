// The picture strip of the font-information and wizard pages: every page
// kind has a picture at every DPI class, the larger classes larger ones.

#include "sheets/SheetPage.h"

#include "common/TestSupport.h"

#include <QPixmap>

namespace {

TEST(PageLook, EveryPictureLoadsAtEveryDpiClassAndGrowsWithIt)
{
    for (PagePicture picture : {PagePicture::Names, PagePicture::Metrics, PagePicture::Weight, PagePicture::FontKind}) {
        int previousWidth = 0;
        for (int dpiClass : {0, 2, 3}) {
            const QString resource = CSheetPage::PictureResource(picture, dpiClass);
            QPixmap pixmap;
            ASSERT_TRUE(pixmap.load(resource)) << resource.toStdString();
            EXPECT_EQ(pixmap.height(), 2 * pixmap.width()) << resource.toStdString();
            EXPECT_GT(pixmap.width(), previousWidth) << resource.toStdString();
            previousWidth = pixmap.width();
        }
        EXPECT_EQ(CSheetPage::PictureResource(picture, 1), CSheetPage::PictureResource(picture, 0));
    }
}

} // namespace
