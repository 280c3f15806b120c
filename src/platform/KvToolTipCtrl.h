#pragma once
// Tool tips for child windows of a dialog: each child added shows the
// string-table text of its id when the mouse rests on it.

#include <QObject>

class QWidget;

class CKvToolTipCtrl : public QObject {
    Q_OBJECT
public:
    explicit CKvToolTipCtrl(QObject* parent = nullptr) : QObject(parent) {}

    // False when the child is null or the id has no text.
    bool AddWindowTool(QWidget* child, unsigned stringId);
};
