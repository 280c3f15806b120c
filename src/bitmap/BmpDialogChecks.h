#pragma once
// What the bitmap window's dialogs share: the checks of their fields, apart
// from the widgets (whole numbers in a range, the median aperture), and their
// button row.

#include <QString>

class QDialog;
class QDialogButtonBox;
class QLayout;

#include <optional>

// The value of a field's text; nullopt when it is no whole number from lo to hi.
std::optional<int> ParseIntInRange(const QString& text, int lo, int hi);
// The standard message for a field outside lo..hi.
QString IntegerRangeMessage(int lo, int hi);
// Empty when the median aperture is fine, else the message to show: the
// aperture is odd, 3 to 9.
QString MedianSizeMessage(const QString& text);

// OK (object name "1"), キャンセル and ヘルプ(&H) below the dialog's
// controls, wired to its accept and reject; help opens the page of the
// dialog's help context.
QDialogButtonBox* AddDialogButtons(QDialog& dialog, QLayout& layout, unsigned helpContext);
