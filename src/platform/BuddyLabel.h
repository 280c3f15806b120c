#pragma once
// A dialog label whose mnemonic ("(&F)") moves the focus to its field, as
// the labels of the design's dialog templates do.

#include <QLabel>

inline QLabel* BuddyLabel(const QString& text, QWidget* field, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(field);
    return label;
}
