#pragma once
// A file-name field that takes a file dropped on it: the text becomes the
// full path of the first dropped file; further files are ignored.

#include <QLineEdit>

class CDropFileEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CDropFileEdit(QWidget* parent = nullptr);

    // The path a drop of these URLs shows; empty when none is a local file.
    static QString FirstFilePath(const QList<QUrl>& urls);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};
