#pragma once
// The illustrations of the guide-line and transform dialogs, in three sizes
// that follow the tool-bar button size kind: kinds 0 and 1 the normal
// picture, 2 the larger and 3 the largest.

#include <QString>

class QLabel;

QString DialogPictureResource(const char* name, int buttonSizeKind);
// Shows the picture in the label.
void ShowDialogPicture(QLabel* label, const char* name, int buttonSizeKind);
