#pragma once
// A text field drawn over a picture (the bitmap view's text entry): it paints
// no background of its own, and whenever its text changes the part of the
// parent it covers is repainted, so the picture shows behind the new text.

#include <QLineEdit>

class CTransparentEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CTransparentEdit(QWidget* parent = nullptr);
};
