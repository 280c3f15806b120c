#pragma once
// A dialog label whose mnemonic ("(&F)") moves the focus to its field, as
// the labels of the design's dialog templates do.
//
// The label is enabled exactly while its field is: a disabled field's label
// shows so and gives up its key, so that the key reaches the next label that
// shares it (Qt's shortcut map skips disabled labels) instead of doing
// nothing on the first press.

#include <QLabel>

// Makes the field the label's buddy, its enabled state following the field's.
void SetLabelBuddy(QLabel* label, QWidget* field);

QLabel* BuddyLabel(const QString& text, QWidget* field, QWidget* parent);
