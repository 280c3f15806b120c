/*
 * Sets up a plain text field without frame, margins or scroll bars, whose background
 * SetTransparent switches between clear and white.
 */
#include "bitmap/BitmapTextEdit.h"

#include "bitmap/BitmapTextTool.h"

#include <QTextDocument>

CBitmapTextEdit::CBitmapTextEdit(QWidget* parent) : QPlainTextEdit(parent)
{
    setFrameShape(QFrame::NoFrame);
    setViewportMargins(0, 0, 0, 0);
    document()->setDocumentMargin(0);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The same constant wraps the text in RenderTextBlock, so the lines break alike.
    setWordWrapMode(kTextBlockWrap);
    setBackgroundVisible(false);
    SetTransparent(true);
    // The flag is read at each change, so this one connection serves both modes. The parent is
    // asked to repaint because it draws what shows through.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (QWidget* under = parentWidget(); under && m_transparent)
            under->update(geometry());
    });
}

void CBitmapTextEdit::SetTransparent(bool transparent)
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
