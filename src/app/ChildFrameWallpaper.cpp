// File > 壁紙: an image shown behind the glyph, read from a BMP, JPEG or PNG
// file. A file that cannot be read leaves the wallpaper shown before.

#include "app/ChildFrame.h"

#include "bitmap/MonochromeImageLoad.h"
#include "editor/KivrelView.h"
#include "platform/BinaryFile.h"
#include "platform/MessageService.h"
#include "platform/ModalRunner.h"

#include <QFileDialog>

namespace {

const char kWallpaperFilter[] = "ビットマップファイル (*.bmp *.jpeg *.jpg *.jpe *.png);;BMP (*.bmp);;"
                                "JPEG (*.jpeg *.jpg *.jpe);;PNG (*.png);;すべてのファイル (*.*)";

} // namespace

void CChildFrame::OnWallpaper()
{
    if (!GetEditView() || !GetKivrelDoc())
        return;
    QFileDialog dialog(this, QString(), QString(), QString::fromUtf8(kWallpaperFilter));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setDefaultSuffix(QStringLiteral("bmp"));
    const int answer = ModalRunner<QFileDialog>::Installed() ? ModalRunner<QFileDialog>::Run(dialog, QDialog::Rejected)
                                                             : dialog.exec();
    if (answer != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    LoadWallpaper(dialog.selectedFiles().constFirst());
}

bool CChildFrame::LoadWallpaper(const QString& path)
{
    CKivrelView* view = GetEditView();
    if (!view)
        return false;
    QString error;
    std::unique_ptr<BinaryFile> source = OpenImageAsBmp(path, error);
    if (!source) {
        if (!error.isEmpty())
            KvMessageBox(error, MB_OK | MB_ICONWARNING);
        return false;
    }
    // Read aside, so that a broken file keeps the wallpaper shown now.
    CDib image;
    if (!image.ReadBmp(*source, error, true))
        return false;
    view->m_Wallpaper = std::move(image);
    view->m_bWallpaperShown = true;
    view->m_nWallpaperFitMode = 0;
    view->m_Wallpaper.CreateSystemPalette();
    view->viewport()->update();
    view->RealizeWallpaperPalette(true);
    return true;
}
