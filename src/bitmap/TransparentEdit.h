#pragma once
// The bitmap view's text box: a multi-line field drawn over the picture.
// Lines wrap at the box's width as the committed block wraps them, and the
// typed text is drawn without a frame or margins, so what the user sees is
// where the pixels land. Like an edit field that does not scroll, it takes
// no line more than the box shows, since the block keeps only those. While
// transparent it paints no background and has the picture under it
// repainted after every change, so the image shows through; otherwise it is
// white behind the text, as the block will be. Each character shows in the
// face the block will draw it with: the first of the font's families that
// has it.

#include <QPlainTextEdit>

#include <functional>

class EditFaceRuns;

class CTransparentEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit CTransparentEdit(QWidget* parent = nullptr);

    void SetTransparent(bool transparent);
    bool IsTransparent() const { return m_transparent; }
    QString text() const { return toPlainText(); }
    // Whether the text has more lines than the box shows (one line always fits).
    bool Overflows() const;

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // Makes the change and takes it back when the text no longer fits.
    void ChangeWithinTheBox(const std::function<void()>& change);

    bool m_transparent = true;
    EditFaceRuns* m_faceRuns = nullptr;
};
