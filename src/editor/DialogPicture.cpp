/*
 * Picks an icon resource and a pixel size from the same button size kind and puts the picture in a
 * label; kind 2, for example, takes the "-2" file at 72 pixels.
 */
#include "editor/DialogPicture.h"

#include <QIcon>
#include <QLabel>

QString DialogPictureResource(const char* name, int buttonSizeKind)
{
    const char* suffix = buttonSizeKind == 3 ? "-3" : buttonSizeKind == 2 ? "-2" : "";
    return QStringLiteral(":/icons/%1%2.svg").arg(QLatin1String(name), QLatin1String(suffix));
}

void ShowDialogPicture(QLabel* label, const char* name, int buttonSizeKind)
{
    const int side = buttonSizeKind == 3 ? 96 : buttonSizeKind == 2 ? 72 : 48;
    label->setPixmap(QIcon(DialogPictureResource(name, buttonSizeKind)).pixmap(side, side));
    // The pixmap does not tell which resource it came from, so the path is kept as a property.
    label->setProperty("picture", DialogPictureResource(name, buttonSizeKind));
}
