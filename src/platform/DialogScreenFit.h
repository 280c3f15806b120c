#pragma once
// Keeps a dialog inside the free area of its screen (the screen less its
// panels) when it opens, so that OK and Cancel are always in reach on a small
// screen or a laptop. A dialog that fits where it opens is left exactly as it
// is. One too large that may shrink is made smaller; one that cannot shrink
// so far gets its body in a scroll area while its button row (or column)
// and its tab bar stay in view, and is sized to the area. Either way the
// window, frame included, ends up inside the area.

#include <QObject>

class QDialog;
class QScrollArea;

// Fits the dialog into the free area of the screen it opens on and places
// it: where its caller put it, or else where Qt puts a dialog, over its
// parent; then, frame included, inside the area. For a dialog about to
// appear, whose size for showing is known.
void FitDialogToScreen(QDialog& dialog);

// The scroll area the dialog's body was put into to fit; null when it was not.
QScrollArea* DialogScrolledBody(const QDialog& dialog);

// Fits every dialog of the application as it is about to be shown, and
// again whenever it grows while shown (message boxes, which size themselves
// as they show, aside), for as long as it lives; the application object
// keeps one.
class DialogScreenKeeper : public QObject {
public:
    explicit DialogScreenKeeper(QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Its own resizing and moving are not the dialog's.
    bool m_fitting = false;
};
