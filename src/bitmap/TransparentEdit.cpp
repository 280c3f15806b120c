/*
 * A text field that lets a change through and then checks whether the text still fits, putting the
 * old text back if it does not. Key presses, committed input-method text and inserted mime data
 * share that path. A highlighter on the field's document splits each block into runs by font
 * family and is given the new family list on every font change. Transparency is a matter of
 * palette, viewport fill and repainting the parent beneath.
 */
#include "bitmap/TransparentEdit.h"

#include "bitmap/BitmapTextTool.h"
#include "platform/CharacterFaces.h"

#include <QInputMethodEvent>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

// Gives each run of the text the one family that draws it.
class EditFaceRuns : public QSyntaxHighlighter {
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;
    void SetFamilies(const QStringList& families)
    {
        // An unchanged list would give the same runs, so the whole document is not formatted
        // again.
        if (families == m_faces.families())
            return;
        m_faces = CharacterFaces(families);
        rehighlight();
    }

protected:
    void highlightBlock(const QString& text) override
    {
        // With fewer than two families there is nothing to choose between, and the text keeps the
        // widget's own font.
        if (m_faces.families().size() < 2)
            return;
        for (const FaceRun& run : m_faces.runs(text)) {
            QTextCharFormat format;
            format.setFontFamilies(QStringList{run.family});
            setFormat(run.start, run.length, format);
        }
    }

private:
    CharacterFaces m_faces;
};

CTransparentEdit::CTransparentEdit(QWidget* parent) : QPlainTextEdit(parent)
{
    m_faceRuns = new EditFaceRuns(document());
    setFrameShape(QFrame::NoFrame);
    setViewportMargins(0, 0, 0, 0);
    document()->setDocumentMargin(0);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(kTextBlockWrap);
    setBackgroundVisible(false);
    SetTransparent(true);
    // The parent draws the picture, so it must repaint the box's area as well, or the old text
    // would stay visible behind the new.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (QWidget* under = parentWidget(); under && m_transparent)
            under->update(geometry());
    });
}

void CTransparentEdit::SetTransparent(bool transparent)
{
    m_transparent = transparent;
    QPalette colours = palette();
    colours.setColor(QPalette::Base, transparent ? QColor(Qt::transparent) : QColor(Qt::white));
    colours.setColor(QPalette::Text, Qt::black);
    setPalette(colours);
    viewport()->setAutoFillBackground(!transparent);
    setAttribute(Qt::WA_TranslucentBackground, transparent);
    viewport()->update();
}

bool CTransparentEdit::Overflows() const
{
    qreal height = 0;
    int lines = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        height += blockBoundingRect(block).height();
        lines += block.layout()->lineCount();
    }
    // Both tests are needed: three lines of 20 pixels overflow a viewport of 50, while a single
    // line of 20 is accepted even in one of 15.
    return lines > 1 && height > viewport()->height();
}

void CTransparentEdit::ChangeWithinTheBox(const std::function<void()>& change)
{
    const QString before = toPlainText();
    const int position = textCursor().position();
    change();
    if (!Overflows())
        return;
    // setPlainText moves the cursor to the start and clears the undo history, so the position
    // saved before the change is set again, held within the restored text.
    setPlainText(before);
    QTextCursor cursor(document());
    cursor.setPosition(std::min(position, int(before.size())));
    setTextCursor(cursor);
}

void CTransparentEdit::changeEvent(QEvent* event)
{
    // The base class handles the event first, so the families are read after the widget has taken
    // in the new font.
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        m_faceRuns->SetFamilies(font().families());
}

void CTransparentEdit::keyPressEvent(QKeyEvent* event)
{
    ChangeWithinTheBox([this, event] { QPlainTextEdit::keyPressEvent(event); });
}

void CTransparentEdit::inputMethodEvent(QInputMethodEvent* event)
{
    // Only committed text counts; the composition shows as it is typed.
    if (event->commitString().isEmpty()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    ChangeWithinTheBox([this, event] { QPlainTextEdit::inputMethodEvent(event); });
}

void CTransparentEdit::insertFromMimeData(const QMimeData* source)
{
    // A paste by keyboard arrives here from inside keyPressEvent, so the check runs twice; once
    // this inner call has put the text back, the outer one normally finds that it fits.
    ChangeWithinTheBox([this, source] { QPlainTextEdit::insertFromMimeData(source); });
}
