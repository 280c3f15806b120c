#pragma once
// The bitmap view's text box: a multi-line field drawn over the picture.
// Lines wrap at the box's width as the committed block wraps them, and the
// typed text is drawn without a frame or margins, so what the user sees is
// where the pixels land. While transparent it paints no background and has
// the picture under it repainted after every change, so the image shows
// through; otherwise it is white behind the text, as the block will be.

#include <QPlainTextEdit>

class CBitmapTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit CBitmapTextEdit(QWidget* parent = nullptr);

    void SetTransparent(bool transparent);
    bool IsTransparent() const { return m_transparent; }
    QString text() const { return toPlainText(); }

private:
    bool m_transparent = true;
};
