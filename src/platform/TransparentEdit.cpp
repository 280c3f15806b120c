/*
 * Strips a line edit of its frame and background fill.
 */
#include "platform/TransparentEdit.h"

CTransparentEdit::CTransparentEdit(QWidget* parent) : QLineEdit(parent)
{
    setFrame(false);
    setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::transparent);
    setPalette(colours);
    connect(this, &QLineEdit::textChanged, this, [this] {
        // geometry() is in the parent's coordinates, as the parent's update() expects.
        if (QWidget* parent = parentWidget())
            parent->update(geometry());
    });
}
