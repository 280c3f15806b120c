// The program's own picture: the icon of its windows and the picture of the
// version dialog, drawn from the SVG the icon script writes.

#include "app/AboutDlg.h"
#include "platform/BitmapStatic.h"

#include "common/MainWindowFixture.h"
#include "sheets/ModalDriver.h"

#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

namespace {

// The frame of the picture is blue; the sheet inside it is pale.
bool ShowsTheProgramPicture(const QImage& image)
{
    if (image.isNull())
        return false;
    int blue = 0;
    int pale = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Each test adds 0 or 1; a pixel never counts as both, since blue needs red below 80
            // and pale needs it above 230.
            blue += c.blue() > 120 && c.red() < 80 && c.alpha() > 200;
            pale += c.red() > 230 && c.green() > 230 && c.blue() > 230 && c.alpha() > 200;
        }
    }
    const int area = image.width() * image.height();
    // Integer division: a 32 × 32 image has area 1024, so more than 102 pixels of each colour are
    // needed.
    return blue > area / 10 && pale > area / 10;
}

using ProgramPicture = MainWindowTest;

} // namespace

TEST_F(ProgramPicture, WindowsCarryTheProgramsOwnIcon)
{
    const QIcon icon = main().windowIcon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_TRUE(ShowsTheProgramPicture(icon.pixmap(32, 32).toImage()));
    // The colour shares alone would let a similar icon pass; this compares every pixel with the
    // icon file itself.
    EXPECT_EQ(icon.pixmap(32, 32).toImage(), QIcon(ProgramPicturePath()).pixmap(32, 32).toImage());
}

TEST_F(ProgramPicture, TheVersionDialogFromTheHelpMenuShowsThePicture)
{
    bool loaded = false;
    QImage drawn;
    // Set up before the trigger below, which opens the dialog. If it never runs, or finds no
    // picture, loaded stays false and drawn null, so both final checks fail.
    WhenModal([&](QWidget* dialog) {
        if (auto* picture = dialog->findChild<CBitmapStatic*>(QStringLiteral("picture"))) {
            loaded = picture->IsLoaded();
            drawn = picture->grab().toImage();
        }
        static_cast<QDialog*>(dialog)->accept();
    });
    // Relies on Help being the menu bar's last entry.
    QAction* help = main().menuBar()->actions().last();
    // The menu is never popped up here, so its signal is emitted by hand before its actions are
    // searched.
    emit help->menu()->aboutToShow();
    QAction* about = nullptr;
    for (QAction* action : help->menu()->actions())
        if (action->text() == QStringLiteral("バージョン情報(&A)..."))
            about = action;
    ASSERT_NE(about, nullptr);
    about->trigger();
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(ShowsTheProgramPicture(drawn));
}
